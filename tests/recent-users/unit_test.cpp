// The whole program against the plain algorithm, a map of each word's last
// position: on inputs on each side of the size from which the words are
// spread into pieces, the pieces on one thread and on several, from a pipe, whose size cannot be
// known, with repeats of recent words that the front table takes in, with more words than one band
// of positions holds, and with words that share one hash value; the one table on the same inputs;
// and which way a count and size of input take, on each side of each limit.

#include "recent-users.cpp"

#include "support/in_memory.hpp"
#include "support/words/partition.hpp"
#include "support/words/positioned.hpp"
#include "tests/support/descriptors.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Random words of 1 to 20 bytes from a small alphabet, so that many of them
// come again; with `recent`, every other word repeats one of the last few,
// as the front table sees them. Grown until the input has at least `bytes`.
std::vector<std::string> randomWords(std::size_t bytes, unsigned seed, bool recent = false)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickLength(1, 20);
    std::uniform_int_distribution<int> pickByte('a', 'd');
    std::uniform_int_distribution<std::size_t> pickBack(1, 8);
    std::vector<std::string> words;
    for (std::size_t size = 0; size < bytes;) {
        std::string word;
        if (recent && words.size() % 2 == 1) {
            word = words[words.size() - std::min(words.size(), pickBack(random))];
        } else {
            for (std::size_t length = pickLength(random); length > 0; --length) {
                word += static_cast<char>(pickByte(random));
            }
        }
        size += word.size() + 1;
        words.push_back(word);
    }
    return words;
}

std::string inputOf(const std::vector<std::string>& words)
{
    std::string text = std::to_string(words.size()) + "\n";
    for (const std::string& word : words) {
        text += word + "\n";
    }
    return text;
}

// The plain algorithm: each word's last position, written latest first.
std::string answerWithAMap(const std::vector<std::string>& words)
{
    std::map<std::string, std::size_t> last;
    for (std::size_t at = 0; at < words.size(); ++at) {
        last[words[at]] = at;
    }
    std::map<std::size_t, std::string, std::greater<>> byLast;
    for (const auto& [word, at] : last) {
        byLast[at] = word;
    }
    std::string text = "\n";
    for (const auto& entry : byLast) {
        text += entry.second + "\n";
    }
    return text;
}

// The whole program with the words taken one way, whatever their count.
template <class Hash>
void inPiecesWith(support::Input& input, support::Output& output)
{
    inPieces(input, output, input.count("the word count n", 0), Hash());
}

// The pieces on at most `helpers` helper threads.
template <unsigned helpers>
void inPiecesOn(support::Input& input, support::Output& output)
{
    inPieces(input, output, input.count("the word count n", 0), support::WordHash(), helpers);
}

template <class Hash>
void inOneTableWith(support::Input& input, support::Output& output)
{
    inOneTable(input, output, input.count("the word count n", 0), Hash());
}

TEST(RecentUsers, WhichWayTheWordsGo)
{
    constexpr int most = tableWordsAtMost;
    constexpr auto many = static_cast<std::size_t>(most) + 1;
    struct Case {
        int n;
        std::optional<std::size_t> bytes;
        bool oneTable;
    };
    constexpr auto fits = static_cast<std::size_t>(most);
    for (const Case c : {
             // No words, and a pipe: by the count alone.
             Case{0, 0, true},
             Case{0, std::nullopt, true},
             Case{most, std::nullopt, true},
             Case{most + 1, std::nullopt, false},
             // Words the table fits: by their length, from one word on.
             Case{1, midWordBytes - 1, false},
             Case{1, midWordBytes, true},
             Case{most, (midWordBytes * fits) - 1, false},
             Case{most, midWordBytes * fits, true},
             // Beyond: only long words take the table.
             Case{most + 1, midWordBytes * many, false},
             Case{most + 1, (longWordBytes * many) - 1, false},
             Case{most + 1, longWordBytes * many, true},
             Case{2'000'000'000, 12, false},
         }) {
        EXPECT_EQ(takesOneTable(c.n, c.bytes), c.oneTable) << c.n << " " << c.bytes.value_or(0);
    }
}

TEST(RecentUsers, OnEachSideOfTheTablesWords)
{
    // The whole program at the most words one table takes, and one more,
    // which the pieces take: a few thousand distinct words, long enough for
    // the table, repeated out of their order.
    for (const int count : {tableWordsAtMost, tableWordsAtMost + 1}) {
        std::vector<std::string> words;
        words.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::string word(midWordBytes, 'v');
            word += std::to_string(static_cast<std::size_t>(i) * 7919 % 5003);
            words.push_back(word);
        }
        const support::Outcome outcome = support::runInMemory(run, inputOf(words));
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words)) << count;
    }
}

