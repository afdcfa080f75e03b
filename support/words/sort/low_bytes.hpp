// The word sort's LSD passes: a group of keys whose upper bytes are alike,
// with the word numbers beside them, sorted on the rest of the bytes in one
// go, through buffers and counts kept from one group to the next.
//
//     group:   keys | k | k | k |   ids | id | id | id |
//     passes:  group ──digit 0──► buffers ──digit 1──► group ... (radix.hpp)
//
//     digits        passes for 8 bytes   when
//     11 bits       6                    the default
//     bytes         8                    the plain form (WordSortTricks)
//
// A least-significant-digit radix sort, where a digit alike in every key
// costs no pass. Measured with the sort: bench/micro/words.cpp,
// sort/distinct (byte-digits beside sortedByWord).
#pragma once

#include "support/radix.hpp"
#include "support/words/id.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace support::detail {

class LowBytePasses {
  public:
    // Sorts `keys`, and `ids` (as many) with them, on the key's bytes
    // `shift` / 8 down to 0 (the bytes above are alike in the group).
    void sort(std::span<std::uint64_t> keys, std::span<WordId> ids, int shift, bool wideDigits)
    {
        if (!counts_) {
            counts_ = std::make_unique_for_overwrite<DigitCounts>();
        }
        if (wideDigits) {
            sort(keys, ids, shift, std::span(counts_->wide));
        } else {
            sort(keys, ids, shift, std::span(counts_->bytes));
        }
    }

  private:
    template <std::size_t Buckets, std::size_t Digits>
    void sort(std::span<std::uint64_t> keys, std::span<WordId> ids, int shift,
              std::span<std::array<std::uint32_t, Buckets>, Digits> all)
    {
        const std::size_t count = keys.size();
        const auto bits = static_cast<unsigned>(shift) + 8;
        // The bits above `bits` are alike in the group, so a top digit that
        // takes some of them in sorts as well as one that does not.
        const auto counts = all.first(radix::digitsFor<std::countr_zero(Buckets)>(bits));
        std::fill(counts.begin(), counts.end(), std::array<std::uint32_t, Buckets>{});
        // All the digits, the common case, with a loop the compiler unrolls.
        for (std::size_t i = 0; i < count; ++i) {
            if (counts.size() == all.size()) {
                radix::countDigits(all, keys[i]);
            } else {
                radix::countDigits(counts, keys[i]);
            }
        }
        keyBuffer_.resize(std::max(keyBuffer_.size(), count));
        idBuffer_.resize(std::max(idBuffer_.size(), count));
        const Side group{keys.data(), ids.data()};
        const Side sorted = radix::sortByDigits(
            counts, count, group, Side{keyBuffer_.data(), idBuffer_.data()},
            [](Side side, std::size_t i) { return side.keys[i]; },
            [](Side from, std::size_t i, Side to, std::uint32_t at) {
                to.keys[at] = from.keys[i];
                to.ids[at] = from.ids[i];
            });
        if (sorted.keys != group.keys) {
            std::copy_n(sorted.keys, count, group.keys);
            std::copy_n(sorted.ids, count, group.ids);
        }
    }

    // The two sides of the passes: a group's keys and ids, and the buffers.
    struct Side {
        std::uint64_t* keys;
        WordId* ids;
    };

    std::vector<std::uint64_t> keyBuffer_;
    std::vector<WordId> idBuffer_;
    // The counts of each digit of a key; kept here to be cleared only as
    // far as a group needs, and only by a group: 56 kB cleared for every
    // sort, most of which have no group large enough to count, would cost
    // more than sorting a few words. On the heap, made by the first group
    // that counts: a sorter lives on its thread's stack, which may be as
    // small as 64 kB (threads.hpp).
    struct DigitCounts {
        std::array<radix::Counts<std::uint32_t>, radix::digitsFor(64)> wide;
        std::array<radix::Counts<std::uint32_t, 8>, radix::digitsFor<8>(64)> bytes;
    };
    std::unique_ptr<DigitCounts> counts_;
};

static_assert(sizeof(LowBytePasses) <= 64, "the passes keep their counts on the heap");

} // namespace support::detail
