// animal-eaters: reads a counted list of pairs, each an animal and what it
// eats, and writes the animals whose food is itself an animal of the list,
// each once, in byte-wise order, after their number.
//
// Input:  n, then n pairs of two words, the animal and its food (any
//         whitespace).
// Output: the number of animals, a line break, then each animal and a line
//         break.

#include "support/large_arrays.hpp"
#include "support/run.hpp"
#include "support/words/id_set.hpp"
#include "support/words/in_order.hpp"
#include "support/words/read.hpp"

#include <span>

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

// One pair of the list, each word as its number in `words`: the first the
// animal, the second its food.
struct Pair {
    support::WordId animal;
    support::WordId food;
};

void run(support::Input& input, support::Output& output)
{
    const int n = input.count("the pair count n", 0);

    // The words come as numbers in `words`, the animal and food of pair 1,
    // then of pair 2, and so on; they are read as they arrive, so a count
    // with no pairs behind it costs no memory. kaja, everything that can be
    // eaten, gets each animal as its pair is taken.
    support::WordIds words;
    support::LargeVector<Pair> allatok;
    support::reserveFor(allatok, input, n, 4); // "a b " at least
    support::IdSet kaja;
    support::readWordGroups(input, words, n, {"the animal of pair", "the food of pair"}, {},
                            [&](std::span<const support::WordId> pair) {
                                allatok.push_back({pair[0], pair[1]});
                                kaja.insert(allatok.back().animal);
                            });

    // Only now that every animal is known: a food named as an animal in a
    // later pair still selects the earlier one.
    support::IdSet out;
    for (const Pair& pair : allatok) {
        if (kaja.contains(pair.food)) {
            out.insert(pair.animal);
        }
    }

    output << out.size() << '\n';
    for (const std::string_view animal : support::inByteOrder(words, out.members())) {
        output << animal << '\n';
    }
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
