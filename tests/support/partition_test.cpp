// The word pieces against std::map: every distinct word handed on once,
// with the tags of all its additions, on random words, words that share
// one hash value, words with a long shared prefix and words longer than a
// block, with one piece (the plain path) and with many.

#include "support/words/hash.hpp"
#include "support/words/partition.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Every word the same value: every word in one piece, in one front slot,
// and every probe of the piece's table a tag collision.
struct OneValue {
    std::uint64_t operator()(std::string_view /*word*/) const
    {
        return 0xF00DFACE12345678U;
    }
};

using Tagged = std::map<std::string, std::uint8_t>;

// What takePieces hands on, as a map; a word handed on twice fails.
template <class Hash>
Tagged taken(support::BasicWordPartition<Hash>& words)
{
    Tagged got;
    words.takePieces([&](std::string_view word, std::uint8_t tags) {
        EXPECT_TRUE(got.emplace(std::string(word), tags).second) << "twice: " << word;
    });
    return got;
}

// Adds every word with its tag to `words` and to the map it should give.
template <class Hash>
Tagged addAll(support::BasicWordPartition<Hash>& words,
              const std::vector<std::pair<std::string, std::uint8_t>>& added)
{
    Tagged expected;
    for (const auto& [word, tags] : added) {
        words.add(word, tags);
        expected[word] |= tags;
    }
    return expected;
}

// `count` words of 0 to `longest` bytes after `prefix`, drawn from a few
// letters so that many repeat, each with one of two tags.
std::vector<std::pair<std::string, std::uint8_t>>
randomWords(std::size_t count, std::size_t longest, const std::string& prefix, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickLength(0, longest);
    std::uniform_int_distribution<int> pickByte('a', 'e');
    std::uniform_int_distribution<int> pickTag(1, 2);
    std::vector<std::pair<std::string, std::uint8_t>> words;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word = prefix;
        for (std::size_t length = pickLength(random); length > 0; --length) {
            word += static_cast<char>(pickByte(random));
        }
        words.emplace_back(word, static_cast<std::uint8_t>(pickTag(random)));
    }
    return words;
}

using Partition = support::WordPartition;
constexpr std::size_t blockSize = Partition::blockSize;
constexpr std::size_t firstBlock = Partition::firstBlock;
constexpr std::size_t longLength = Partition::longLength;

TEST(WordPartition, PieceBitsFollowTheInputsSize)
{
    constexpr std::size_t piece = Partition::pieceBytes;
    const std::vector<std::pair<std::optional<std::size_t>, unsigned>> cases = {
        {std::nullopt, Partition::unknownPieceBits},
        {0, 0},
        {piece, 0},
        {piece + 1, 1},
        {2 * piece, 1},
        {2 * piece + 1, 2},
        {piece << Partition::mostPieceBits, Partition::mostPieceBits},
        {(piece << Partition::mostPieceBits) + 1, Partition::mostPieceBits},
        {std::size_t{1} << 62U, Partition::mostPieceBits},
    };
    for (const auto& [bytes, bits] : cases) {
        EXPECT_EQ(Partition::pieceBitsFor(bytes), bits) << bytes.value_or(0);
    }
}

TEST(WordPartition, RandomWordsAsAMapGivesThemOnEveryNumberOfPieces)
{
    // 0: the plain path; mostPieceBits + 2 is held to mostPieceBits.
    for (const unsigned bits :
         {0U, 1U, 4U, Partition::mostPieceBits, Partition::mostPieceBits + 2}) {
        Partition words(bits, support::WordHash(bits));
        const auto added = randomWords(20000, 12, "", bits);
        const Tagged expected = addAll(words, added);
        EXPECT_LE(words.records(), added.size());
        EXPECT_GE(words.records(), expected.size());
        EXPECT_EQ(taken(words), expected) << bits << " piece bits";
    }
}

TEST(WordPartition, WordsOfOneHashValue)
{
    for (const unsigned bits : {0U, 3U}) {
        support::BasicWordPartition<OneValue> words(bits);
        const auto added = randomWords(3000, 5, "", 7);
        const Tagged expected = addAll(words, added);
        EXPECT_EQ(taken(words), expected) << bits << " piece bits";
    }
}

