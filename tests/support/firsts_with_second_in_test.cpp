// The semi-join in byte order against std::set, every way of it (the small
// table, the pieces on threads, the hand-over by the threads that found
// the words) turned on and off in turn, on one piece and on several, on the
// same pairs: few words, many, words of one hash value, long words, and
// enough joined words that the hand-over spreads them on the threads.

#include "support/jobs/firsts_with_second_in.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Every word the same value: every word in one piece and every probe a
// collision.
struct OneValue {
    std::uint64_t operator()(std::string_view /*word*/) const
    {
        return 0xF00DFACE12345678U;
    }
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The plain algorithm's words, in order.
std::vector<std::string> withSets(const Pairs& pairs)
{
    std::set<std::string> kaja;
    for (const auto& [animal, food] : pairs) {
        kaja.insert(animal);
    }
    std::set<std::string> out;
    for (const auto& [animal, food] : pairs) {
        if (kaja.contains(food)) {
            out.insert(animal);
        }
    }
    return {out.begin(), out.end()};
}

// `count` pairs over a vocabulary of `vocabulary` words after `prefix`;
// half the foods are drawn from words that are no animal.
Pairs randomPairs(std::size_t count, std::size_t vocabulary, const std::string& prefix,
                  std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, vocabulary - 1);
    std::bernoulli_distribution noAnimal(0.5);
    Pairs pairs;
    for (std::size_t i = 0; i < count; ++i) {
        std::string animal = prefix + "a" + std::to_string(pick(random));
        std::string food = prefix + (noAnimal(random) ? "f" : "a") + std::to_string(pick(random));
        pairs.emplace_back(std::move(animal), std::move(food));
    }
    return pairs;
}

template <class Hash>
std::vector<std::string> joined(const Pairs& pairs, std::optional<std::size_t> bytes,
                                support::PairJoinWays ways)
{
    auto allatok = support::BasicPairJoin<Hash>::forInput(bytes, ways);
    const auto kaja = allatok.firstWords();
    for (const auto& [animal, food] : pairs) {
        allatok.addFirst(animal);
        allatok.addSecond(food);
    }
    const support::OrderedWords out = support::firstsWithSecondIn(allatok, kaja);
    std::vector<std::string> words;
    out.inByteOrder([&](std::string_view word) { words.emplace_back(word); });
    EXPECT_EQ(out.size(), words.size());
    return words;
}

// Every way on and off: 2^3 of them.
std::vector<support::PairJoinWays> everyWay()
{
    std::vector<support::PairJoinWays> ways;
    for (unsigned bits = 0; bits < 8; ++bits) {
        ways.push_back({.smallTable = (bits & 1U) != 0,
                        .piecesOnThreads = (bits & 2U) != 0,
                        .handOverOnThreads = (bits & 4U) != 0});
    }
    return ways;
}

std::string named(const support::PairJoinWays& ways)
{
    return std::string(ways.smallTable ? "table" : "no table") +
           (ways.piecesOnThreads ? ", pieces on threads" : ", pieces here") +
           (ways.handOverOnThreads ? ", hand-over on threads" : ", hand-over here");
}

// Inputs of one piece, of eight, and of a size not known (a pipe's).
const std::array<std::optional<std::size_t>, 3> sizes = {
    std::optional<std::size_t>(1000),
    std::optional<std::size_t>(8 * support::WordPartition::pieceBytes), std::nullopt};

TEST(FirstsWithSecondIn, EveryWayGivesTheSetsWordsOnTheSamePairs)
{
    constexpr std::size_t fewWords = support::PairJoin::fewWords;
    struct Case {
        const char* what;
        Pairs pairs;
    };
    const std::vector<Case> cases = {
        {"no pairs", {}},
        {"the worked example", {{"cat", "mouse"}, {"mouse", "cheese"}, {"owl", "mouse"}}},
        {"a food named later", {{"owl", "mouse"}, {"cat", "mouse"}, {"mouse", "cheese"}}},
        {"empty words", {{"", ""}, {"a", ""}, {"b", "c"}}},
        {"few words", randomPairs(5000, fewWords / 4, "", 1)},
        {"words past the small table", randomPairs(5000, fewWords, "", 2)},
        {"many words", randomPairs(60000, 40000, "", 3)},
        {"long words", randomPairs(3000, 500, std::string(300, 'p'), 4)},
    };
    for (const auto& [what, pairs] : cases) {
        const std::vector<std::string> expected = withSets(pairs);
        for (const support::PairJoinWays& ways : everyWay()) {
            for (const std::optional<std::size_t> bytes : sizes) {
                EXPECT_EQ(joined<support::WordHash>(pairs, bytes, ways), expected)
                    << what << ", " << named(ways) << ", " << bytes.value_or(0) << " bytes";
            }
        }
    }
}

TEST(FirstsWithSecondIn, EveryWayOnWordsOfOneHashValue)
{
    const Pairs pairs = randomPairs(3000, 3000, "", 5);
    const std::vector<std::string> expected = withSets(pairs);
    for (const support::PairJoinWays& ways : everyWay()) {
        EXPECT_EQ(joined<OneValue>(pairs, sizes[1], ways), expected) << named(ways);
    }
}

TEST(FirstsWithSecondIn, EnoughWordsForTheHandOverToSpreadThemOnTheThreads)
{
    // Past OrderedWords::spreadOnThreads joined words, the threads that
    // found them move them to their places by first byte; words of every
    // first byte, so that every bucket is met.
    Pairs pairs;
    const std::size_t count = 2 * support::OrderedWords::spreadOnThreads;
    for (std::size_t i = 0; i < count; ++i) {
        std::string animal(1, static_cast<char>(i % 256));
        animal += std::to_string(i);
        std::string food(1, static_cast<char>((i + 7) % 256));
        food += std::to_string(i % 3 == 0 ? i + 1 : i + 7);
        pairs.emplace_back(std::move(animal), std::move(food));
    }
    const std::vector<std::string> expected = withSets(pairs);
    ASSERT_GT(expected.size(), support::OrderedWords::spreadOnThreads);
    for (const support::PairJoinWays& ways : everyWay()) {
        EXPECT_EQ(joined<support::WordHash>(pairs, sizes[1], ways), expected) << named(ways);
    }
}

TEST(FirstsWithSecondIn, OnlyOnTheJoinsOwnFirstWords)
{
    support::PairJoin allatok = support::PairJoin::forInput(100);
    const support::PairJoin other = support::PairJoin::forInput(100);
    allatok.addFirst("cat");
    allatok.addSecond("cat");
    EXPECT_THROW(support::firstsWithSecondIn(allatok, other.firstWords()), std::logic_error);
}

} // namespace
