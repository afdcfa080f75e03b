// The kept words of word pieces as lines in byte order against std::map
// and std::sort: pieces of either order, one piece, pieces that crowd and go
// by hash after all, pieces of short words, and lines over the records that
// cross their blocks.

#include "support/words/hash.hpp"
#include "support/words/ordered.hpp"
#include "support/words/partition.hpp"
#include "support/words/word_lines.hpp"
#include "tests/support/random_words.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testwords::randomWords;

constexpr std::size_t longest = support::OrderedWords::longestKeyed;

TEST(WordLines, LinesInByteOrderFromPiecesOfEitherOrder)
{
    // One piece; pieces by hash, sorted together, on this thread alone or
    // with helpers; pieces by leading bytes past the sample, each sorted on
    // its own, on helper threads; and pieces by leading bytes that crowd
    // (long words that share 60 bytes), which go by hash after all. Only
    // the words kept come.
    using Partition = support::WordPartition;
    struct Case {
        unsigned bits;
        support::PieceOrder order;
        std::size_t words;
        std::string prefix;
        bool inByteOrder;
        std::size_t longestWord = longest + 3;
    };
    const std::size_t many = 3 * Partition::sampleRecords;
    const std::string p60(60, 'p');
    for (const auto& [bits, order, count, prefix, inByteOrder, longestWord] : {
             Case{0, support::PieceOrder::byLeadingBytes, 3000, "", true},
             Case{3, support::PieceOrder::byHash, 3000, "", false},
             Case{3, support::PieceOrder::byHash, many, "", false},
             Case{Partition::mostPieceBits, support::PieceOrder::byLeadingBytes, many, "", true},
             Case{Partition::mostPieceBits, support::PieceOrder::byLeadingBytes, many, p60, false},
             // Pieces of short words, each sorted where it is taken.
             Case{0, support::PieceOrder::byLeadingBytes, 3000, "", true, Partition::shortKeyed},
             Case{Partition::mostPieceBits, support::PieceOrder::byLeadingBytes, many, "", true,
                  Partition::shortKeyed},
         }) {
        Partition pieces(bits, order, support::WordHash(count));
        std::map<std::string, std::uint8_t> tags;
        const std::vector<std::string> words =
            randomWords(count, 2, longestWord, "abcdefghijklmnopqrstuvwxyz", prefix, bits);
        for (std::size_t i = 0; i < words.size(); ++i) {
            const auto tag = static_cast<std::uint8_t>(i % 3 == 0 ? 2 : 1);
            pieces.add(words[i], tag);
            tags[words[i]] |= tag;
        }
        std::size_t expectedCount = 0;
        std::string expected;
        for (const auto& [word, tag] : tags) {
            if (tag != 3) {
                ++expectedCount;
                expected += word + "\n";
            }
        }
        ASSERT_EQ(pieces.inByteOrder(), inByteOrder) << bits << " bits";
        std::size_t gotCount = 0;
        std::string got;
        support::linesInByteOrder(
            pieces, [](std::uint8_t tag) { return tag != 3; },
            [&](std::size_t n) {
                EXPECT_TRUE(got.empty());
                gotCount = n;
            },
            [&](std::string_view lines) { got += lines; });
        EXPECT_EQ(gotCount, expectedCount) << bits << " bits";
        EXPECT_EQ(got, expected) << bits << " bits";
    }
}

TEST(WordLines, LinesOverTheRecordsCrossTheirBlocks)
{
    // Every word distinct and kept, so that the lines take all but a byte
    // of each record; words of about a block and longer than one, whose
    // lines run on from one block into the next.
    constexpr std::size_t block = support::WordPartition::blockSize;
    std::vector<std::string> words = randomWords(3000, 1, 20, "abcdefghijklmnopqrstuvwxyz", "", 9);
    for (const std::size_t length : {block - 3, block - 2, block, block + 1, 3 * block}) {
        for (const std::string& start :
             randomWords(8, 2, 2, "abcdefghijklmnopqrstuvwxyz", "", 10)) {
            words.push_back(start + std::string(length, 'q'));
        }
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    support::WordPartition pieces(3, support::PieceOrder::byLeadingBytes);
    std::string expected;
    for (const std::string& word : words) {
        pieces.add(word, 1);
        expected += word + "\n";
    }
    ASSERT_TRUE(pieces.inByteOrder());
    std::string got;
    support::linesInByteOrder(
        pieces, [](std::uint8_t /*tag*/) { return true; },
        [&](std::size_t n) { EXPECT_EQ(n, words.size()); },
        [&](std::string_view lines) { got += lines; });
    EXPECT_EQ(got, expected);
}

} // namespace
