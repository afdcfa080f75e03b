// The pairs joined in pieces against std::set: the distinct first words of
// the pairs whose second word is some pair's first word, each handed on
// once, on random words, words that share one hash value, words with a
// long shared prefix and words longer than a block, with one piece (no
// helper thread) and with several; and repeats of a pair taken back by the
// front table, next to pairs that only look alike.

#include "support/words/hash.hpp"
#include "support/words/pair_join.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Every word the same value: every word in one piece, every pair in one
// front slot, and every probe of a piece's table a tag collision.
struct OneValue {
    std::uint64_t operator()(std::string_view /*word*/) const
    {
        return 0xF00DFACE12345678U;
    }
};

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Words = std::set<std::string>;

Words withSets(const Pairs& pairs)
{
    Words firsts;
    for (const auto& [first, second] : pairs) {
        firsts.insert(first);
    }
    Words joined;
    for (const auto& [first, second] : pairs) {
        if (firsts.contains(second)) {
            joined.insert(first);
        }
    }
    return joined;
}

// Adds `pairs` and takes the join; a word handed on twice fails.
template <class Hash>
Words joinedBy(support::BasicPairJoin<Hash>& join, const Pairs& pairs)
{
    for (const auto& [first, second] : pairs) {
        join.addFirst(first);
        join.addSecond(second);
    }
    Words got;
    join.takeJoined(
        [&](std::string_view word) { EXPECT_TRUE(got.emplace(word).second) << "twice: " << word; });
    return got;
}

// `count` pairs of words of 0 to `longest` letters after `prefix`, from a
// few letters so that many repeat; the second words have one more letter
// to choose from, so that some of them are no first word.
Pairs randomPairs(std::size_t count, std::size_t longest, const std::string& prefix,
                  std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickLength(0, longest);
    const auto word = [&](char last) {
        std::uniform_int_distribution<int> pickByte('a', last);
        std::string made = prefix;
        for (std::size_t length = pickLength(random); length > 0; --length) {
            made += static_cast<char>(pickByte(random));
        }
        return made;
    };
    Pairs pairs;
    for (std::size_t i = 0; i < count; ++i) {
        std::string first = word('e');
        pairs.emplace_back(std::move(first), word('f'));
    }
    return pairs;
}

using Join = support::PairJoin;
constexpr std::size_t blockSize = Join::blockSize;
constexpr std::size_t firstRegion = support::detail::BlockRegions::firstRegion;

TEST(PairJoin, RandomPairsAsSetsJoinThemOnEveryNumberOfPieces)
{
    // 0: one piece, on this thread alone; 1: two pieces, a helper thread;
    // more bits than the most is held to the most.
    for (const unsigned bits : {0U, 1U, 4U, 10U, 12U}) {
        for (const std::size_t longest : {std::size_t{3}, std::size_t{9}}) {
            Join join(bits, support::WordHash(bits));
            const Pairs pairs = randomPairs(20000, longest, "", bits);
            EXPECT_EQ(joinedBy(join, pairs), withSets(pairs))
                << bits << " piece bits, words of up to " << longest;
        }
    }
}

TEST(PairJoin, WordsOfOneHashValue)
{
    for (const unsigned bits : {0U, 3U}) {
        support::BasicPairJoin<OneValue> join(bits);
        const Pairs pairs = randomPairs(3000, 4, "", 7);
        EXPECT_EQ(joinedBy(join, pairs), withSets(pairs)) << bits << " piece bits";
    }
}

TEST(PairJoin, LongSharedPrefixesOnEachSideOfTheLongLength)
{
    constexpr std::size_t longLength = support::packed::longLength;
    for (const std::size_t prefix :
         {longLength - 3, longLength, longLength + 1, std::size_t{1000}}) {
        Join join(3, support::WordHash(prefix));
        const Pairs pairs = randomPairs(3000, 3, std::string(prefix, 'p'), 3);
        EXPECT_EQ(joinedBy(join, pairs), withSets(pairs)) << prefix;
    }
}

TEST(PairJoin, RecordsOnEachSideOfABlocksEnd)
{
    // A record is the word and a header of 17 bytes (the word is long):
    // records that fill a block exactly, a byte short of it and a byte
    // past, words longer than any block, and than the first region; the
    // repeats of each pair are taken back, some of them from a block of
    // their own.
    for (const std::size_t record : {blockSize / 2, blockSize - 1, blockSize, blockSize + 1,
                                     3 * blockSize, firstRegion - 1, firstRegion + 1}) {
        for (const unsigned bits : {0U, 2U}) {
            Join join(bits, support::WordHash(record));
            Pairs pairs;
            for (char letter = 'a'; letter <= 'f'; ++letter) {
                const std::string word = std::string(record - 17 - 1, 'x') + letter;
                const std::string next =
                    std::string(record - 17 - 1, 'x') + static_cast<char>(letter + 1);
                pairs.emplace_back(word, next);
                pairs.emplace_back(word, next);
                pairs.emplace_back(next, "none");
            }
            EXPECT_EQ(joinedBy(join, pairs), withSets(pairs))
                << record << " bytes, " << bits << " piece bits";
        }
    }
}

TEST(PairJoin, RepeatsOfAPairAreTakenBackAndLookalikesKept)
{
    Join join(2);
    for (int i = 0; i < 1000; ++i) {
        join.addFirst("cat");
        join.addSecond("cat");
    }
    EXPECT_EQ(join.pairs(), 1U);
    EXPECT_EQ(joinedBy(join, {}), Words{"cat"});

    // Pairs of one front slot, each pushing the one before out, and pairs
    // of the same words in the other order, or sharing one word: each a
    // pair of its own.
    support::BasicPairJoin<OneValue> shared(0);
    const Pairs pairs = {{"ab", "ba"}, {"ba", "ab"}, {"ab", "ba"}, {"ab", "zz"},
                         {"zz", "zz"}, {"ab", "ba"}, {"yy", "ab"}, {"yy", "xx"}};
    for (const auto& [first, second] : pairs) {
        shared.addFirst(first);
        shared.addSecond(second);
    }
    EXPECT_EQ(shared.pairs(), pairs.size());
    EXPECT_EQ(joinedBy(shared, {}), (Words{"ab", "ba", "yy", "zz"}));
}

TEST(PairJoin, AFirstWordNamedLaterStillJoins)
{
    Join join(1);
    EXPECT_EQ(joinedBy(join, {{"owl", "mouse"}, {"cat", "mouse"}, {"mouse", "cheese"}}),
              (Words{"cat", "owl"}));
}

TEST(PairJoin, TakenItIsEmptyAndJoinsAgain)
{
    Join join(3);
    EXPECT_EQ(joinedBy(join, {}), Words{});
    EXPECT_EQ(joinedBy(join, {{"", ""}, {"a", "b"}}), Words{""});
    EXPECT_EQ(join.pairs(), 0U);
    // The same pair again is no repeat of the pair taken before.
    EXPECT_EQ(joinedBy(join, {{"a", "b"}, {"b", "b"}}), (Words{"a", "b"}));
}

} // namespace
