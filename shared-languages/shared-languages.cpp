// shared-languages: reads two counted lists of entries, each a count and a
// language name on one line, and among the names that occur exactly twice in
// all the entries together writes the one with the smallest count and the one
// with the largest, or "NINCS" where no name qualifies.
//
// Input:  n m, then n + m entries, each an integer count followed on its own
//         line by one separating character and the name (the rest of the
//         line, which may hold spaces or be empty).
// Output: minname, a line break, maxname, with no line break after it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// One entry as read: its count and its name.
struct Entry {
    int cnt;
    std::string lang;
};

// What all the entries say about one name: the count of the last entry that
// named it, and appearance, the number of entries that named it.
struct Language {
    std::string lang;
    int cnt;
    std::size_t appearance;
};

// Ends the run as every bad input does: one line on standard error, nothing
// on standard output, exit status 1.
[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "shared-languages: " << message << '\n';
    std::exit(EXIT_FAILURE);
}

// Reads the integer that is due next, or fails naming it. `what` says which
// value was due; a nonzero `item` is appended to it ("the count of entry 3"),
// so that reading a million entries builds no message text until one fails.
// Entries are numbered in 64 bits, since n + m can pass 2^31.
int readInteger(std::string_view what, std::int64_t item = 0)
{
    int value = 0;
    if (std::cin >> value) {
        return value;
    }
    std::string name(what);
    if (item != 0) {
        name += ' ' + std::to_string(item);
    }
    if (value != 0) {
        fail(name + " is outside the signed 32-bit range");
    }
    if (std::cin.eof()) {
        fail("input ended before " + name);
    }
    fail(name + " is not an integer");
}

// Takes the rest of the line on which the count of `entry` ended and drops
// its first character, whatever it is: in the usual layout the space between
// count and name. Nothing else is trimmed, so spaces, tabs and a carriage
// return stay part of the name. A count that is the last thing on its line
// leaves no character to drop, and no name.
std::string readName(std::int64_t entry)
{
    std::string rest;
    std::getline(std::cin, rest);
    if (rest.empty()) {
        fail("entry " + std::to_string(entry) + ": nothing follows its count on its line");
    }
    rest.erase(0, 1);
    return rest;
}

// languages: each name once, in byte-wise order, with its last count and its
// appearance. Sorting the entries by name, stably, lines up the entries of
// each name in input order, so the length of a name's run is its appearance
// and the run's last entry holds its count. One sort after reading costs far
// less than keeping a tree of names in order through a million insertions.
std::vector<Language> tallyLanguages(std::vector<Entry> entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.lang < b.lang; });
    std::vector<Language> languages;
    std::size_t first = 0;
    while (first < entries.size()) {
        std::size_t end = first + 1;
        while (end < entries.size() && entries[end].lang == entries[first].lang) {
            ++end;
        }
        languages.push_back({std::move(entries[first].lang), entries[end - 1].cnt, end - first});
        first = end;
    }
    return languages;
}

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);

    const int n = readInteger("the length n of the first list");
    const int m = readInteger("the length m of the second list");
    // Both lists are read alike, one after the other. The sum is formed in
    // 64 bits, so two large lengths cannot wrap round to a small count.
    const std::int64_t entryCount = std::int64_t{n} + m;

    std::vector<Entry> entries;
    for (std::int64_t entry = 1; entry <= entryCount; ++entry) {
        const int cnt = readInteger("the count of entry", entry);
        entries.push_back({cnt, readName(entry)});
    }
    const std::vector<Language> languages = tallyLanguages(std::move(entries));

    // The comparisons are strict and the walk is in ascending name order, so
    // on a tie the first name wins; a count of 0 or less never becomes max,
    // and one of 100000 or more never becomes min.
    int max = 0;
    std::string maxname = "NINCS";
    int min = 100000;
    std::string minname = "NINCS";
    for (const Language& language : languages) {
        if (language.appearance != 2) {
            continue;
        }
        if (max < language.cnt) {
            max = language.cnt;
            maxname = language.lang;
        }
        if (language.cnt < min) {
            min = language.cnt;
            minname = language.lang;
        }
    }

    std::cout << minname << '\n' << maxname;
    return 0;
}
