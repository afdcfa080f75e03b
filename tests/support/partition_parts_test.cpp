// The word partition's parts on their own, at the limits that decide what
// they do: a short key's two loads and its byte order (short_keys.hpp),
// when a piece is due for compacting (compaction.hpp), and when a sample's
// short words double the pieces (leading_bytes.hpp). The partition's own
// tests (partition_test.cpp) run them all together.

#include "support/words/partition.hpp"
#include "support/words/partition/compaction.hpp"
#include "support/words/partition/leading_bytes.hpp"
#include "support/words/partition/records.hpp"
#include "support/words/partition/short_keys.hpp"
#include "support/words/partition/tuning.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using support::partition::Tuning;
using Keys = support::partition::ShortKeys<support::OredTags>;

// Every word of up to `longest` bytes over a zero byte, 'a' and a byte of
// 255: words that differ only in zero bytes past a shorter one's end, and
// in every byte that the key's loads might overlap or leave out.
std::vector<std::string> everyWordUpTo(std::size_t longest)
{
    static constexpr std::array<char, 3> bytes = {'\0', 'a', '\xff'};
    std::vector<std::string> words = {""};
    for (std::size_t at = 0; at < words.size(); ++at) {
        if (words[at].size() < longest) {
            for (const char byte : bytes) {
                words.push_back(words[at] + byte);
            }
        }
    }
    return words;
}

TEST(PartitionShortKeys, EachWordComesBackAndKeysCompareAsTheWordsDo)
{
    // Lengths 0 to shortKeyed: up to 3 bytes one at a time, from 4 in two
    // loads that overlap.
    const std::vector<std::string> words = everyWordUpTo(Tuning::shortKeyed);
    std::vector<std::uint64_t> keys;
    keys.reserve(words.size());
    std::array<char, 16> bytes{};
    for (const std::string& word : words) {
        keys.push_back(Keys::keyOf(word));
        EXPECT_EQ(Keys::wordOf(keys.back(), bytes), word) << word.size() << " bytes";
    }
    for (std::size_t a = 0; a < words.size(); ++a) {
        for (std::size_t b = 0; b < words.size(); ++b) {
            const bool before = std::string_view(words[a]) < std::string_view(words[b]);
            if (before != (keys[a] < keys[b])) {
                ADD_FAILURE() << words[a].size() << " bytes against " << words[b].size();
                return;
            }
        }
    }
}

// A piece whose blocks hold `bytes` bytes of `records` records, of which
// `kept` records of `keptBytes` bytes it was last compacted to.
support::partition::Piece pieceOf(std::size_t bytes, std::size_t records, std::size_t kept = 0,
                                  std::size_t keptBytes = 0)
{
    support::partition::Piece piece;
    for (std::size_t left = bytes; left > 0;) {
        const std::size_t part = left < Tuning::blockSize ? left : Tuning::blockSize;
        piece.blocks.room(part);
        left -= part;
    }
    piece.records = records;
    piece.kept = kept;
    piece.keptBytes = keptBytes;
    return piece;
}

TEST(PartitionCompaction, DueOnEachSideOfTheBytesAndTheLengthItTakes)
{
    using support::partition::dueForCompacting;
    constexpr std::size_t from = Tuning::compactFrom;
    constexpr std::size_t length = Tuning::compactLength;
    // compactFrom bytes taken in since the piece was last compacted, not
    // one fewer.
    EXPECT_FALSE(dueForCompacting(pieceOf(from - 1, 1)));
    EXPECT_TRUE(dueForCompacting(pieceOf(from, 1)));
    // Records of compactLength bytes on average, not one record more.
    EXPECT_TRUE(dueForCompacting(pieceOf(from, from / length)));
    EXPECT_FALSE(dueForCompacting(pieceOf(from, from / length + 1)));
    // Past what it was compacted to, as many bytes again, not one fewer;
    // only the records since count towards the average.
    constexpr std::size_t kept = 4 * from;
    EXPECT_FALSE(dueForCompacting(pieceOf(2 * kept - 1, 2 * (kept / length), kept / length, kept)));
    EXPECT_TRUE(dueForCompacting(pieceOf(2 * kept, 2 * (kept / length), kept / length, kept)));
    EXPECT_FALSE(dueForCompacting(pieceOf(2 * kept, 2 * (kept / length) + 1, kept / length, kept)));
}

// A sample of `records` words of `length` bytes each.
support::partition::LeadingBytesSample sampleOf(std::size_t records, std::size_t length)
{
    support::partition::LeadingBytesSample sample;
    const std::string word(length, 'w');
    for (std::size_t i = 0; i < records; ++i) {
        sample.add(word);
    }
    return sample;
}

TEST(PartitionLeadingBytes, ShortWordsDoubleThePiecesOnEachSideOfTheRecordsAPieceAimsAt)
{
    // pieceBytes of input hold pieceRecords words of 7 bytes and a
    // separator: the pieces stay. Words of 3 bytes hold twice as many,
    // which is not more than twice: one doubling; of 2 bytes, more than
    // twice and not more than four times: two.
    static_assert(Tuning::pieceBytes == 8 * Tuning::pieceRecords);
    constexpr std::size_t records = 1000;
    EXPECT_EQ(sampleOf(records, 7).morePieceBits(3), 0U);
    EXPECT_EQ(sampleOf(records, 6).morePieceBits(3), 1U);
    EXPECT_EQ(sampleOf(records, 3).morePieceBits(3), 1U);
    EXPECT_EQ(sampleOf(records, 2).morePieceBits(3), 2U);
    // Never past mostDoubledBits, and none at all from there on.
    constexpr unsigned most = Tuning::mostDoubledBits;
    EXPECT_EQ(sampleOf(records, 0).morePieceBits(most - 1), 1U);
    EXPECT_EQ(sampleOf(records, 0).morePieceBits(most), 0U);
    EXPECT_EQ(sampleOf(records, 0).morePieceBits(Tuning::mostPieceBits), 0U);
    // An empty sample doubles nothing.
    EXPECT_EQ(sampleOf(0, 0).morePieceBits(0), 0U);
}

TEST(PartitionLeadingBytes, RangesStandInByteOrderAndACrowdedPieceHasNone)
{
    // Eight pieces: one may take half of the sample, as crowdedShare
    // allows, not one record more. The crowded prefix "zz" stands above
    // the others, each once, which fill the pieces before its own.
    static_assert(Tuning::crowdedShare == 4, "half of the sample of eight pieces");
    for (const std::size_t crowd : {std::size_t{500}, std::size_t{501}}) {
        support::partition::LeadingBytesSample sample;
        for (std::size_t i = 0; i < crowd; ++i) {
            sample.add("zz");
        }
        for (std::size_t i = crowd; i < 1000; ++i) {
            const std::array<char, 2> word = {static_cast<char>('a' + i % 25),
                                              static_cast<char>('a' + i / 25 % 25)};
            sample.add(std::string_view(word.data(), word.size()));
        }
        const std::vector<std::uint16_t> ranges = sample.ranges(8, 8);
        if (crowd > 500) {
            EXPECT_TRUE(ranges.empty()) << crowd;
            continue;
        }
        ASSERT_EQ(ranges.size(), Tuning::prefixes) << crowd;
        for (std::size_t prefix = 1; prefix < ranges.size(); ++prefix) {
            ASSERT_LE(ranges[prefix - 1], ranges[prefix]) << prefix;
        }
        EXPECT_EQ(ranges[support::partition::prefixOf("zz")], 4U);
        EXPECT_EQ(ranges[support::partition::prefixOf("a")], 0U);
    }
}

} // namespace
