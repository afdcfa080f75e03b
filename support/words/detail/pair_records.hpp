// The records of a pair join's pieces (pair_join.hpp) written as the pairs
// are read: each into its piece's list, in blocks cut from two sets of
// regions, the first words' and the second words', whose fresh pages a
// helper makes ready ahead of the reading thread's writes and gives back
// once the join is done with them (pages made ready ahead, a prefetch of
// pages rather than of lines).
//
//     put<firstHeader>  ─► list.room ─► firsts:  | pair 4 | tag 4 | len | bytes |
//     put<secondHeader> ─► list.room ─► seconds: | pair 4 | len | bytes |
//                                         └─ pages made ready by PagesAhead
//
//     way             taken where                  plain form
//     pages ahead     readyAhead (the join's)      the reading thread's own
//                                                  writes (the benchmarks')
//
// The second words go back first, while step 2 still reads the firsts.
// (bench/micro/pair_join.cpp: join/*)
#pragma once

#include "support/memory/pages_ahead.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/detail/pair_pieces.hpp"
#include "support/words/packed.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace support::detail {

class PairRecords {
  public:
    // blockSize: the blocks a list of records takes from the regions
    // (memory/blocks.hpp); only the pages written of one cost memory.
    static constexpr std::size_t blockSize = std::size_t{1} << 16U;
    static_assert(PairRecord::pairBytes == sizeof(std::uint32_t),
                  "a record names its pair in 32 bits");

    explicit PairRecords(bool readyAhead)
        : firsts_(readyAhead ? &pagesAhead_ : nullptr),
          seconds_(readyAhead ? &pagesAhead_ : nullptr)
    {
    }

    // A record of `word`, of hash `hash`, for pair `pair`, at the end of
    // `list`.
    template <std::size_t header>
    char* put(PairRecordList& list, std::string_view word, std::uint32_t pair, std::uint64_t hash)
    {
        char* const record = list.room(header == PairRecord::firstHeader ? firsts_ : seconds_,
                                       PairRecord::recordSize<header>(word.size()), blockSize);
        store(record, pair);
        if constexpr (header == PairRecord::firstHeader) {
            store(record + PairRecord::pairBytes, static_cast<std::uint32_t>(hash));
        }
        packed::put(record + header, word);
        return record;
    }

    // No more pages made ready: no more records are written.
    void stopAhead()
    {
        pagesAhead_.stop();
    }

    // The second words' records given back, on the helper.
    void giveBackSeconds()
    {
        seconds_.giveBack();
    }

    // The first words' records given back, on the helper.
    void giveBackFirsts()
    {
        firsts_.giveBack();
    }

  private:
    // pagesAhead_ stops, giving back what it has not, before the regions
    // go.
    RegionsAhead firsts_;
    RegionsAhead seconds_;
    PagesAhead pagesAhead_;
};

} // namespace support::detail
