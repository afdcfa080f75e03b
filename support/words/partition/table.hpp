// A piece's distinct records: each record of a piece found among those
// before it in a table that fits a core's own cache, its tag combined into
// the first record of its word, or made that first (hash aggregation by
// open addressing with linear probing, one piece at a time).
//
//     records ──► slots: | check 32 | index+1 32 | ... ──► distinct: | record | record | ...
//                 a slot: 32 bits of the word's hash and which distinct record it is
//
//     the table, by its slots       the walk
//       < Tuning::fetchedSlots      each record probed as it comes
//       >= Tuning::fetchedSlots     in batches of lookAhead: the hashes first, each
//                                   slot fetched as soon as its hash is known, then
//                                   the probes, which then seldom wait for memory
//
// API: DistinctRecords<Tags>: start(records) for a piece of that many,
// takeIn(record, check) one record, findIn(piece, hash) every record of a
// piece, checkOf(hash, word) the 32 bits of a word's hash that a slot
// keeps, distinct(): the first record of each word, in the order they were
// added. Kept from piece to piece, so that its memory is made once.
//
// A record's tag is combined into its word's first, so the later tag
// always comes later. (bench/micro/partition.cpp: pieces/*)
#pragma once

#include "support/words/detail/bytes.hpp"
#include "support/words/partition/records.hpp"
#include "support/words/partition/tuning.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace support::partition {

template <class Tags>
class DistinctRecords {
  public:
    // An empty table for a piece of `records` records, at most half full.
    void start(std::size_t records)
    {
        slots_.assign(slotsFor(records), Slot{});
        distinct_.clear();
    }

    // Finds the word of `record`, 32 bits of whose hash are `check`, among
    // the distinct records so far, its tag combined into the first record
    // of it, or makes `record` that first.
    void takeIn(char* record, std::uint32_t check)
    {
        const std::string_view word = Records<Tags>::wordIn(record);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = check & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.index == 0) {
                distinct_.push_back(record);
                slot = {check, static_cast<std::uint32_t>(distinct_.size())};
                return;
            }
            if (slot.check == check) {
                char* const first = distinct_[slot.index - 1];
                if (detail::sameWord(Records<Tags>::wordIn(first), word)) {
                    Records<Tags>::combineInto(first, Records<Tags>::tagOf(record));
                    return;
                }
            }
        }
    }

    // start() and takeIn() for each record of `piece`, each checked by
    // checkOf(hash, word). One walk for every caller of a hash, so that
    // the compiler keeps it out of line, as one function.
    template <class Hash>
    void findIn(const Piece& piece, const Hash& hash)
    {
        start(piece.records);
        if (slots_.size() < Tuning::fetchedSlots) {
            Records<Tags>::forEach(piece, [&](char* record, std::string_view word) {
                takeIn(record, checkOf(hash, word));
            });
        } else {
            takeInBatches(piece, hash);
        }
    }

    // The 32 bits of the word's hash that a slot keeps.
    template <class Hash>
    static std::uint32_t checkOf(const Hash& hash, std::string_view word)
    {
        return static_cast<std::uint32_t>(hash(word));
    }

    // The first record of each word taken in, in the order they came.
    [[nodiscard]] const std::vector<char*>& distinct() const
    {
        return distinct_;
    }

  private:
    struct Slot {
        std::uint32_t check = 0; // 32 bits of the word's hash
        std::uint32_t index = 0; // into the distinct records, plus one; 0: empty
    };
    static_assert(sizeof(Slot) == 8, "a slot is 8 bytes, eight to a cache line");

    static std::size_t slotsFor(std::size_t records)
    {
        return std::bit_ceil(std::max<std::size_t>(16, 2 * records));
    }

    // findIn's walk for a table larger than a core's own cache, in
    // batches: the batch's hashes first, each slot fetched into the cache
    // as soon as its hash is known, then the probes.
    template <class Hash>
    void takeInBatches(const Piece& piece, const Hash& hash)
    {
        const std::size_t mask = slots_.size() - 1;
        // Two arrays rather than one of pairs, whose stores and loads
        // of different widths stalled each probe (perf annotate).
        std::array<char*, Tuning::lookAhead> records{};
        std::array<std::uint32_t, Tuning::lookAhead> checks{};
        std::size_t pending = 0;
        const auto probeAll = [&] {
            for (std::size_t i = 0; i < pending; ++i) {
                takeIn(records[i], checks[i]);
            }
            pending = 0;
        };
        Records<Tags>::forEach(piece, [&](auto* record, std::string_view word) {
            const std::uint32_t check = checkOf(hash, word);
            __builtin_prefetch(&slots_[check & mask]);
            records[pending] = record;
            checks[pending] = check;
            if (++pending == Tuning::lookAhead) {
                probeAll();
            }
        });
        probeAll();
    }

    std::vector<Slot> slots_;
    std::vector<char*> distinct_;
};

} // namespace support::partition
