// The table of short words against std::map, with keys of 8 bytes and of
// 16: each distinct word once with its latest position, for words of every
// length it keeps, words that share the bytes a key takes and differ in
// length alone, one hash value for every word, more words than the ring of
// words not yet probed holds, and slots made first for fewer words than
// come, on each side of that number; and what it refuses: a word one byte
// too long, and any word once it could hold more than its most words.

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
std::vector<std::string> randomWords(std::size_t count, unsigned seed, std::size_t longest)
{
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

template <class Hash, std::size_t longest = 8>
void expectLastPositions(const std::vector<std::string>& words,
                         std::size_t firstWords = std::size_t{1} << 20U)
{
    support::BasicShortWordsLast<Hash, longest> table(words.size(), Hash(), firstWords);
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
        const auto seed = static_cast<unsigned>(count);
        expectLastPositions<support::WordHash>(randomWords(count, seed, 8));
        expectLastPositions<OneValue>(randomWords(count, seed, 8));
        expectLastPositions<support::WordHash, 16>(randomWords(count, seed, 16));
        expectLastPositions<OneValue, 16>(randomWords(count, seed, 16));
    }
}

TEST(ShortWordsLast, GrowsOnceFromItsFirstSlots)
{
    // Slots made first for `first` words: as many distinct words come, one
    // more, and many more, each before and after a probe of the ring.
    constexpr std::size_t first = 100;
    for (const std::size_t distinct : {first, first + 1, 50 * first}) {
        std::vector<std::string> words;
        for (std::size_t i = 0; i < 3 * distinct; ++i) {
            std::string word = "w";
            word += std::to_string((i * 7919) % distinct);
            words.push_back(word);
        }
        expectLastPositions<support::WordHash>(words, first);
        expectLastPositions<OneValue>(words, first);
        expectLastPositions<support::WordHash, 16>(words, first);
        expectLastPositions<OneValue, 16>(words, first);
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
    // The same for the 16-byte keys: 9 to 16 bytes as their first and last
    // eight, overlapping alike.
    std::vector<std::string> longer = words;
    longer.insert(longer.end(),
                  {"aaaaaaaaa", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaa", "abcdefghabcdefgh",
                   "abcdefgh", "abcdefghbcdefgh", "abcdefgbcdefgh", "aaaaaaaaa", "abcdefghabcdefgh",
                   std::string(9, '\0'), std::string(16, '\0')});
    expectLastPositions<support::WordHash, 16>(longer);
    expectLastPositions<OneValue, 16>(longer);
}

template <std::size_t longest>
void expectRefusesALongWord()
{
    support::BasicShortWordsLast<support::WordHash, longest> table(10);
    EXPECT_TRUE(table.add(std::string(longest, 'x'), 0));
    EXPECT_FALSE(table.add(std::string(longest + 1, 'x'), 1));
    EXPECT_TRUE(table.add(std::string(longest, 'x'), 2));
    EXPECT_EQ(heldIn(table), (std::map<std::string, Position>{{std::string(longest, 'x'), 2}}));
}

TEST(ShortWordsLast, RefusesALongWord)
{
    expectRefusesALongWord<8>();
    expectRefusesALongWord<16>();
}

TEST(ShortWordsLast, RefusesOnceItCouldHoldMoreThanItsMostWords)
{
    // Up to the most words the table takes every word; then it refuses any,
    // a repeat too, having held what it took, since a word not yet probed
    // may be new.
    // Also where the slots were first made for fewer words.
    for (const std::size_t most : {std::size_t{1}, std::size_t{3}, std::size_t{100}}) {
        support::BasicShortWordsLast<support::WordHash> table(most, support::WordHash(), 2);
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