TEST(WordPartition, LongSharedPrefixesOnEachSideOfTheLongHeader)
{
    // Prefixes that put the words below, at and past the length that
    // takes a nine-byte header.
    for (const std::size_t prefix :
         {longLength - 3, longLength, longLength + 1, std::size_t{1000}}) {
        Partition words(4, support::WordHash(prefix));
        const auto added = randomWords(4000, 4, std::string(prefix, 'p'), 3);
        const Tagged expected = addAll(words, added);
        EXPECT_EQ(taken(words), expected) << prefix;
    }
}

TEST(WordPartition, TheFrontTableTakesInRepeatsAndMissesAreStillFound)
{
    Partition words(4);
    for (int i = 0; i < 1000; ++i) {
        words.add("same", i % 2 == 0 ? 1 : 4);
    }
    EXPECT_EQ(words.records(), 1U);
    EXPECT_EQ(taken(words), (Tagged{{"same", 5}}));

    // Words of one front set, in turn: two both stay, a record each; a
    // third pushes out the older, so that with three each repeat is a
    // record of its own, found again in its piece.
    static_assert(Partition::frontWays == 2, "a set holds two words");
    const std::vector<std::string> turns = {"ab", "ba", "abc"};
    for (const std::size_t count : {std::size_t{2}, std::size_t{3}}) {
        support::BasicWordPartition<OneValue> shared(0);
        Tagged expected;
        for (int i = 0; i < 100; ++i) {
            for (std::size_t at = 0; at < count; ++at) {
                const std::uint8_t tag = i == 99 && at == 1 ? 2 : 1;
                shared.add(turns[at], tag);
                expected[turns[at]] |= tag;
            }
        }
        EXPECT_EQ(shared.records(), count == 2 ? 2U : 300U) << count;
        EXPECT_EQ(taken(shared), expected) << count;
    }
}

TEST(WordPartition, FrontSlotsTellApartWordsOnEachSideOfTheLengthTheyHold)
{
    // One hash value, so that only what a slot holds of its word tells two
    // words apart: two words of each length that differ in one byte (at
    // every place, so that a byte that the key's loads leave out shows),
    // in turn, each a record once and its repeats taken in. A word of
    // frontLongest bytes is held whole; a longer one is compared with its
    // record.
    constexpr std::size_t longest = Partition::frontLongest;
    for (std::size_t length = 1; length <= longest + 2; ++length) {
        for (std::size_t differing = 0; differing < length; ++differing) {
            support::BasicWordPartition<OneValue> words(0);
            const std::string first(length, 'a');
            std::string second = first;
            second[differing] = 'b';
            for (int i = 0; i < 50; ++i) {
                words.add(first, 1);
                words.add(second, i == 49 ? 2 : 4);
            }
            EXPECT_EQ(words.records(), 2U) << length << " bytes, " << differing;
            EXPECT_EQ(taken(words), (Tagged{{first, 1}, {second, 6}}))
                << length << " bytes, " << differing;
        }
    }
    // Words whose loads overlap alike, and the empty word, told apart by
    // their lengths.
    support::BasicWordPartition<OneValue> words(0);
    const Tagged expected = addAll(words, {{"aaaa", 1},
                                           {"aaaaa", 2},
                                           {"", 4},
                                           {"aaaa", 8},
                                           {"aaaaaaaaa", 16},
                                           {"aaaaaaaa", 32},
                                           {"", 64}});
    EXPECT_EQ(taken(words), expected);
}

// A tag whose combining depends on the order: the latest position wins,
// the counts add up. A piece whose front slots and table both keep a word
// must still hand on the position of its last addition.
struct LatestAndCount {
    struct Tag {
        std::uint32_t latest;
        std::uint32_t count;
        bool operator==(const Tag&) const = default;
    };
    static void combine(Tag& first, const Tag& later)
    {
        first.latest = later.latest;
        first.count += later.count;
    }
};

template <class Hash>
using Ordered = support::BasicWordPartition<Hash, LatestAndCount>;
using OrderedTags = std::map<std::string, LatestAndCount::Tag>;

template <class Hash>
OrderedTags addInOrder(Ordered<Hash>& words, const std::vector<std::string>& added)
{
    OrderedTags expected;
    for (std::uint32_t at = 0; at < added.size(); ++at) {
        words.add(added[at], {at, 1});
        const auto [slot, isNew] = expected.try_emplace(added[at], LatestAndCount::Tag{at, 1});
        if (!isNew) {
            LatestAndCount::combine(slot->second, {at, 1});
        }
    }
    return expected;
}

