// The table of short words against std::map: each distinct word once with
// its latest position, for words of every length it keeps, words that share
// the bytes a key takes and differ in length alone, one hash value for every
// word, and more words than the ring of words not yet probed holds; and
// what it refuses: a word one byte too long, and any word once it could
// hold more than its most words.

#include "support/words/last_seen.hpp"

#include "support/words/hash.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Position = std::uint32_t;

// Every word the same hash value: every probe a collision of homes.
struct OneValue {
    std::uint64_t operator()(std::string_view /*word*/) const
    {
        return 0x0123456789ABCDEFU;
    }
};

template <class Table>
std::map<std::string, Position> heldIn(Table& table)
{
    std::map<std::string, Position> held;
    table.forEach([&](std::string_view word, Position last) {
        EXPECT_TRUE(held.emplace(std::string(word), last).second) << "twice: " << word;
    });
    return held;
}

// Random words of 1 to `longest` bytes, any byte but whitespace alike,
// over few letters so that many come again.
std::vector<std::string> randomWords(std::size_t count, unsigned seed)
{
    constexpr std::size_t longest = support::BasicShortWordsLast<support::WordHash>::longest;
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickLength(1, longest);
    std::uniform_int_distribution<int> pickByte(0, 3);
    const std::string letters = {'a', 'b', '\0', '\xFF'};
    std::vector<std::string> words;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word;
        for (std::size_t length = pickLength(random); length > 0; --length) {
            word += letters[static_cast<std::size_t>(pickByte(random))];
        }
        words.push_back(word);
    }
    return words;
}

template <class Hash>
void expectLastPositions(const std::vector<std::string>& words)
{
    support::BasicShortWordsLast<Hash> table(words.size());
    std::map<std::string, Position> expected;
    for (std::size_t at = 0; at < words.size(); ++at) {
        ASSERT_TRUE(table.add(words[at], static_cast<Position>(at))) << words[at];
        expected[words[at]] = static_cast<Position>(at);
    }
    EXPECT_EQ(table.words(), expected.size());
    EXPECT_EQ(heldIn(table), expected);
}

TEST(ShortWordsLast, AgainstAMap)
{
    // Fewer words than the ring holds, about as many, and many more.
    constexpr std::size_t ring = support::BasicShortWordsLast<support::WordHash>::lookAhead;
    for (const std::size_t count :
         {std::size_t{1}, ring - 1, ring, ring + 1, std::size_t{20'000}}) {
        const std::vector<std::string> words = randomWords(count, static_cast<unsigned>(count));
        expectLastPositions<support::WordHash>(words);
        expectLastPositions<OneValue>(words);
    }
}

TEST(ShortWordsLast, WordsThatDifferInLengthAlone)
{
    // The same bytes from each end and the middle: a key alike, the
    // lengths apart; and the same word again, further on.
    const std::vector<std::string> words = {"a",
                                            "aa",
                                            "aaa",
                                            "aaaa",
                                            "aaaaa",
                                            "aaaaaaaa",
                                            "ab",
                                            "abb",
                                            "abcd",
                                            "abcdabcd",
                                            "abcdbcd",
                                            "abcdcd",
                                            "abcd",
                                            "aaa",
                                            "a",
                                            std::string(1, '\0'),
                                            std::string(2, '\0')};
    expectLastPositions<support::WordHash>(words);
    expectLastPositions<OneValue>(words);
}

TEST(ShortWordsLast, RefusesALongWord)
{
    constexpr std::size_t longest = support::BasicShortWordsLast<support::WordHash>::longest;
    support::BasicShortWordsLast<support::WordHash> table(10);
    EXPECT_TRUE(table.add(std::string(longest, 'x'), 0));
    EXPECT_FALSE(table.add(std::string(longest + 1, 'x'), 1));
    EXPECT_TRUE(table.add(std::string(longest, 'x'), 2));
    EXPECT_EQ(heldIn(table), (std::map<std::string, Position>{{std::string(longest, 'x'), 2}}));
}

TEST(ShortWordsLast, RefusesOnceItCouldHoldMoreThanItsMostWords)
{
    // Up to the most words the table takes every word; then it refuses any,
    // a repeat too, having held what it took, since a word not yet probed
    // may be new.
    for (const std::size_t most : {std::size_t{1}, std::size_t{3}, std::size_t{100}}) {
        support::BasicShortWordsLast<support::WordHash> table(most);
        std::map<std::string, Position> expected;
        for (std::size_t i = 0; i < most; ++i) {
            std::string word = "w";
            word += std::to_string(i);
            ASSERT_TRUE(table.add(word, static_cast<Position>(i)));
            expected[word] = static_cast<Position>(i);
        }
        EXPECT_FALSE(table.add("new", static_cast<Position>(most)));
        EXPECT_FALSE(table.add("w0", static_cast<Position>(most)));
        EXPECT_EQ(table.words(), most);
        EXPECT_EQ(heldIn(table), expected);
    }
}

} // namespace
