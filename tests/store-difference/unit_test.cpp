// The whole program against the plain algorithm's two ordered sets, on
// inputs on each side of the size from which the words are spread into
// pieces, on words that crowd one range of leading bytes, and from a pipe,
// whose size cannot be known.

#include "store-difference.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include "support/in_memory.hpp"
#include "support/words/partition.hpp"
#include "tests/support/descriptors.hpp"
#include "tests/support/two_lists.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

using testlists::Lists;

// Two lists of random words, of 1 to 20 bytes (so both the keyed and the
// stored ones, ordered.hpp), from an alphabet small enough that many
// words stand in both lists, grown until the input has at least `bytes`.
Lists randomLists(std::size_t bytes, unsigned seed, const std::string& prefix = "")
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickLength(1, 20);
    std::uniform_int_distribution<int> pickByte('a', 'd');
    std::bernoulli_distribution toFirst(0.5);
    Lists lists;
    for (std::size_t size = 0; size < bytes;) {
        std::string word = prefix;
        for (std::size_t length = pickLength(random); length > 0; --length) {
            word += static_cast<char>(pickByte(random));
        }
        size += word.size() + 1;
        (toFirst(random) ? lists.first : lists.second).push_back(word);
    }
    return lists;
}

std::string inputOf(const Lists& lists)
{
    std::string text = std::to_string(lists.first.size()) + "\n";
    for (const std::string& word : lists.first) {
        text += word + "\n";
    }
    text += std::to_string(lists.second.size()) + "\n";
    for (const std::string& word : lists.second) {
        text += word + "\n";
    }
    return text;
}

TEST(StoreDifference, OnEachSideOfThePieceSize)
{
    constexpr std::size_t piece = support::WordPartition::pieceBytes;
    // One piece (the plain path), two, and eight.
    for (const std::size_t bytes : {piece - 100, piece + 100, 7 * piece + 100}) {
        const Lists lists = randomLists(bytes, static_cast<unsigned>(bytes));
        const std::string input = inputOf(lists);
        const unsigned bits = support::WordPartition::pieceBitsFor(input.size());
        EXPECT_EQ(bits, bytes < piece ? 0U : bytes < 2 * piece ? 1U : 3U) << input.size();
        const support::Outcome outcome = support::runInMemory(run, input);
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, testlists::answerWithSets(lists)) << bytes;
    }
}

TEST(StoreDifference, WordsOfOneLongPrefixOnManyPieces)
{
    // Every word in one range of leading bytes, on eight pieces: the
    // pieces go by hash and the words are sorted together.
    constexpr std::size_t piece = support::WordPartition::pieceBytes;
    const Lists lists = randomLists(7 * piece + 100, 11, std::string(40, 'p'));
    const support::Outcome outcome = support::runInMemory(run, inputOf(lists));
    ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
    EXPECT_EQ(outcome.output, testlists::answerWithSets(lists));
}

TEST(StoreDifference, FromAPipeOfUnknownSize)
{
    const Lists lists = randomLists(200'000, 9);
    const std::string input = inputOf(lists);
    const support::Outcome outcome = testfd::runFromPipe(run, input);
    ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
    EXPECT_EQ(outcome.output, testlists::answerWithSets(lists));
}

} // namespace