template <class Hash>
OrderedTags takenInOrder(Ordered<Hash>& words)
{
    OrderedTags got;
    words.takePieces([&](std::string_view word, const LatestAndCount::Tag& tag) {
        EXPECT_TRUE(got.emplace(std::string(word), tag).second) << "twice: " << word;
    });
    return got;
}

std::vector<std::string> wordsOf(const std::vector<std::pair<std::string, std::uint8_t>>& tagged)
{
    std::vector<std::string> words;
    words.reserve(tagged.size());
    for (const auto& [word, tag] : tagged) {
        words.push_back(word);
    }
    return words;
}

TEST(WordPartition, TagsCombineInTheOrderTheyWereAdded)
{
    for (const unsigned bits : {0U, 3U, Partition::mostPieceBits}) {
        Ordered<support::WordHash> words(bits, support::WordHash(bits));
        const auto added = wordsOf(randomWords(20000, 6, "", bits + 11));
        const OrderedTags expected = addInOrder(words, added);
        EXPECT_EQ(takenInOrder(words), expected) << bits << " piece bits";
    }
    // One hash value: every repeat either in the one front slot or pushed
    // out of it and met again in the piece's table.
    for (const unsigned bits : {0U, 3U}) {
        Ordered<OneValue> words(bits);
        const auto added = wordsOf(randomWords(3000, 3, "", 5));
        const OrderedTags expected = addInOrder(words, added);
        EXPECT_EQ(takenInOrder(words), expected) << bits << " piece bits";
    }
    Ordered<OneValue> turns(0);
    const OrderedTags expected = addInOrder(turns, {"ab", "ab", "ba", "ab", "ba", "ba", "ab"});
    EXPECT_EQ(expected, (OrderedTags{{"ab", {6, 4}}, {"ba", {5, 3}}}));
    EXPECT_EQ(takenInOrder(turns), expected);
}

TEST(WordPartition, AbsorbedRecordsComeAfterItsOwn)
{
    // The words in three stretches, each added to a partition of its own
    // (the last with its blocks cut from regions), the later two then
    // taken in by the first in order, and more words added after them: as
    // if all had been added to one, the latest position winning.
    for (const unsigned bits : {0U, 3U}) {
        const auto added = wordsOf(randomWords(3 * Partition::sampleRecords, 6, "", bits + 31));
        Ordered<support::WordHash> whole(bits, support::WordHash(bits));
        const OrderedTags expected = addInOrder(whole, added);
        std::vector<Ordered<support::WordHash>> parts;
        for (const auto release :
             {support::PieceRelease::eachPiece, support::PieceRelease::eachPiece,
              support::PieceRelease::together}) {
            parts.emplace_back(bits, support::PieceOrder::byHash, support::WordHash(bits), release);
        }
        const std::size_t quarter = added.size() / 4;
        const std::array<std::size_t, 4> ends = {quarter, 2 * quarter, 3 * quarter, added.size()};
        for (std::uint32_t at = 0; at < ends[2]; ++at) {
            parts[at < ends[0] ? 0 : at < ends[1] ? 1 : 2].add(added[at], {at, 1});
        }
        parts[0].absorb(std::move(parts[1]));
        parts[0].absorb(std::move(parts[2]));
        for (auto at = static_cast<std::uint32_t>(ends[2]); at < ends[3]; ++at) {
            parts[0].add(added[at], {at, 1});
        }
        EXPECT_EQ(takenInOrder(parts[0]), expected) << bits << " piece bits";
    }
    Ordered<support::WordHash> three(3);
    Ordered<support::WordHash> two(2);
    EXPECT_THROW(three.absorb(std::move(two)), std::logic_error);
}

TEST(WordPartition, TakenItIsEmptyAndTakesWordsAgain)
{
    // With blocks of their own, and with blocks cut from regions, which go
    // back when the words are taken and are cut afresh for the next.
    for (const support::PieceRelease release :
         {support::PieceRelease::eachPiece, support::PieceRelease::together}) {
        Partition words(3, support::PieceOrder::byHash, support::WordHash(), release);
        EXPECT_EQ(taken(words), Tagged{});
        words.add("", 1);
        words.add("word", 2);
        EXPECT_EQ(taken(words), (Tagged{{"", 1}, {"word", 2}}));
        EXPECT_EQ(words.records(), 0U);
        EXPECT_EQ(taken(words), Tagged{});
        words.add("word", 1);
        EXPECT_EQ(taken(words), (Tagged{{"word", 1}}));
    }
}

