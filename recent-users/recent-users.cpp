// recent-users: reads a counted list of words, each naming a user, in the
// order in which they occurred, and writes every distinct word once, the one
// used most recently first.
//
// Input:  n, then n words (any whitespace).
// Output: an empty line, then each distinct word on a line of its own,
//         ordered by its last occurrence, latest first.

#include "support/run.hpp"
#include "support/words/id_set.hpp"
#include "support/words/read.hpp"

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

    // sorrend holds each word as its number in `names`, which keeps every
    // distinct word once. It grows as the words arrive, so a count that the
    // input does not back up costs nothing before the input runs out.
    support::WordIds names;
    const support::WordIdList sorrend = support::readWords(input, names, n, {"word"});

    // Walking from the last word to the first meets every word first at its
    // latest occurrence; users remembers which words are written already.
    output << '\n';
    support::IdSet users;
    for (auto i = std::ssize(sorrend) - 1; i >= 0; --i) {
        const support::WordId user = sorrend[static_cast<std::size_t>(i)];
        if (!users.contains(user)) {
            output << names[user] << '\n';
            users.insert(user);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
