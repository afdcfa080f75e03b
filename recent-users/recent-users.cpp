// recent-users: reads a counted list of words, each naming a user, in the
// order in which they occurred, and writes every distinct word once, the one
// used most recently first.
//
// Input:  n, then n words (any whitespace).
// Output: an empty line, then each distinct word on a line of its own,
//         ordered by its last occurrence, latest first.
//
// The plain form of this program, on std::vector and std::set, is
// plain/recent-users.cpp: this one keeps its steps and its names, with the
// containers from the support library, which finds each word's latest
// occurrence without a walk through a tree for every word.

#include "support/jobs/latest_first.hpp"
#include "support/run.hpp"

#include <string_view>

namespace {

constexpr support::About about = {
    .name = "recent-users",
    .summary = "Every distinct word once, the one that occurred last first.",
    .reads = "n, then n words, each naming a user, in the order in which they occurred.",
    .writes = "an empty line, then each distinct word on a line of its own, ordered by its "
              "last occurrence, latest first.",
    .example = "5  x y x z y",
    .exampleOutput = "\ny\nz\nx\n",
};

void run(support::Input& input, support::Output& output)
{
    const int n = input.count("the word count n", 0);

    // sorrend and users as one: the n words in input order, each handed back once, latest first.
    support::LatestFirstWords sorrend(n);

    // The reading pass: word i of the input into sorrend at index i.
    sorrend.readFrom(input);

    output << '\n';

    // The output pass, from the last word to the first: each word users does
    // not hold yet (not yet printed), and its line break, in blocks of many lines.
    sorrend.linesLatestFirst('\n', [&](std::string_view lines) { output << lines; });
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