// What takePiecesOnThreads hands on, piece by piece, on `helpers` helper
// threads; a word handed on twice or a piece done twice fails.
template <class Hash>
std::vector<Tagged> takenOnThreads(support::BasicWordPartition<Hash>& words, unsigned helpers)
{
    static_cast<void>(words.inByteOrder()); // settles the number of pieces
    std::vector<Tagged> pieces(words.pieces());
    std::vector<Tagged> open(std::size_t{helpers} + 1); // each thread's piece so far
    std::vector<int> done(words.pieces());
    words.takePiecesOnThreads(
        helpers,
        [&](unsigned me, std::string_view word, std::uint8_t tags) {
            EXPECT_TRUE(open[me].emplace(std::string(word), tags).second) << "twice: " << word;
        },
        [&](unsigned me, std::size_t piece, const auto& /*memory*/) {
            pieces[piece] = std::move(open[me]);
            open[me].clear();
            ++done[piece];
        },
        [&] { EXPECT_EQ(done, std::vector<int>(words.pieces(), 1)); });
    return pieces;
}

// The pieces' words together; a word in two pieces fails.
Tagged together(const std::vector<Tagged>& pieces)
{
    Tagged all;
    for (const Tagged& piece : pieces) {
        for (const auto& [word, tags] : piece) {
            EXPECT_TRUE(all.emplace(word, tags).second) << "in two pieces: " << word;
        }
    }
    return all;
}

TEST(WordPartition, RecordsOnEachSideOfABlocksEnd)
{
    // A record is the word and a header of 10 bytes (the word is long):
    // records that fill a piece's first block or a full one exactly, one
    // byte short of it and one past, and words longer than any block; the
    // blocks each of its own, and cut from regions that go back together,
    // taken on this thread and on helpers.
    using support::PieceRelease;
    for (const std::size_t record :
         {firstBlock / 2, firstBlock - 1, firstBlock, firstBlock + 1, blockSize / 4,
          blockSize / 4 + 1, blockSize - 1, blockSize, blockSize + 1, 3 * blockSize}) {
        for (const unsigned bits : {0U, 2U}) {
            for (const PieceRelease release : {PieceRelease::eachPiece, PieceRelease::together}) {
                std::vector<std::pair<std::string, std::uint8_t>> added;
                for (char letter = 'a'; letter <= 'j'; ++letter) {
                    const std::string word = std::string(record - 10 - 1, 'x') + letter;
                    added.emplace_back(word, 1);
                    added.emplace_back(word, letter % 2 == 0 ? 1 : 2);
                }
                Partition words(bits, support::PieceOrder::byHash, support::WordHash(record),
                                release);
                const Tagged expected = addAll(words, added);
                EXPECT_EQ(taken(words), expected) << record << " bytes, " << bits << " piece bits";
                Partition onThreads(bits, support::PieceOrder::byHash, support::WordHash(record),
                                    release);
                EXPECT_EQ(addAll(onThreads, added), expected);
                EXPECT_EQ(together(takenOnThreads(onThreads, 2)), expected)
                    << record << " bytes, " << bits << " piece bits, on threads";
            }
        }
    }
}

// True where every word of a piece comes before every word of a later one.
bool inByteOrder(const std::vector<Tagged>& pieces)
{
    const std::string* last = nullptr;
    for (const Tagged& piece : pieces) {
        if (!piece.empty()) {
            if (last != nullptr && !(*last < piece.begin()->first)) {
                return false;
            }
            last = &piece.rbegin()->first;
        }
    }
    return true;
}

// `count` words drawn from `count / 2` of bytes of any value, 0 and 255
// among them, so that every two-byte prefix can come: most of 2 to 8
// bytes, a few of one byte or none, whose prefixes end in a 0 that no byte
// stands for.
std::vector<std::pair<std::string, std::uint8_t>> anyBytes(std::size_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickLength(0, 999);
    std::uniform_int_distribution<int> pickByte(0, 255);
    std::vector<std::string> pool(count / 2 + 1);
    for (std::string& word : pool) {
        const std::size_t drawn = pickLength(random);
        for (std::size_t length = drawn == 0   ? 0
                                  : drawn < 11 ? 1
                                               : 2 + drawn % 7;
             length > 0; --length) {
            word += static_cast<char>(pickByte(random));
        }
    }
    std::uniform_int_distribution<std::size_t> pickWord(0, pool.size() - 1);
    std::vector<std::pair<std::string, std::uint8_t>> words;
    for (std::size_t i = 0; i < count; ++i) {
        words.emplace_back(pool[pickWord(random)], static_cast<std::uint8_t>(1 + i % 2));
    }
    return words;
}

