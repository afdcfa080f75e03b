// animal-eaters: reads a counted list of pairs, each an animal and what it
// eats, and writes the animals whose food is itself an animal of the list,
// each once, in byte-wise order, after their number.
//
// Input:  n, then n pairs of two words, the animal and its food (any
//         whitespace).
// Output: the number of animals, a line break, then each animal and a line
//         break.
//
// Its plain form, on std::cin, std::vector and std::set alone, is
// plain/animal-eaters.cpp.

#include "support/jobs/firsts_with_second_in.hpp"
#include "support/run.hpp"

#include <string_view>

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
    const int n = input.count("the pair count n", 0);
    // allatok, the pairs, and kaja, the set of their first words, held as
    // one: a join of the pairs on their own first words.
    support::PairJoin allatok = support::PairJoin::forInput(input.bytesLeftAtMost());
    const support::PairJoin::FirstWords kaja = allatok.firstWords();

    // Reading pass: each pair's animal, then its food; the animal is in
    // kaja from then on.
    for (int pair = 1; pair <= n; ++pair) {
        allatok.addFirst(input.word("the animal of pair", pair));
        allatok.addSecond(input.word("the food of pair", pair));
    }

    // Selection pass, once every pair is read (a food named as an animal
    // only in a later pair still selects the earlier one): the animal of
    // each pair whose food is in kaja, into out, each once, in byte order.
    const support::OrderedWords out = support::firstsWithSecondIn(allatok, kaja);

    output << out.size() << '\n';
    out.inByteOrder([&](std::string_view animal) { output << animal << '\n'; });
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
