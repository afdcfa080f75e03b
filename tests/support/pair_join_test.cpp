// The pairs joined in pieces against std::set: the distinct first words of
// the pairs whose second word is some pair's first word, each handed on
// once, on random words, words that share one hash value, words with a
// long shared prefix and words longer than a block, with one piece (no
// helper thread) and with several, straight into the pieces and through
// the table of few words first; repeats of a pair taken back by the front
// table, next to pairs that only look alike; and the table of few words
// on each side of its limits, as the pieces take over from it, and of each
// of its doublings.

#include "support/words/hash.hpp"
#include "support/words/pair_join.hpp"

#include <gtest/gtest.h>

#include <array>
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

// Adds `pairs` and takes the join; a word handed on twice fails, and so
// does room asked for other than once, before the first word, for as many
// words as come. `inTable` is set to whether the pairs were all kept in the
// table of few words.
template <class Hash>
Words joinedBy(support::BasicPairJoin<Hash>& join, const Pairs& pairs, bool* inTable = nullptr)
{
    for (const auto& [first, second] : pairs) {
        join.addFirst(first);
        join.addSecond(second);
    }
    if (inTable != nullptr) {
        *inTable = join.inTable();
    }
    Words got;
    std::vector<std::size_t> rooms; // the words each call of `room` announced
    join.takeJoined(
        [&](std::size_t words) {
            EXPECT_TRUE(got.empty()) << "room asked for after a word";
            rooms.push_back(words);
        },
        [&](std::string_view word) { EXPECT_TRUE(got.emplace(word).second) << "twice: " << word; });
    EXPECT_EQ(rooms, std::vector<std::size_t>{got.size()});

    // The same pairs again (the join is empty once taken), the words taken
    // on threads: the same words, each on one part only, each part's room
    // asked for once, before its first word, for as many words as come;
    // then taken() once, after every word. (Not where the caller added
    // its pairs itself and passed none.)
    if (pairs.empty()) {
        return got;
    }
    for (const auto& [first, second] : pairs) {
        join.addFirst(first);
        join.addSecond(second);
    }
    constexpr unsigned most = support::BasicPairJoin<Hash>::mostHelpers;
    std::vector<Words> parts(most + 1);
    std::vector<std::vector<std::size_t>> partRooms(most + 1);
    int takenCalls = 0;
    support::HelperThreads threads(most);
    join.takeJoinedOnThreads(
        threads,
        [&](unsigned me, std::size_t words) {
            ASSERT_LE(me, most);
            EXPECT_TRUE(parts[me].empty()) << "room asked for after a word";
            partRooms[me].push_back(words);
        },
        [&](unsigned me, std::string_view word) {
            ASSERT_LE(me, most);
            EXPECT_EQ(partRooms[me].size(), 1U) << "a word before its room";
            EXPECT_EQ(takenCalls, 0) << "a word after taken()";
            EXPECT_TRUE(parts[me].emplace(word).second) << "twice: " << word;
        },
        [&] { ++takenCalls; });
    EXPECT_EQ(takenCalls, 1);
    Words onThreads;
    std::size_t each = 0;
    for (unsigned me = 0; me <= most; ++me) {
        if (!partRooms[me].empty()) {
            EXPECT_EQ(partRooms[me], std::vector<std::size_t>{parts[me].size()}) << "part " << me;
        }
        each += parts[me].size();
        onThreads.insert(parts[me].begin(), parts[me].end());
    }
    EXPECT_EQ(each, onThreads.size()) << "a word on two parts";
    EXPECT_EQ(onThreads, got);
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
constexpr std::size_t fewWords = Join::fewWords;
// Straight into the pieces, or through the table first.
constexpr std::array<std::size_t, 2> tables = {0, fewWords};
constexpr std::size_t firstRegion = support::detail::BlockRegions::firstRegion;

TEST(PairJoin, RandomPairsAsSetsJoinThemOnEveryNumberOfPieces)
{
    // 0: one piece, on this thread alone; 1: two pieces, a helper thread;
    // more bits than the most is held to the most.
    // Words of up to 3 letters stay in the table; of up to 9, outgrow it.
    for (const unsigned bits : {0U, 1U, 4U, 10U, 12U}) {
        for (const std::size_t longest : {std::size_t{3}, std::size_t{9}}) {
            for (const std::size_t table : tables) {
                Join join(bits, support::WordHash(bits), table);
                const Pairs pairs = randomPairs(20000, longest, "", bits);
                EXPECT_EQ(joinedBy(join, pairs), withSets(pairs))
                    << bits << " piece bits, words of up to " << longest << ", table " << table;
            }
        }
    }
}

TEST(PairJoin, WordsOfOneHashValue)
{
    for (const unsigned bits : {0U, 3U}) {
        for (const std::size_t table : tables) {
            support::BasicPairJoin<OneValue> join(bits, OneValue(), table);
            const Pairs pairs = randomPairs(3000, 4, "", 7);
            EXPECT_EQ(joinedBy(join, pairs), withSets(pairs))
                << bits << " piece bits, table " << table;
        }
    }
}

TEST(PairJoin, LongSharedPrefixesOnEachSideOfTheLongLength)
{
    constexpr std::size_t longLength = support::packed::longLength;
    for (const std::size_t prefix :
         {longLength - 3, longLength, longLength + 1, std::size_t{1000}}) {
        for (const std::size_t table : tables) {
            Join join(3, support::WordHash(prefix), table);
            const Pairs pairs = randomPairs(3000, 3, std::string(prefix, 'p'), 3);
            EXPECT_EQ(joinedBy(join, pairs), withSets(pairs)) << prefix << ", table " << table;
        }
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
            Join join(bits, support::WordHash(record), 0);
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

TEST(PairJoin, APiecesTableOnEachSideOfItsFirstSize)
{
    // One piece, its first words distinct: its table starts with
    // firstSlots slots and doubles once three quarters are taken. Each
    // word eats the one before it, and the first eats a word that is
    // no animal.
    constexpr std::size_t full = Join::firstSlots / 4 * 3;
    for (const std::size_t distinct : {full, full + 1, 3 * full}) {
        Pairs pairs;
        std::string before = "none";
        for (std::size_t i = 0; i < distinct; ++i) {
            std::string word(1, 'w');
            word += std::to_string(i);
            pairs.emplace_back(word, before);
            before = std::move(word);
        }
        Join join(0, support::WordHash(distinct), 0);
        EXPECT_EQ(joinedBy(join, pairs), withSets(pairs)) << distinct << " words";
    }
}

TEST(PairJoin, RepeatsOfAPairAreTakenBackAndLookalikesKept)
{
    Join join(2, support::WordHash(), 0);
    for (int i = 0; i < 1000; ++i) {
        join.addFirst("cat");
        join.addSecond("cat");
    }
    EXPECT_EQ(join.pairs(), 1U);
    EXPECT_EQ(joinedBy(join, {}), Words{"cat"});

    // Pairs of one front slot, each pushing the one before out, and pairs
    // of the same words in the other order, or sharing one word: each a
    // pair of its own.
    support::BasicPairJoin<OneValue> shared(0, OneValue(), 0);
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
    for (const std::size_t table : tables) {
        Join join(1, support::WordHash(), table);
        EXPECT_EQ(joinedBy(join, {{"owl", "mouse"}, {"cat", "mouse"}, {"mouse", "cheese"}}),
                  (Words{"cat", "owl"}))
            << table;
    }
}

TEST(PairJoin, TakenItIsEmptyAndJoinsAgain)
{
    for (const std::size_t table : tables) {
        Join join(3, support::WordHash(), table);
        EXPECT_EQ(joinedBy(join, {}), Words{});
        EXPECT_EQ(joinedBy(join, {{"", ""}, {"a", "b"}}), Words{""});
        EXPECT_EQ(join.pairs(), 0U);
        // The same pair again is no repeat of the pair taken before.
        EXPECT_EQ(joinedBy(join, {{"a", "b"}, {"b", "b"}}), (Words{"a", "b"})) << table;
    }
    // Taken once the pieces took over, the join starts in its table again
    // and can outgrow it again.
    Join join(2, support::WordHash(), 4);
    for (int round = 0; round < 3; ++round) {
        const Pairs pairs = randomPairs(500, 3, "", static_cast<std::uint32_t>(round));
        EXPECT_EQ(joinedBy(join, pairs), withSets(pairs)) << round;
        EXPECT_EQ(joinedBy(join, {{"x", "x"}}), Words{"x"}) << round;
    }
}

// `count` distinct words, "w0" on.
std::vector<std::string> distinctWords(std::size_t count)
{
    std::vector<std::string> words;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word(1, 'w');
        word += std::to_string(i);
        words.push_back(std::move(word));
    }
    return words;
}

TEST(PairJoin, TheTableOnEachSideOfItsMostWords)
{
    // A pair of one word, then a chain of pairs over `distinct` words,
    // each eating the next, the even ones first, and one food that is no
    // animal: a new word is then a food of the first half of the chain
    // (so the pieces take over at a pair's second word, at fewWords in
    // all, since "lead" is one), an animal of its last pair (at
    // fewWords + 1); and half the pairs stay open until the odd ones come.
    for (const std::size_t distinct : {fewWords - 2, fewWords - 1, fewWords, fewWords + 1}) {
        const std::vector<std::string> words = distinctWords(distinct);
        Pairs pairs = {{"lead", "lead"}};
        for (std::size_t i = 0; i + 1 < distinct; i += 2) {
            pairs.emplace_back(words[i], words[i + 1]);
        }
        for (std::size_t i = 1; i + 1 < distinct; i += 2) {
            pairs.emplace_back(words[i], words[i + 1]);
        }
        pairs.emplace_back(words[distinct - 1], "not an animal");
        for (const unsigned bits : {0U, 2U}) {
            Join join(bits, support::WordHash(distinct));
            bool inTable = false;
            EXPECT_EQ(joinedBy(join, pairs, &inTable), withSets(pairs))
                << distinct << " words, " << bits << " piece bits";
            EXPECT_EQ(inTable, distinct + 2 <= fewWords) << distinct << " words";
        }
    }
}

TEST(PairJoin, TheTableOnEachSideOfItsMostOpenPairs)
{
    // `early` pairs whose foods g0..g31 are no animal yet; then, where
    // `named`, a pair of each g and a food that is none (all of them
    // open, the g now animals); then `late` pairs of other animals and
    // foods h0..h31, open too; and at last a pair of h31 and g5, open
    // unless a g was named. The pairs are open with the last one counted. The open pairs fill their
    // room at `mostOpen`: those of a g then settle and are dropped, and
    // the table goes on where fewer than half stay open, else the pieces
    // take over (the chosen words as pairs of themselves).
    constexpr std::size_t mostOpen = Join::mostOpen;
    struct Case {
        std::size_t early;
        bool named;
        std::size_t late;
        bool inTable; // at the end
    };
    const std::array<Case, 6> cases = {{
        {mostOpen - 2, false, 0, true},                    // never full
        {mostOpen - 1, false, 0, false},                   // full, none settled: the pieces
        {mostOpen / 2, true, mostOpen / 2 - 32, false},    // full, half stay open: the pieces
        {mostOpen / 2 + 1, true, mostOpen / 2 - 33, true}, // full, a pair fewer open: the table
        {mostOpen / 2 + 1, true, mostOpen, false},         // and full again: the pieces
        {0, true, 3, true},                                // g chosen though named after
    }};
    const std::vector<std::string> animals = distinctWords(64);
    std::vector<std::string> lateAnimals = animals;
    for (std::string& animal : lateAnimals) {
        animal[0] = 'v'; // animals of their own, which no g joins
    }
    const auto food = [](char letter, std::size_t i) {
        std::string made(1, letter);
        made += std::to_string(i % 32);
        return made;
    };
    for (const auto& [early, named, late, keptInTable] : cases) {
        Pairs pairs;
        for (std::size_t i = 0; i < early; ++i) {
            pairs.emplace_back(animals[i % 64], food('g', i));
        }
        for (std::size_t i = 0; named && i < 32; ++i) {
            pairs.emplace_back(food('g', i), "none");
        }
        for (std::size_t i = 0; i < late; ++i) {
            pairs.emplace_back(lateAnimals[i % 64], food('h', i));
        }
        pairs.emplace_back("h31", "g5");
        Join join(1, support::WordHash(early + late));
        bool inTable = false;
        EXPECT_EQ(joinedBy(join, pairs, &inTable), withSets(pairs))
            << early << " early, " << named << " named, " << late << " late";
        EXPECT_EQ(inTable, keptInTable) << early << " early, " << late << " late";
    }
}

TEST(PairJoin, TheTableFindsEveryWordOnEachSideOfEachDoubling)
{
    // From 16 slots, one word in eight: the table doubles as its 3rd, 5th,
    // 9th, ... 65th word comes, each time filled again from its words. A
    // chain of pairs over `distinct` words, short and longer than a slot
    // holds by turns, each word then met again as an animal; of one hash
    // value too, where every word's slot is found past all the others.
    for (std::size_t distinct = 1; distinct <= 70; ++distinct) {
        std::vector<std::string> words;
        for (std::size_t i = 0; i < distinct; ++i) {
            std::string word(i % 2 == 0 ? 3 : 19, 'w');
            word += std::to_string(i);
            words.push_back(std::move(word));
        }
        Pairs pairs;
        for (std::size_t i = 0; i + 1 < distinct; ++i) {
            pairs.emplace_back(words[i], words[i + 1]);
        }
        pairs.emplace_back(words[distinct - 1], words[distinct / 2]);
        pairs.emplace_back(words[0], "none");
        Join join(0);
        bool inTable = false;
        EXPECT_EQ(joinedBy(join, pairs, &inTable), withSets(pairs)) << distinct << " words";
        EXPECT_TRUE(inTable);
        support::BasicPairJoin<OneValue> shared(0, OneValue());
        EXPECT_EQ(joinedBy(shared, pairs), withSets(pairs)) << distinct << " words, one value";
    }
}

TEST(PairJoin, TheTableHoldsWordsOfUpTo16BytesInItsSlots)
{
    // Words of 15, 16 and 17 bytes alike but for their last byte, and
    // alike in their first 16: only the whole word tells them apart, in
    // the slot or beyond it; every one of one hash value.
    for (const std::size_t length : {std::size_t{15}, std::size_t{16}, std::size_t{17}}) {
        const std::string stem(length - 1, 'q');
        const Pairs pairs = {{stem + "a", stem + "b"}, {stem + "b", stem + "c"},
                             {stem + "c", stem + "d"}, {stem + "a", stem + "a"},
                             {stem, stem + "a"},       {stem + "bb", stem}};
        for (const std::size_t table : tables) {
            support::BasicPairJoin<OneValue> join(1, OneValue(), table);
            EXPECT_EQ(joinedBy(join, pairs), withSets(pairs)) << length << ", table " << table;
        }
    }
}

} // namespace