// The word "w" and `i` in decimal, each `i` its own word.
std::string numbered(std::size_t i)
{
    std::string word = std::to_string(i);
    word.insert(word.begin(), 'w');
    return word;
}

constexpr std::size_t sampleRecords = Partition::sampleRecords;
constexpr auto byLeadingBytes = support::PieceOrder::byLeadingBytes;

TEST(WordPartition, ByLeadingBytesThePiecesStandInByteOrder)
{
    // Fewer records than the sample (ranges drawn when the pieces are
    // taken) and more (drawn while adding); one piece, some, the most.
    for (const std::size_t count : {sampleRecords / 2, 3 * sampleRecords}) {
        for (const unsigned bits : {0U, 3U, Partition::mostPieceBits}) {
            for (const unsigned helpers : {0U, 3U}) {
                Partition words(bits, byLeadingBytes, support::WordHash(count + bits));
                const Tagged expected = addAll(words, anyBytes(count, bits));
                EXPECT_TRUE(words.inByteOrder());
                const std::vector<Tagged> pieces = takenOnThreads(words, helpers);
                EXPECT_EQ(together(pieces), expected) << count << " words, " << bits << " bits";
                EXPECT_TRUE(inByteOrder(pieces)) << count << " words, " << bits << " bits";
                EXPECT_EQ(words.records(), 0U);
            }
        }
    }
}

TEST(WordPartition, ByLeadingBytesACrowdedSampleGoesByHash)
{
    // Eight pieces: one of them may take half the sample, not one record
    // more. The sample's crowded prefix "zz" stands above all the others,
    // so that its piece holds it alone.
    for (const std::size_t crowd : {sampleRecords / 2, sampleRecords / 2 + 1}) {
        Partition words(3, byLeadingBytes);
        std::vector<std::pair<std::string, std::uint8_t>> added;
        std::mt19937 random(static_cast<std::uint32_t>(crowd));
        std::uniform_int_distribution<int> pickByte('a', 'y');
        for (std::size_t i = 0; i < sampleRecords + 100; ++i) {
            std::string word = i < crowd ? std::string("zz")
                                         : std::string{static_cast<char>(pickByte(random)),
                                                       static_cast<char>(pickByte(random))};
            added.emplace_back(word + std::to_string(i), static_cast<std::uint8_t>(1 + i % 2));
        }
        const Tagged expected = addAll(words, added);
        const bool crowded = crowd > sampleRecords / 2;
        EXPECT_EQ(words.inByteOrder(), !crowded) << crowd;
        const std::vector<Tagged> pieces = takenOnThreads(words, 2);
        EXPECT_EQ(together(pieces), expected) << crowd;
        if (!crowded) {
            EXPECT_TRUE(inByteOrder(pieces));
        }
    }
    // Words of one long prefix: one piece holds them all, or they go by
    // hash; by hash, each still handed on once with its tags.
    for (const unsigned bits : {0U, 3U}) {
        Partition words(bits, byLeadingBytes);
        const Tagged expected = addAll(words, randomWords(4000, 4, std::string(300, 'p'), 8));
        EXPECT_EQ(words.inByteOrder(), bits == 0);
        EXPECT_EQ(taken(words), expected) << bits << " piece bits";
    }
}

// `count` words of `length` bytes after `prefix`, drawn from 36 letters
// and digits, so that the sample's records all have that length.
std::vector<std::pair<std::string, std::uint8_t>>
wordsOfLength(std::size_t count, std::size_t length, const std::string& prefix, std::uint32_t seed)
{
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::vector<std::pair<std::string, std::uint8_t>> words;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word = prefix;
        while (word.size() < length) {
            word += letters[pick(random)];
        }
        words.emplace_back(std::move(word), static_cast<std::uint8_t>(1 + i % 3 % 2));
    }
    return words;
}

