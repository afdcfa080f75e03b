// shared-languages: reads two counted lists of entries, each a count and a
// language name on one line, and among the names that occur exactly twice in
// all the entries together writes the one with the smallest count and the one
// with the largest, or "NINCS" where no name qualifies.
//
// Input:  n m, then n + m entries, each an integer count followed on its own
//         line by one separating character and the name (the rest of the
//         line, which may hold spaces or be empty).
// Output: minname, a line break, maxname, with no line break after it.

#include "support/large_arrays.hpp"
#include "support/run.hpp"
#include "support/words/read.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr support::About about = {
    .name = "shared-languages",
    .summary = "Of the names given exactly twice, the ones with the smallest and largest count.",
    .reads = "n m, then n + m entries, each a count, one separating character and a name (the "
             "rest of the line, which may hold spaces) on one line.",
    .writes = "among the names that occur in exactly two entries, the one whose last count is "
              "smallest, a line break, then the one whose last count is largest, with no line "
              "break after it; a tie goes to the name first in byte-wise order, and NINCS "
              "stands where no name qualifies. A last count of 0 or less never becomes the "
              "largest, and one of 100000 or more never the smallest: 1 1, then 200000 Latin "
              "and 150000 Latin on lines of their own, gives NINCS, then Latin.",
    .example = R"(2 2\n10 English\n5 German\n20 English\n7 German)",
    .exampleOutput = "German\nEnglish",
};

// The name of entry `entry` from `rest`, the rest of the line on which its
// count ended: all of it but its first character, whatever that is (in the
// usual layout the space between count and name). Nothing else is trimmed,
// so spaces and tabs stay part of the name; only the CR of a CR LF line end
// is not part of the rest. A count that is the last thing on its line
// leaves no character to drop.
std::string_view nameOf(std::string_view rest, std::int64_t entry)
{
    if (rest.empty()) {
        support::refuse("entry " + std::to_string(entry) +
                        ": nothing follows its count on its line");
    }
    return rest.substr(1);
}

void run(support::Input& input, support::Output& output)
{
    const int n = input.integer("the length n of the first list");
    const int m = input.integer("the length m of the second list");
    // Both lists are read alike, one after the other. The sum is formed in
    // 64 bits, so two large lengths cannot wrap round to a small count.
    const std::int64_t entryCount = std::int64_t{n} + m;

    // languages and appearance are indexed by a name's number in `names`,
    // which keeps each name once; a new name gets the next number. After
    // each entry, languages[lang] holds the count of the latest entry naming
    // lang and appearance[lang] how many entries so far have named it: the
    // two maps name -> count and name -> occurrences of the plain form (the
    // `answerWithMaps` that tests/shared-languages/unit_test.cpp checks the
    // whole program against), kept in arrays because the names are numbered.
    // Only whether a name occurs exactly twice matters, so appearance
    // counts up to three and stays there: a byte a name, not eight.
    support::WordIds names;
    const support::LargeVector<support::CountAndName> entries =
        support::readCountsAndNames(input, names, entryCount, "the count of entry", nameOf);
    constexpr std::uint8_t moreThanTwice = 3;
    std::vector<int> languages;
    std::vector<std::uint8_t> appearance;
    languages.reserve(names.size());
    appearance.reserve(names.size());
    for (const auto& [cnt, lang] : entries) {
        if (lang == languages.size()) {
            languages.push_back(0);
            appearance.push_back(0);
        }
        languages[lang] = cnt;
        if (appearance[lang] < moreThanTwice) {
            ++appearance[lang];
        }
    }

    // The plain form walks the names that occur exactly twice in ascending
    // order, and a count replaces max only when it is strictly larger, so
    // maxname is the name of the largest count and, where names tie on it,
    // the first of them in byte-wise order; likewise minname. Taking the
    // names in any order and breaking ties by comparing the names gives the
    // same, with no sort. max and min start at 0 and 100000, so a count of
    // 0 or less never becomes max, and one of 100000 or more never becomes
    // min; once max is above 0 (min below 100000), its name is a real one.
    int max = 0;
    std::string_view maxname = "NINCS";
    int min = 100000;
    std::string_view minname = "NINCS";
    for (support::WordId lang = 0; lang < languages.size(); ++lang) {
        if (appearance[lang] != 2) {
            continue;
        }
        const int cnt = languages[lang];
        if (max < cnt || (cnt == max && max > 0 && names[lang] < maxname)) {
            max = cnt;
            maxname = names[lang];
        }
        if (cnt < min || (cnt == min && min < 100000 && names[lang] < minname)) {
            min = cnt;
            minname = names[lang];
        }
    }

    output << minname << '\n' << maxname;
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
