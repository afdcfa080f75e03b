// recent-users: reads a counted list of words, each naming a user, in the
// order in which they occurred, and writes every distinct word once, the one
// used most recently first.
//
// Input:  n, then n words (any whitespace).
// Output: an empty line, then each distinct word on a line of its own,
//         ordered by its last occurrence, latest first.

#include "support/run.hpp"
#include "support/words/hash.hpp"
#include "support/words/partition.hpp"
#include "support/words/positioned.hpp"

#include <cstdint>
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

// A word's tag in the pieces: where it stood, the later position kept, so
// that each distinct word comes out of the pieces with its last one.
struct LastPosition {
    using Tag = support::PositionedWords::Position;
    static void combine(Tag& first, const Tag& later)
    {
        first = later;
    }
};

// The words of the input in pieces by hash (partition.hpp): `Hash` is a
// parameter so that the tests can give every word the same hash value.
template <class Hash>
void latestFirst(support::Input& input, support::Output& output, const Hash& hash)
{
    const int n = input.count("the word count n", 0);

    // users holds each distinct word once, with its last position, found
    // piece by piece in the cache. It grows as the words arrive, so a count
    // that the input does not back up costs nothing before the input runs
    // out.
    support::BasicWordPartition<Hash, LastPosition> users(
        support::BasicWordPartition<Hash, LastPosition>::pieceBitsFor(input.bytesLeftAtMost()),
        hash);
    for (int i = 0; i < n; ++i) {
        users.add(input.word("word", i + 1), static_cast<LastPosition::Tag>(i));
    }

    // The pieces come out in hash order; sorrend puts each word at its last
    // position, in bands of positions that fit the cache (positioned.hpp).
    support::PositionedWords sorrend(static_cast<std::size_t>(n));
    users.takePieces(
        [&](std::string_view user, LastPosition::Tag last) { sorrend.add(last, user); });

    output << '\n';
    sorrend.writeLatestFirst('\n', [&](std::string_view lines) { output << lines; });
}

void run(support::Input& input, support::Output& output)
{
    latestFirst(input, output, support::WordHash());
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