TEST(WordPartition, ByLeadingBytesShortWordsTakeMorePieces)
{
    // pieceBytes of input hold pieceRecords words of 7 bytes and a
    // separator: words of 6 bytes double the pieces, of 7 do not; words of
    // 3 bytes hold just twice as many, of 2 more, which doubles them
    // twice, but never beyond mostDoubledBits. Words after one long prefix
    // go by hash, in the pieces the short words made; words that share
    // one hash value, in pieces by leading bytes, are handed on each once.
    static_assert(Partition::pieceBytes == 8 * Partition::pieceRecords);
    struct Case {
        std::size_t length;
        std::string prefix;
        unsigned bits;
        unsigned more;
        bool byLeadingBytes;
    };
    constexpr unsigned most = Partition::mostPieceBits;
    constexpr unsigned doubled = Partition::mostDoubledBits;
    for (const Case& c :
         {Case{7, "", 3, 0, true}, Case{6, "", 3, 1, true}, Case{3, "", 3, 1, true},
          Case{2, "", 3, 2, true}, Case{6, "", doubled - 1, 1, true}, Case{6, "", doubled, 0, true},
          Case{6, "", most, 0, true}, Case{6, "zzzzz", 3, 1, false}}) {
        const std::size_t count = 2 * sampleRecords;
        const auto added = wordsOfLength(count, c.length, c.prefix, c.bits);
        Partition words(c.bits, byLeadingBytes, support::WordHash(c.length));
        const Tagged expected = addAll(words, added);
        EXPECT_EQ(words.inByteOrder(), c.byLeadingBytes) << c.length;
        EXPECT_EQ(words.pieces(), std::size_t{1} << (c.bits + c.more)) << c.length << " " << c.bits;
        const std::vector<Tagged> pieces = takenOnThreads(words, 3);
        EXPECT_EQ(together(pieces), expected) << c.length << " " << c.bits;
        if (c.byLeadingBytes) {
            EXPECT_TRUE(inByteOrder(pieces)) << c.length << " " << c.bits;
        }
        support::BasicWordPartition<OneValue> same(3, byLeadingBytes);
        EXPECT_EQ(addAll(same, added), expected);
        EXPECT_EQ(together(takenOnThreads(same, 2)), expected) << c.length << " one value";
    }
}

// Words of 0 to `longest` bytes over a zero byte, 'a' and a byte of 255:
// every one of up to three bytes, so that words that differ only in zero
// bytes past a shorter one's end, or in their loads' overlap, all come,
// and `count` drawn at random in all.
std::vector<std::string> shortWordsUpTo(std::size_t longest, std::size_t count, std::uint32_t seed)
{
    static constexpr std::array<char, 3> bytes = {'\0', 'a', '\xff'};
    std::vector<std::string> pool = {""};
    for (std::size_t at = 0; at < pool.size(); ++at) {
        if (pool[at].size() < 3) {
            for (const char byte : bytes) {
                pool.push_back(pool[at] + byte);
            }
        }
    }
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickLength(4, longest);
    std::uniform_int_distribution<std::size_t> pickByte(0, bytes.size() - 1);
    for (std::size_t i = 0; i < 200; ++i) {
        std::string word(pickLength(random), 'a');
        for (char& byte : word) {
            byte = bytes[pickByte(random)];
        }
        pool.push_back(std::move(word));
    }
    pool.push_back(std::string(longest, '\xff'));
    std::uniform_int_distribution<std::size_t> pickWord(0, pool.size() - 1);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < count; ++i) {
        words.push_back(pool[pickWord(random)]);
    }
    return words;
}

TEST(WordPartition, ByLeadingBytesPiecesOfShortWordsComeInByteOrder)
{
    // A piece whose words are none longer than shortKeyed is sorted, and
    // hands its words on in byte order, each once, with the tags of its
    // additions combined in the order they came; one word of a byte more
    // sends its piece through the table, which hands on the same words.
    // One piece, and pieces drawn from a sample.
    constexpr std::size_t keyed = Partition::shortKeyed;
    for (const std::size_t longest : {keyed, keyed + 1}) {
        for (const auto& [bits, count] :
             {std::pair{0U, std::size_t{5000}}, std::pair{3U, 2 * sampleRecords}}) {
            Ordered<support::WordHash> words(bits, byLeadingBytes, support::WordHash(longest));
            const OrderedTags expected =
                addInOrder(words, shortWordsUpTo(longest, count, static_cast<std::uint32_t>(bits)));
            ASSERT_TRUE(words.inByteOrder());
            std::vector<std::vector<std::string>> pieces(words.pieces());
            std::vector<std::vector<std::string>> open(1);
            OrderedTags got;
            words.takePiecesOnThreads(
                0,
                [&](unsigned me, std::string_view word, const LatestAndCount::Tag& tag) {
                    open[me].emplace_back(word);
                    EXPECT_TRUE(got.emplace(std::string(word), tag).second) << "twice: " << word;
                },
                [&](unsigned me, std::size_t piece, const auto& /*memory*/) {
                    pieces[piece] = std::move(open[me]);
                    open[me].clear();
                },
                [] {});
            EXPECT_EQ(got, expected) << longest << " bytes, " << bits << " bits";
            if (longest == keyed) {
                for (const std::vector<std::string>& piece : pieces) {
                    EXPECT_TRUE(std::is_sorted(piece.begin(), piece.end())) << bits << " bits";
                }
            }
        }
    }
}

