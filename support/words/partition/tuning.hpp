// The word partition's tuning: every constant that decides how its words
// are spread, held and taken, in one struct, each with why it has its
// value and the benchmark that measures it. BasicWordPartition (partition.hpp)
// derives from it, so that the constants keep their names there
// (WordPartition::pieceBytes); the partition's parts read them from here.
//
//     input ──► front table ──► pieces (blocks of records) ──► taken piece by piece
//               front*            piece*, sample*, prefixes     fetched*, shortKeyed
//                                 compact*
//
// A constant that follows from a format rather than a measurement says
// so. The benchmarks are bench/micro/partition.cpp's groups (pieces/*,
// front/*, in-one-list/*) and bench/run's programs (store-difference,
// recent-users); their figures are in that file's opening comment and in
// bench/RESULTS.md.
#pragma once

#include "support/memory/blocks.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/packed.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace support::partition {

struct Tuning {
    // ---- pieces

    // The bytes of input a piece aims at, so that its records and its
    // table stay in a core's own cache. (pieces/*)
    static constexpr std::size_t pieceBytes = std::size_t{1} << 19U;
    // At most 2^10 pieces, whose open blocks then take a few megabytes.
    // (pieces/*)
    static constexpr unsigned mostPieceBits = 10;
    // The pieces where the input's size cannot be known (a pipe). (pieces/*)
    static constexpr unsigned unknownPieceBits = 8;
    // The blocks a piece's records are kept in, first and full size: the
    // block list's own (memory/blocks.hpp). (pieces/*)
    static constexpr std::size_t blockSize = detail::BlockList::blockSize;
    static constexpr std::size_t firstBlock = detail::BlockList::firstBlock;
    // Not tuned: the most records of one piece, since a table slot names
    // one in 32 bits, and 0 is an empty slot.
    static constexpr std::size_t mostRecords = std::numeric_limits<std::uint32_t>::max() - 1;
    // Not tuned: the word length from which a record's header takes nine
    // bytes, not one (packed.hpp).
    static constexpr std::size_t longLength = packed::longLength;

    // ---- the front table (front.hpp)

    // The front table of one piece, small enough to cost nothing on a
    // small input. (pieces/*: one-piece)
    static constexpr std::size_t smallFrontSlots = 256;
    // The front table's words, 128 kB of slots, within a core's own cache.
    // (pieces/*)
    static constexpr std::size_t frontSlots = 4096;
    // The longest word a slot holds whole, so that its repeat reads no
    // record: two loads of 8 bytes (detail/bytes.hpp). (front/*)
    static constexpr std::size_t frontLongest = detail::shortest16;
    // The slots of a set, newer first, in one cache line. (front/*)
    static constexpr std::size_t frontWays = 2;
    // The front table stays where its trial (the words added until there
    // are sampleRecords records) took in at least one word of this many;
    // a probe that seldom hits costs the reader more than the records it
    // saves. (pieces/distinct/*, where the trial drops it; front/*, where
    // it stays)
    static constexpr std::size_t frontWorth = 16;
    // Not tuned: a slot's size byte for a word longer than frontLongest,
    // and for no word.
    static constexpr std::uint8_t longSize = frontLongest + 1;
    static constexpr std::uint8_t emptySize = 0xFF;

    // ---- pieces by leading bytes (leading_bytes.hpp)

    // The records that decide the ranges, 64 to a piece at most pieces.
    // (pieces/*/leading-bytes, in-one-list/*)
    static constexpr std::size_t sampleRecords = std::size_t{1} << 16U;
    // The most of a piece's share of the sample that one piece may take,
    // or the pieces go by hash: a prefix cannot be split.
    // (in-one-list/long-prefix/*)
    static constexpr std::size_t crowdedShare = 4;
    // The records a piece's pieceBytes of input aim at, words of 7 bytes
    // and a separator; where the sample's are shorter, the pieces double
    // so that no piece's table outgrows a core's own cache.
    // (pieces/short-words/*/leading-bytes)
    static constexpr std::size_t pieceRecords = std::size_t{1} << 16U;
    // The pieces double up to 2^5 at most: beyond, the more open blocks
    // the reader writes to cost more than the smaller tables save.
    // (pieces/short-words/*/leading-bytes)
    static constexpr unsigned mostDoubledBits = 5;
    // Not tuned: the ranges are of the words' first two bytes.
    static constexpr std::size_t prefixes = std::size_t{1} << 16U;

    // ---- taking a piece (table.hpp, short_keys.hpp)

    // Tables of at least this many slots, 256 kB, have their slots
    // fetched lookAhead records ahead of their probes; a smaller table
    // stays in a core's own cache, where the batches cost more than they
    // save. (pieces/*)
    static constexpr std::size_t fetchedSlots = std::size_t{1} << 15U;
    static constexpr std::size_t lookAhead = 16;
    // Pieces by leading bytes whose words are none longer than this, each
    // then one number of 8 bytes with its length, are sorted rather than
    // hashed. (in-one-list/short-words/*, pieces/short-words/*/leading-bytes;
    // store-difference short-words)
    static constexpr std::size_t shortKeyed = 7;

    // ---- compacting a piece (compaction.hpp)

    // The bytes of records a piece takes in before it is compacted, once
    // it needs a block more, so that repeats the front table misses write
    // few fresh pages. (store-difference colliding)
    static constexpr std::size_t compactFrom = std::size_t{1} << 16U;
    // The fewest bytes a record takes on average for its piece to be
    // compacted; on shorter ones, finding the repeats twice costs more
    // than the fresh pages they save. (store-difference colliding)
    static constexpr std::size_t compactLength = 64;
    // Compacting goes on while each piece compacted loses at least one
    // byte of this many it took in since it last was: a piece of words
    // that repeat little stops it for all. (store-difference long-prefix,
    // whose long words seldom repeat)
    static constexpr std::size_t compactWorth = 4;
};

static_assert(std::has_single_bit(Tuning::frontSlots) &&
                  std::has_single_bit(Tuning::smallFrontSlots),
              "the front table is a power of two");
static_assert(Tuning::frontSlots % Tuning::frontWays == 0 &&
                  Tuning::smallFrontSlots % Tuning::frontWays == 0,
              "the front table is whole sets");
static_assert(Tuning::frontLongest < Tuning::longSize && Tuning::longSize < Tuning::emptySize,
              "a slot's size byte tells a short word, a long one and none apart");
static_assert(Tuning::mostDoubledBits <= Tuning::mostPieceBits,
              "the pieces double within their most");
static_assert((std::size_t{1} << Tuning::mostPieceBits) <= Tuning::prefixes,
              "each piece by leading bytes can take a prefix of its own");
static_assert(Tuning::shortKeyed < 8, "a short key holds the word and its length in 8 bytes");

} // namespace support::partition
