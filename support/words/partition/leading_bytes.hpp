// Pieces by leading bytes: ranges of the words' first two bytes, in byte
// order, so that each piece can be sorted on its own, in cache and on a
// thread of its own, and the sorted pieces laid end to end are the sorted
// whole (range partitioning, its splitters drawn from a sample, as sample
// sort draws them). The partition holds its first Tuning::sampleRecords
// records in its first piece, then draws the ranges from them here and
// spreads them again.
//
//     sample: prefix counts ──► 2^16 prefixes, each to one piece, in order,
//             the pieces' shares of the sample about equal
//
//     the sample                                     the pieces
//       pieceBytes of its words hold > pieceRecords    doubled, once each time they
//                                                      would, to mostDoubledBits at most
//       one piece takes > crowdedShare times a         by hash after all: a prefix
//       piece's share (as first sized)                 cannot be split
//       otherwise                                      by leading bytes
//
// API: prefixOf(word); LeadingBytesSample: add(word) each word of the
// sample, morePieceBits(bits) the doubling, ranges(pieces, piecesAsSized)
// the piece of each prefix, or none where the sample crowds a piece.
//
// A piece is crowded by the share of a piece as first sized, not as
// doubled: the same records at most, so that short words keep their
// ranges. (bench/micro/partition.cpp: pieces/*/leading-bytes,
// pieces/short-words/*/leading-bytes, in-one-list/*)
#pragma once

#include "support/words/partition/tuning.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace support::partition {

static_assert(Tuning::prefixes == std::size_t{1} << 16U, "a prefix is a word's first two bytes");
static_assert((std::size_t{1} << Tuning::mostPieceBits) - 1 <=
                  std::numeric_limits<std::uint16_t>::max(),
              "a range names its piece in 16 bits");

// The first two bytes of `word` as one number, a byte past its end as 0:
// a shorter word never has the larger number.
inline std::size_t prefixOf(std::string_view word)
{
    const auto byte = [&](std::size_t at) {
        return at < word.size() ? std::size_t{static_cast<unsigned char>(word[at])} : 0;
    };
    return (byte(0) << 8U) | byte(1);
}

// The sample's words counted by their prefixes.
class LeadingBytesSample {
  public:
    void add(std::string_view word)
    {
        ++counts_[prefixOf(word)];
        ++records_;
        bytes_ += word.size() + 1;
    }

    // The piece bits to add to `bits` where the sample says that
    // pieceBytes of input hold more than pieceRecords of its words.
    [[nodiscard]] unsigned morePieceBits(unsigned bits) const
    {
        if (bytes_ == 0) { // no records: each has a separator at least
            return 0;
        }
        const std::size_t perPiece = Tuning::pieceBytes * records_ / bytes_; // records_ <= sample
        unsigned more = 0;
        while (bits + more < std::min(Tuning::mostPieceBits, Tuning::mostDoubledBits) &&
               perPiece > Tuning::pieceRecords << more) {
            ++more;
        }
        return more;
    }

    // The piece of each prefix, `pieces` of them, each taking about an
    // equal share of the sample; empty where one takes more than
    // crowdedShare times the share of one of `piecesAsSized`.
    [[nodiscard]] std::vector<std::uint16_t> ranges(std::size_t pieces,
                                                    std::size_t piecesAsSized) const
    {
        const std::size_t total = std::max<std::size_t>(1, records_);
        std::vector<std::uint16_t> ranges(Tuning::prefixes);
        std::vector<std::size_t> shares(pieces);
        std::size_t before = 0;
        for (std::size_t prefix = 0; prefix < Tuning::prefixes; ++prefix) {
            const std::size_t piece = std::min(pieces - 1, before * pieces / total);
            ranges[prefix] = static_cast<std::uint16_t>(piece);
            shares[piece] += counts_[prefix];
            before += counts_[prefix];
        }
        if (*std::max_element(shares.begin(), shares.end()) * piecesAsSized >
            Tuning::crowdedShare * total) {
            return {};
        }
        return ranges;
    }

  private:
    std::vector<std::uint32_t> counts_ = std::vector<std::uint32_t>(Tuning::prefixes);
    std::size_t records_ = 0;
    std::size_t bytes_ = 0; // the words' bytes and a separator each
};

} // namespace support::partition