TEST(WordPartition, TheFrontTableStaysWhereItPays)
{
    // The trial's distinct words, the first `hits` of them each added
    // twice in a row, which the front table takes in: at least one word of
    // frontWorth so taken keeps it, and a later word added many times
    // then stays one record; one hit fewer, and each time is a record.
    // Pieces by hash and by leading bytes (whose trial is their sample).
    constexpr std::size_t worth = Partition::frontWorth;
    const std::size_t keeps = (sampleRecords + worth - 2) / (worth - 1);
    for (const auto& [order, hits] :
         {std::pair{support::PieceOrder::byHash, keeps},
          std::pair{support::PieceOrder::byHash, keeps - 1}, std::pair{byLeadingBytes, keeps},
          std::pair{byLeadingBytes, keeps - 1}}) {
        Partition words(3, order);
        std::vector<std::pair<std::string, std::uint8_t>> added;
        for (std::size_t i = 0; i < sampleRecords; ++i) {
            const std::string word = numbered(i);
            added.emplace_back(word, 1);
            if (i < hits) {
                added.emplace_back(word, 2);
            }
        }
        for (int i = 0; i < 100; ++i) {
            added.emplace_back("again", i == 0 ? 1 : 2);
        }
        const Tagged expected = addAll(words, added);
        EXPECT_EQ(words.records(), sampleRecords + (hits == keeps ? 1 : 100)) << hits;
        EXPECT_EQ(together(takenOnThreads(words, 1)), expected) << hits;
    }
}

TEST(WordPartition, OnThreadsTagsCombineInTheOrderTheyWereAdded)
{
    // By hash and by leading bytes, with a sample spread again before the
    // rest: the latest position must still win.
    for (const support::PieceOrder order : {support::PieceOrder::byHash, byLeadingBytes}) {
        for (const unsigned helpers : {0U, 3U}) {
            Ordered<support::WordHash> words(3, order, support::WordHash(helpers));
            const auto added = wordsOf(randomWords(4 * sampleRecords, 6, "", helpers + 21));
            const OrderedTags expected = addInOrder(words, added);
            ASSERT_GT(words.records(), sampleRecords);
            OrderedTags got;
            std::vector<OrderedTags> open(std::size_t{helpers} + 1);
            words.takePiecesOnThreads(
                helpers,
                [&](unsigned me, std::string_view word, const LatestAndCount::Tag& tag) {
                    open[me].emplace(std::string(word), tag);
                },
                [](unsigned /*me*/, std::size_t /*piece*/, const auto& /*memory*/) {}, [] {});
            for (const OrderedTags& piece : open) {
                got.insert(piece.begin(), piece.end());
            }
            EXPECT_EQ(got, expected) << helpers << " helpers";
        }
    }
}

TEST(WordPartition, TablesOnEachSideOfTheFetchedSize)
{
    // One piece of records whose table is just below fetchedSlots, and
    // just at it, where the records probe in batches: half of them words
    // met once, then repeats of those words, each a record where the front
    // table no longer holds it, until the records are as many as wanted.
    for (const std::size_t records :
         {Partition::fetchedSlots / 4, Partition::fetchedSlots / 4 + 1}) {
        Partition words(0, support::WordHash(records));
        Tagged expected;
        const std::size_t half = records / 2;
        ASSERT_GT(half, 0U);
        for (std::size_t i = 0; i < half; ++i) {
            words.add(numbered(i), 1);
            expected[numbered(i)] = 1;
        }
        for (std::size_t i = 0; words.records() < records; ++i) {
            words.add(numbered((i * 7) % half), 2);
            expected[numbered((i * 7) % half)] = 3;
        }
        EXPECT_EQ(taken(words), expected) << records;
    }
}

