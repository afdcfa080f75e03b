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
#include <limits>
#include <streambuf>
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

// What the stream's buffer gives at the end of the input.
constexpr int endOfInput = std::char_traits<char>::eof();

// The characters that `>>` skips as whitespace: space, tab, line feed,
// vertical tab, form feed and carriage return. (std::isspace tells the same,
// but through a library call for every character.)
bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Skips whitespace, as `>>` does before every value, and gives the first
// character after it (endOfInput when nothing else is left) without taking it.
int skipWhitespace(std::streambuf& in)
{
    int c = in.sgetc();
    while (c != endOfInput && isSpace(c)) {
        c = in.snextc();
    }
    return c;
}

// The name of the value that was due, for a message: `what`, followed by a
// nonzero `item` ("the count of entry 3").
std::string itemName(std::string_view what, std::int64_t item)
{
    std::string name(what);
    if (item != 0) {
        name += ' ' + std::to_string(item);
    }
    return name;
}

// Reads the integer that is due next, or fails naming it. The message is
// built only on failure, so that reading a million values builds none.
//
// The rules are those of `std::cin >> value`: whitespace is skipped, then an
// optional sign and decimal digits are taken, up to the first character that
// is not a digit. They are applied here straight to the stream's buffer,
// which is several times faster than the locale-aware parsing behind `>>`.
int readInteger(std::string_view what, std::int64_t item = 0)
{
    std::streambuf& in = *std::cin.rdbuf();
    int c = skipWhitespace(in);
    if (c == endOfInput) {
        fail("input ended before " + itemName(what, item));
    }
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        c = in.snextc();
    }
    if (c == endOfInput || !isDigit(c)) {
        fail(itemName(what, item) + " is not an integer");
    }

    // Summed in 64 bits, and only while the sum is at most 2^31, the largest
    // magnitude an int can hold, so that a long run of digits cannot overflow.
    constexpr std::int64_t largestMagnitude = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    while (c != endOfInput && isDigit(c) && magnitude <= largestMagnitude) {
        magnitude = magnitude * 10 + (c - '0');
        c = in.snextc();
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        fail(itemName(what, item) + " is outside the signed 32-bit range");
    }
    return static_cast<int>(value);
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