TEST(RecentUsers, OnEachSideOfThePieceSize)
{
    using Partition = support::BasicWordPartition<support::WordHash, LastPosition>;
    constexpr std::size_t piece = Partition::pieceBytes;
    // One piece (the plain path), two, and eight; the larger ones also
    // hold more words than one band of positions.
    for (const std::size_t bytes : {piece - 100, piece + 100, 7 * piece + 100}) {
        const std::vector<std::string> words = randomWords(bytes, static_cast<unsigned>(bytes));
        const std::string input = inputOf(words);
        const unsigned bits = Partition::pieceBitsFor(input.size());
        EXPECT_EQ(bits, bytes < piece ? 0U : bytes < 2 * piece ? 1U : 3U) << input.size();
        const support::Outcome outcome =
            support::runInMemory(inPiecesWith<support::WordHash>, input);
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words)) << bytes;
    }
}

TEST(RecentUsers, PiecesOnOneThreadAndOnSeveral)
{
    // Eight pieces on this thread alone, on one helper, and on as many as
    // the machine gives: each thread's later pieces take their bands over
    // the memory of the ones it took before.
    using Partition = support::BasicWordPartition<support::WordHash, LastPosition>;
    const std::vector<std::string> words = randomWords(7 * Partition::pieceBytes + 100, 13);
    for (const support::Program way : {inPiecesOn<0>, inPiecesOn<1>, inPiecesOn<mostHelpers>}) {
        const support::Outcome outcome = support::runInMemory(way, inputOf(words));
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words));
    }
}

TEST(RecentUsers, OnEachSideOfABandOfPositions)
{
    constexpr std::size_t band = std::size_t{1} << support::PositionedWords::leastBandBits;
    for (const std::size_t count : {band - 1, band, band + 1}) {
        std::vector<std::string> words;
        for (std::size_t i = 0; i < count; ++i) {
            // Every third word a repeat, so that the last positions skip.
            std::string word = "u";
            word += std::to_string(i % 3 == 2 ? i / 2 : i);
            words.push_back(word);
        }
        const support::Outcome outcome =
            support::runInMemory(inPiecesWith<support::WordHash>, inputOf(words));
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words)) << count;
    }
}

TEST(RecentUsers, RepeatsOfRecentWordsInTheFrontTable)
{
    for (const std::size_t bytes : {std::size_t{5'000}, std::size_t{3'000'000}}) {
        const std::vector<std::string> words = randomWords(bytes, 7, true);
        for (const support::Program way :
             {inPiecesWith<support::WordHash>, inOneTableWith<support::WordHash>, run}) {
            const support::Outcome outcome = support::runInMemory(way, inputOf(words));
            ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
            EXPECT_EQ(outcome.output, answerWithAMap(words)) << bytes;
        }
    }
}

// Every word the same hash value: one piece, one front slot, and every
// probe a collision, which only the bytes tell apart; in the pieces and in
// the one table.
struct OneValue {
    std::uint64_t operator()(std::string_view /*word*/) const
    {
        return 0xF00DFACE12345678U;
    }
};

TEST(RecentUsers, WordsOfOneHashValue)
{
    const std::vector<std::string> words = randomWords(6'000, 11, true);
    for (const support::Program way : {inPiecesWith<OneValue>, inOneTableWith<OneValue>}) {
        const support::Outcome outcome = support::runInMemory(way, inputOf(words));
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words));
    }
}

TEST(RecentUsers, FromAPipeOfUnknownSize)
{
    const std::vector<std::string> words = randomWords(200'000, 9);
    const std::string input = inputOf(words);
    const support::Outcome outcome = testfd::runFromPipe(inPiecesWith<support::WordHash>, input);
    ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
    EXPECT_EQ(outcome.output, answerWithAMap(words));
}

} // namespace
