// Words each at a position of its own, added in any order and handed back
// latest position first, without a trip to memory for each word: the
// positions are cut into bands of cache size, each word is copied into the
// band of its position as it comes (sequential writes to a few thousand
// places, as radix partitioning does it), and each band is then put in
// order in a direct array of its positions, which fits the cache.
//
//     add(position, word) ──band of the position──► band b: | block | block | ...
//                                                     block: | position | len | bytes | ...
//
//     takeLatestFirst: band by band, latest first, the band's records into
//       slots[latest - position], walked from the start ──► take(word)
//       then the band's blocks given back
//
// The positions need not be dense: an empty band costs nothing, and a band
// of few words is one walk over a cache-sized array. This is how
// recent-users puts each distinct word at its last occurrence, the words
// coming from the word pieces (partition.hpp) in the order of their hash.
#pragma once

#include "support/words/detail/blocks.hpp"
#include "support/words/packed.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace support {

class PositionedWords {
  public:
    using Position = std::uint32_t;

    // Tuning. leastBandBits: a band of 2^14 positions has a direct array of
    // 128 kB, and at most that many words. mostBands: bands written at once,
    // whose open blocks then take a few megabytes; beyond 2^26 positions the
    // bands grow instead. (bench/micro/positioned.cpp: positioned/*)
    static constexpr unsigned leastBandBits = 14;
    static constexpr unsigned mostBandsBits = 12;

    // The bits of a band's positions, for positions below `positions`.
    static unsigned bandBitsFor(std::size_t positions)
    {
        const auto bits = unsigned(std::bit_width(positions > 1 ? positions - 1 : 0));
        return std::max(leastBandBits, bits > mostBandsBits ? bits - mostBandsBits : 0U);
    }

    // Room for words at positions below `positions`, at most 2^32.
    explicit PositionedWords(std::size_t positions)
        : positions_(positions), bandBits_(bandBitsFor(positions)),
          bands_(positions == 0 ? 0 : ((positions - 1) >> bandBits_) + 1)
    {
    }

    // Adds `word` at `position`, below the bound and taken by no other
    // word; `word` need not outlive the call.
    void add(Position position, std::string_view word)
    {
        const std::size_t back = positions_ - 1 - position;
        char* const record =
            bands_[back >> bandBits_].room(sizeof(Position) + packed::sizeFor(word.size()));
        std::memcpy(record, &position, sizeof(Position));
        packed::put(record + sizeof(Position), word);
    }

    // `take(word)` for each word added, the latest position first. Each
    // band's memory is given back once it is taken; the views last until
    // `take` returns. Nothing is held afterwards.
    template <class Take>
    void takeLatestFirst(Take take)
    {
        const std::size_t width = std::size_t{1} << bandBits_;
        std::vector<const char*> slots(std::min(width, positions_), nullptr);
        for (std::size_t band = 0; band < bands_.size(); ++band) {
            if (bands_[band].blocks().empty()) {
                continue;
            }
            // The band's positions run down from `latest`; a slot's index
            // is how far below it a record's position stands.
            const std::size_t latest = positions_ - 1 - band * width;
            std::size_t used = 0;
            for (const detail::Block& block : bands_[band].blocks()) {
                for (const char* record = block.begin(); record != block.end();) {
                    Position position = 0;
                    std::memcpy(&position, record, sizeof(Position));
                    const std::size_t at = latest - position;
                    slots[at] = record;
                    used = std::max(used, at + 1);
                    record += sizeof(Position) + packed::sizeFor(wordAt(record).size());
                }
            }
            for (std::size_t at = 0; at < used; ++at) {
                if (slots[at] != nullptr) {
                    take(wordAt(slots[at]));
                    slots[at] = nullptr;
                }
            }
            bands_[band] = detail::BlockList{}; // its blocks go back to the system
        }
        bands_.clear();
    }

  private:
    static std::string_view wordAt(const char* record)
    {
        return packed::wordAt(record + sizeof(Position));
    }

    std::size_t positions_;
    unsigned bandBits_;
    std::vector<detail::BlockList> bands_;
};

} // namespace support
