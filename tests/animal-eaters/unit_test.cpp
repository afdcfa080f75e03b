// The whole program against the plain algorithm, a std::set of the animals
// and one of the answer, on lists short enough for one piece and long
// enough for several, taken on several threads.

#include "animal-eaters.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include "support/in_memory.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pair = std::pair<std::string, std::string>;

std::string inputOf(const std::vector<Pair>& pairs)
{
    std::string text = std::to_string(pairs.size()) + "\n";
    for (const auto& [animal, food] : pairs) {
        text += animal;
        text += ' ';
        text += food;
        text += '\n';
    }
    return text;
}

std::string answerWithSets(const std::vector<Pair>& pairs)
{
    std::set<std::string> animals;
    for (const auto& [animal, food] : pairs) {
        animals.insert(animal);
    }
    std::set<std::string> eaters;
    for (const auto& [animal, food] : pairs) {
        if (animals.contains(food)) {
            eaters.insert(animal);
        }
    }
    std::string text = std::to_string(eaters.size()) + "\n";
    for (const std::string& eater : eaters) {
        text += eater + "\n";
    }
    return text;
}

// `letter`, then `number` in decimal. (Appended: over "a" +
// std::to_string(...), g++ 12 warns of an overlapping copy that cannot
// happen, -Wrestrict.)
std::string named(char letter, std::size_t number)
{
    std::string word(1, letter);
    word += std::to_string(number);
    return word;
}

// Animals drawn from a vocabulary of their own; foods from half of it and
// from as many words that are never an animal, so that about half of the
// lookups find nothing, and a food may first stand as an animal much later.
std::vector<Pair> randomPairs(std::size_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const std::size_t vocabulary = count / 2 + 1;
    std::uniform_int_distribution<std::size_t> pick(0, vocabulary - 1);
    std::uniform_int_distribution<int> coin(0, 1);
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t food = pick(random) / 2;
        pairs.emplace_back(named('a', pick(random)), named(coin(random) == 0 ? 'a' : 'f', food));
    }
    return pairs;
}

TEST(AnimalEaters, AgreesWithSetsAcrossPieces)
{
    // A pair here takes about 15 bytes: up to 34,000 pairs are one piece,
    // 200,000 are eight.
    for (const std::size_t count : {std::size_t{1}, std::size_t{300}, std::size_t{30000},
                                    std::size_t{40000}, std::size_t{200000}}) {
        const std::vector<Pair> pairs = randomPairs(count, static_cast<std::uint32_t>(count));
        const support::Outcome outcome = support::runInMemory(run, inputOf(pairs));
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        ASSERT_EQ(outcome.output, answerWithSets(pairs)) << count << " pairs";
    }
}

TEST(AnimalEaters, AgreesWithSetsOnEachSideOfTheTableOfFewWords)
{
    // Rounds of a ring of `distinct` words, each eating the next, but one
    // that eats a word that is no animal: up to fewWords words in all the
    // pairs stay in one table, past it they go on in the pieces.
    constexpr std::size_t fewWords = support::PairJoin::fewWords;
    for (const std::size_t distinct : {fewWords - 1, fewWords, fewWords + 1}) {
        std::vector<Pair> pairs;
        for (int round = 0; round < 3; ++round) {
            for (std::size_t i = 0; i + 1 < distinct; ++i) {
                pairs.emplace_back(named('a', i * 7 % (distinct - 1)),
                                   named('a', (i * 7 + 1) % (distinct - 1)));
            }
        }
        pairs.emplace_back("a0", "none");
        const support::Outcome outcome = support::runInMemory(run, inputOf(pairs));
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithSets(pairs)) << distinct << " words";
    }
}

} // namespace
