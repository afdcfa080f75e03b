// animal-eaters: reads a counted list of pairs, each an animal and what it
// eats, and writes the animals whose food is itself an animal of the list,
// each once, in byte-wise order, after their number.
//
// Input:  n, then n pairs of two words, the animal and its food (any
//         whitespace).
// Output: the number of animals, a line break, then each animal and a line
//         break.

#include "support/run.hpp"
#include "support/words/ordered.hpp"
#include "support/words/pair_join.hpp"

#include <string_view>
#include <vector>

namespace {

constexpr support::About about = {
    .name = "animal-eaters",
    .summary = "The animals whose food is itself an animal of the list.",
    .reads = "n, then n pairs of words, each an animal and what it eats.",
    .writes = "the number of distinct animals whose food stands first in some pair, then each "
              "of them once, in byte-wise order, on a line of its own.",
    .example = "3  cat mouse  mouse cheese  owl mouse",
    .exampleOutput = "2\ncat\nowl\n",
};

void run(support::Input& input, support::Output& output)
{
    // Every pair is read before any food is looked up: a food named as an
    // animal in a later pair still selects the earlier one. The pairs go
    // into pieces by their words' hash (pair_join.hpp), each piece then
    // settled with a table that fits the cache.
    support::PairJoin pairs(support::PairJoin::pieceBitsFor(input.bytesLeftAtMost()));
    const int n = input.count("the pair count n", 0);
    for (int pair = 1; pair <= n; ++pair) {
        pairs.addFirst(input.word("the animal of pair", pair));
        pairs.addSecond(input.word("the food of pair", pair));
    }

    // Each thread that finds animals keeps them in a list of its own,
    // room made for them all at once (a list that grows is copied); the
    // lists go into one on the same threads, and the sort goes on there.
    support::HelperThreads threads(support::PairJoin::mostHelpers);
    std::vector<support::OrderedWords> found(std::size_t{threads.most()} + 1);
    support::OrderedWords out;
    pairs.takeJoinedOnThreads(
        threads, [&](unsigned me, std::size_t animals) { found[me].reserve(animals); },
        [&](unsigned me, std::string_view animal) { found[me].add(animal); },
        [&] { out.takeFrom(found, threads); });

    output << out.size() << '\n';
    out.inByteOrder(threads, [&](std::string_view animal) { output << animal << '\n'; });
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