// `count` words drawn from `vocabulary` of them (from `first` on, each
// numbered), so that a front table smaller than the vocabulary misses
// many of their repeats: of `length` bytes, or where `spread` is not 0, up
// to `spread - 1` more by their number, so that records of a piece
// compacted move to blocks where a shorter one stood.
std::vector<std::string> drawnWords(std::size_t count, std::size_t first, std::size_t vocabulary,
                                    std::size_t length, std::uint32_t seed, std::size_t spread = 0)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(first, first + vocabulary - 1);
    std::vector<std::string> words;
    words.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t number = pick(random);
        std::string word = numbered(number);
        word.resize(length + (spread == 0 ? 0 : number % spread), 'x');
        words.push_back(std::move(word));
    }
    return words;
}

TEST(WordPartition, PiecesOfLongRepeatsAreCompactedAndTheirTagsStayInOrder)
{
    // More distinct words than the front table's slots: most repeats are
    // records, and a piece of records of compactLength bytes or more
    // (the tag, the length and the word) is compacted to its distinct
    // ones as it grows, while the front table still takes in the repeats
    // of its moved records; one byte shorter, none is. Either way the
    // pieces' memory goes back, since spare blocks cut from regions must
    // serve as well as blocks of their own.
    constexpr std::size_t vocabulary = 20000;
    constexpr std::size_t header = sizeof(LatestAndCount::Tag) + 1;
    static_assert(Partition::frontSlots < vocabulary, "the front table misses repeats");
    using support::PieceRelease;
    for (const PieceRelease release : {PieceRelease::eachPiece, PieceRelease::together}) {
        SCOPED_TRACE(release == PieceRelease::together ? "together" : "each piece");
        for (const std::size_t record : {Partition::compactLength - 1, Partition::compactLength}) {
            Ordered<support::WordHash> words(1, support::PieceOrder::byHash,
                                             support::WordHash(record), release);
            const auto added = drawnWords(200000, 0, vocabulary, record - header, 3);
            const OrderedTags expected = addInOrder(words, added);
            if (record < Partition::compactLength) {
                EXPECT_GT(words.records(), 5 * vocabulary) << record;
            } else {
                EXPECT_LT(words.records(), 2 * vocabulary) << record;
            }
            EXPECT_EQ(takenInOrder(words), expected) << record;
        }
    }
}

TEST(WordPartition, CompactingStopsAtAPieceOfFewRepeats)
{
    // The trial's repeats make compacting start; then either only new
    // words, enough that a piece of them alone is compacted and loses
    // nothing, or a new word among three repeats, of which a piece loses
    // more than compactWorth asks; then repeats alone, which stay records
    // where compacting stopped. Words of 70 to 130 bytes.
    constexpr std::size_t vocabulary = 20000;
    constexpr std::size_t length = 70;
    constexpr std::size_t spread = 61;
    static_assert(length + 2 >= Partition::compactLength, "records long enough to compact");
    for (const std::size_t repeatsPerNew : {0U, 3U}) {
        Partition words(1, support::WordHash(7));
        std::vector<std::pair<std::string, std::uint8_t>> added;
        for (std::string& word : drawnWords(100000, 0, vocabulary, length, 1, spread)) {
            added.emplace_back(std::move(word), 1);
        }
        const std::size_t newWords = repeatsPerNew == 0 ? 4 * vocabulary : vocabulary;
        const std::size_t firstNew = vocabulary; // numbered past every repeated word
        const auto fresh = drawnWords(newWords, firstNew, newWords, length, 2, spread);
        const auto repeats = drawnWords(repeatsPerNew * newWords, 0, vocabulary, length, 3, spread);
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            added.emplace_back(fresh[i], 2);
            for (std::size_t more = 0; more < repeatsPerNew; ++more) {
                added.emplace_back(repeats[repeatsPerNew * i + more], 2);
            }
        }
        for (std::string& word : drawnWords(200000, 0, vocabulary, length, 4, spread)) {
            added.emplace_back(std::move(word), 4);
        }
        const Tagged expected = addAll(words, added);
        if (repeatsPerNew == 0) {
            EXPECT_GT(words.records(), 6 * vocabulary);
        } else {
            EXPECT_LT(words.records(), 5 * vocabulary);
        }
        EXPECT_EQ(taken(words), expected) << repeatsPerNew;
    }
}

} // namespace
