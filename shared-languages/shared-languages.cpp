// shared-languages: reads two counted lists of entries, each a count and a
// language name on one line, and among the names that occur exactly twice in
// all the entries together writes the one with the smallest count and the one
// with the largest, or "NINCS" where no name qualifies.
//
// Input:  n m, then n + m entries, each an integer count followed on its own
//         line by one separating character and the name (the rest of the
//         line, which may hold spaces or be empty).
// Output: minname, a line break, maxname, with no line break after it.
//
// The two ordered maps of the exercise are held as one unordered one, and
// the selection pass takes the names in any order; the exercise as written,
// with std::map and std::cin, is plain/shared-languages.cpp.

#include "support/jobs/latest_counts.hpp"
#include "support/run.hpp"

#include <cstdint>
#include <string>
#include <string_view>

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
// The refusal is out of line, and the name taken by a lambda rather than a
// function's address, so that the common path inlines into the loop over
// the entries.
[[noreturn, gnu::noinline]] void refuseEmptyRest(std::int64_t entry)
{
    support::refuse("entry " + std::to_string(entry) + ": nothing follows its count on its line");
}

constexpr auto nameOf = [](std::string_view rest, std::int64_t entry) {
    if (rest.empty()) {
        refuseEmptyRest(entry);
    }
    return rest.substr(1);
};

void run(support::Input& input, support::Output& output)
{
    const int n = input.integer("the length n of the first list");
    const int m = input.integer("the length m of the second list");

    // languages and appearance, held as one: each name once, with the count
    // of its latest entry and the number of entries that named it, counted
    // up to three.
    support::LatestCounts languages;
    // Both lists are read alike, one after the other. The sum is formed in
    // 64 bits, so two large lengths cannot wrap round to a small count.
    languages.read(input, std::int64_t{n} + m, "the count of entry", nameOf);

    int max = 0;
    std::string maxname = "NINCS";
    int min = 100000;
    std::string minname = "NINCS";
    // The names come in no particular order. Walked in ascending order, as
    // the plain form walks its map, a count replaces max only when strictly
    // larger, so maxname is the name of the largest count and, where names
    // tie on it, the first of them in byte-wise order; likewise minname.
    // Breaking ties by comparing the names gives the same in any order. A
    // tie is broken only once max is above 0 (min below 100000), when
    // maxname is a name met rather than the starting "NINCS", so a count of
    // 0 or less still never becomes max, nor one of 100000 or more min.
    // The names are copied, since their views last only while each is
    // handed on.
    languages.take([&](std::string_view lang, int cnt, int appearance) {
        if (appearance == 2 && (max < cnt || (cnt == max && max > 0 && lang < maxname))) {
            max = cnt;
            maxname = lang;
        }
        if (appearance == 2 && (cnt < min || (cnt == min && min < 100000 && lang < minname))) {
            min = cnt;
            minname = lang;
        }
    });

    output << minname << '\n' << maxname;
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
