// The recent pairs of a pair join (pair_join.hpp), so that a pair just like
// one of them is taken back as it is read: the answer depends only on
// which pairs there are, not on how often each comes. A direct-mapped
// cache of pairs, each slot the latest pair that came to it.
//
//     (first hash, second hash) ─► slot: | first hash | second hash | first record | second record
//     |
//
// (bench/micro/pair_join.cpp: join/*)
#pragma once

#include "support/words/detail/bytes.hpp"
#include "support/words/detail/pair_pieces.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace support::detail {

class RecentPairs {
  public:
    // A recent pair: its words' hashes and records.
    struct Slot {
        std::uint64_t firstHash = 0;
        std::uint64_t secondHash = 0;
        const char* first = nullptr;
        const char* second = nullptr;

        // Whether the pair of `first` (its record `firstRecord`) and
        // `second` is the one here.
        [[nodiscard]] bool holds(std::uint64_t firstWordHash, std::uint64_t secondWordHash,
                                 const char* firstRecord, std::string_view secondWord) const
        {
            return first != nullptr && firstHash == firstWordHash && secondHash == secondWordHash &&
                   sameWord(PairRecord::wordIn<PairRecord::secondHeader>(second), secondWord) &&
                   sameWord(PairRecord::wordIn<PairRecord::firstHeader>(first),
                            PairRecord::wordIn<PairRecord::firstHeader>(firstRecord));
        }
    };

    static_assert(sizeof(Slot) == 32, "two slots a cache line");

    // `slots`: a power of two.
    explicit RecentPairs(std::size_t slots) : slots_(slots)
    {
    }

    // The slot of a pair: both hashes, unevenly, so that the pairs (a, b)
    // and (b, a) and every pair of a word with itself do not all meet in
    // one slot.
    Slot& of(std::uint64_t first, std::uint64_t second)
    {
        return slots_[static_cast<std::size_t>((first * 31U + second) >> 32U) &
                      (slots_.size() - 1)];
    }

    // No pair recent: their records are about to go.
    void clear()
    {
        std::fill(slots_.begin(), slots_.end(), Slot{});
    }

  private:
    std::vector<Slot> slots_;
};

} // namespace support::detail
