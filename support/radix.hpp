// The passes of an LSD radix sort (least significant digit first), shared
// by the integer sort and the word sort's smaller groups.
//
//     keys:    | digit 2 | digit 1 | digit 0 |    11 bits a digit
//     count:   counts[d][v] = keys whose digit d is v, every digit in one pass
//     pass d:  counts[d] -> each bucket's first place (a running sum);
//              each item, in order, to its bucket's next place
//     from ──pass 0──► to ──pass 1──► from ──pass 2──► to
//
// Each pass is stable, so the order of the lower digits holds within a
// bucket, and a straight run over the items instead of a comparison whose
// branch the processor cannot predict. A digit alike in every key moves
// nothing, and costs no pass.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <span>
#include <utility>

namespace support::radix {

// Tuning: 2^11 counters a digit, 8 kB of 32-bit ones, stay in the first
// cache level beside the items streaming through; a 32-bit key takes three
// passes and a 64-bit key six, where bytes (the plain form, digitBits = 8)
// would take four and eight. (bench/micro: integer-sort, sort)
inline constexpr unsigned digitBits = 11;

// The counts of one digit's values, for digits of `Bits` bits.
template <class Count, unsigned Bits = digitBits>
using Counts = std::array<Count, std::size_t{1} << Bits>;

inline constexpr std::size_t bucketCount = std::size_t{1} << digitBits;

// The digits a key of `bits` bits has.
template <unsigned Bits = digitBits>
constexpr unsigned digitsFor(unsigned bits)
{
    return (bits + Bits - 1) / Bits;
}

template <std::size_t Buckets, class Key>
constexpr std::size_t digitOf(Key key, unsigned digit)
{
    static_assert(std::has_single_bit(Buckets), "a digit is a whole number of bits");
    constexpr auto bits = static_cast<unsigned>(std::countr_zero(Buckets));
    return static_cast<std::size_t>((key >> (digit * bits)) & (Buckets - 1));
}

// Adds the digits 0 to counts.size() - 1 of `key` to `counts`. With a span
// of fixed extent the loop is unrolled.
template <class Count, std::size_t Buckets, std::size_t Digits, class Key>
void countDigits(std::span<std::array<Count, Buckets>, Digits> counts, Key key)
{
    for (unsigned digit = 0; digit < counts.size(); ++digit) {
        ++counts[digit][digitOf<Buckets>(key, digit)];
    }
}

// Sorts `count` items by the digits counted in `counts` (countDigits over
// every item), lowest digit first. The items lie on two sides, `from`
// holding them and `to` room for as many, each a cheap handle (pointers);
// keyOf(side, i) is item i's key, and move(from, i, to, at) moves item i of
// `from` to place `at` of `to`. Returns the side the sorted items are on.
template <class Count, std::size_t Buckets, std::size_t Digits, class Side, class KeyOf, class Move>
Side sortByDigits(std::span<std::array<Count, Buckets>, Digits> counts, std::size_t count,
                  Side from, Side to, KeyOf keyOf, Move move)
{
    for (unsigned digit = 0; digit < counts.size(); ++digit) {
        std::array<Count, Buckets>& places = counts[digit];
        if (count == 0 || places[digitOf<Buckets>(keyOf(from, 0), digit)] == count) {
            continue;
        }
        Count next = 0;
        for (Count& place : places) {
            const Count inBucket = place;
            place = next;
            next += inBucket;
        }
        for (std::size_t i = 0; i < count; ++i) {
            move(from, i, to, places[digitOf<Buckets>(keyOf(from, i), digit)]++);
        }
        std::swap(from, to);
    }
    return from;
}

} // namespace support::radix
