// The counts of integers packed close together, as bit planes over the span
// from the smallest to the largest: plane k holds bit k of every value's
// count, 64 values a word. For the pair sums (pair_sums.hpp): the number of
// ways to pick a value x with bit k of its count set and a value s - x with
// bit l of its count set is the number of bits that plane k and plane l,
// reversed and shifted by s, have in common, a few word operations for 64
// values at a time (a convolution of bit vectors).
//
//     forward[k]:   bit x = bit k of the count of smallest + x
//     backward[l]:  bit y = forward[l] bit (64 words - 1 - y)
//     sum s:        forward[l] bit (s - 2 smallest - x) = backward[l] bit (x + d),
//                   d = 64 words - 1 - s + 2 smallest
//
// The planes come from a tally (integer_counts.hpp), or straight from an
// unsorted list whose values are packed close: a byte a value over the span
// counts them, with no sort.
#pragma once

#include "support/integer_counts.hpp"
#include "support/memory/large_arrays.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace support {

using PlaneWord = std::uint64_t;
inline constexpr std::size_t planeBits = 64;

struct CountPlanes {
    std::int64_t smallest = 0; // the value at bit 0; at least one copy
    std::int64_t largest = 0;  // at least one copy
    std::size_t words = 0;     // in each plane
    // Each written whole as soon as made, so each is faulted in at once.
    std::vector<ZeroedArray<PlaneWord>> forward;
    // Each reversed, with a zero word before and after it, so that a shift
    // that reaches past either end reads zeros.
    std::vector<ZeroedArray<PlaneWord>> backward;
    std::vector<std::size_t> bits; // how many each plane has
    // For a plane whose bits are few, where they are; empty for the others.
    std::vector<std::vector<std::size_t>> sparse;
};

namespace detail {

// Tuning: a plane is sparse, its bits looked up one by one, where they
// number no more than its words over this.
inline constexpr std::size_t sparseCost = 8;

// The bits of `word` in reverse order.
constexpr PlaneWord reversed(PlaneWord word)
{
    word = ((word >> 1U) & 0x5555'5555'5555'5555U) | ((word & 0x5555'5555'5555'5555U) << 1U);
    word = ((word >> 2U) & 0x3333'3333'3333'3333U) | ((word & 0x3333'3333'3333'3333U) << 2U);
    word = ((word >> 4U) & 0x0F0F'0F0F'0F0F'0F0FU) | ((word & 0x0F0F'0F0F'0F0F'0F0FU) << 4U);
    word = ((word >> 8U) & 0x00FF'00FF'00FF'00FFU) | ((word & 0x00FF'00FF'00FF'00FFU) << 8U);
    word = ((word >> 16U) & 0x0000'FFFF'0000'FFFFU) | ((word & 0x0000'FFFF'0000'FFFFU) << 16U);
    return (word >> 32U) | (word << 32U);
}
static_assert(reversed(1U) == PlaneWord{1} << 63U &&
              reversed(0x8000'0000'0000'0006U) == 0x6000'0000'0000'0001U);

// Eight bytes as one word, the first lowest.
inline PlaneWord loadLittleEndian(const std::uint8_t* bytes)
{
    PlaneWord word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, bytes, sizeof word);
    } else {
        for (std::size_t b = 0; b < sizeof word; ++b) {
            word |= PlaneWord{bytes[b]} << (8 * b);
        }
    }
    return word;
}

// The planes' size, from the smallest and largest value and the largest count.
inline CountPlanes emptyPlanes(std::int64_t smallest, std::int64_t largest, unsigned most)
{
    CountPlanes planes;
    planes.smallest = smallest;
    planes.largest = largest;
    planes.words = (static_cast<std::size_t>(largest - smallest) + planeBits) / planeBits;
    for (unsigned k = 0; k < static_cast<unsigned>(std::bit_width(most)); ++k) {
        planes.forward.emplace_back(planes.words, FirstTouch::atOnce);
    }
    return planes;
}

// The reversed planes, and where the bits of the sparse ones are, once the
// forward planes are filled.
inline void finishPlanes(CountPlanes& planes)
{
    const std::size_t count = planes.forward.size();
    for (std::size_t k = 0; k < count; ++k) {
        planes.backward.emplace_back(planes.words + 2, FirstTouch::atOnce);
    }
    planes.bits.assign(count, 0);
    planes.sparse.assign(count, {});
    for (std::size_t k = 0; k < count; ++k) {
        const ZeroedArray<PlaneWord>& forward = planes.forward[k];
        std::size_t bits = 0;
        for (std::size_t i = 0; i < planes.words; ++i) {
            planes.backward[k][planes.words - i] = reversed(forward[i]);
            bits += static_cast<std::size_t>(std::popcount(forward[i]));
        }
        planes.bits[k] = bits;
        if (bits * sparseCost > planes.words) {
            continue;
        }
        planes.sparse[k].reserve(bits);
        for (std::size_t i = 0; i < planes.words; ++i) {
            for (PlaneWord word = forward[i]; word != 0; word &= word - 1) {
                planes.sparse[k].push_back(i * planeBits +
                                           static_cast<std::size_t>(std::countr_zero(word)));
            }
        }
    }
}

// The bits that forward[0, words) and backward shifted right by `shift`
// bits have in common: word i of the second is backward[i] >> shift with
// the low bits of backward[i + 1] above it. The bits are counted a byte at
// a time, 31 words to a sum, which the compiler does for several words at
// once where the processor has no instruction for counting bits.
inline std::int64_t commonBits(const PlaneWord* forward, const PlaneWord* backward,
                               std::size_t words, unsigned shift)
{
    constexpr PlaneWord ones = 0x5555'5555'5555'5555U;
    constexpr PlaneWord twos = 0x3333'3333'3333'3333U;
    constexpr PlaneWord nibbles = 0x0F0F'0F0F'0F0F'0F0FU;
    constexpr PlaneWord lanes16 = 0x00FF'00FF'00FF'00FFU;
    constexpr std::size_t block = 31; // words of at most 8 bits a byte: 248 a byte at most
    std::int64_t bits = 0;
    for (std::size_t first = 0; first < words; first += block) {
        const std::size_t end = std::min(first + block, words);
        PlaneWord bytes = 0;
        for (std::size_t i = first; i < end; ++i) {
            // Shifted in two steps, so that a shift of 0 shifts by no more than 63.
            PlaneWord x =
                forward[i] & ((backward[i] >> shift) | ((backward[i + 1] << 1U) << (63U - shift)));
            x -= (x >> 1U) & ones;
            x = (x & twos) + ((x >> 2U) & twos);
            bytes += (x + (x >> 4U)) & nibbles;
        }
        // The bytes' sum, up to 31 * 64, in four 16-bit lanes, then in one.
        const PlaneWord lanes = (bytes & lanes16) + ((bytes >> 8U) & lanes16);
        bits += static_cast<std::int64_t>((lanes * 0x0001'0001'0001'0001U) >> 48U);
    }
    return bits;
}

} // namespace detail

// Whether the counts of `distinct` values, the largest `most`, over a span
// of `words` words, may go to planes: no more than 255 copies of a value (8
// planes), and planes of no more words than there are distinct values, so
// that they take about as much memory as the values' tally and making them
// costs less than a step for each value.
inline bool planesFit(unsigned most, std::size_t words, std::size_t distinct)
{
    const auto planes = static_cast<std::size_t>(std::bit_width(most));
    return planes <= 8 && planes * words <= distinct;
}

// The planes of `tally` (not empty), whose largest count is `most`.
inline CountPlanes planesOf(const Tally& tally, int most)
{
    CountPlanes planes =
        detail::emptyPlanes(tally.values.front(), tally.values.back(), static_cast<unsigned>(most));
    std::vector<PlaneWord*> rows;
    for (ZeroedArray<PlaneWord>& plane : planes.forward) {
        rows.push_back(plane.data());
    }
    for (std::size_t i = 0; i < tally.values.size(); ++i) {
        const auto x = static_cast<std::size_t>(std::int64_t{tally.values[i]} - planes.smallest);
        const std::size_t word = x / planeBits;
        const std::size_t bit = x % planeBits;
        const auto copies = static_cast<PlaneWord>(tally.counts[i]);
        rows[0][word] |= (copies & 1U) << bit;
        // Most values have one copy: only the few others reach past plane 0.
        if (copies > 1) {
            for (std::size_t k = 1; k < rows.size(); ++k) {
                rows[k][word] |= ((copies >> k) & 1U) << bit;
            }
        }
    }
    detail::finishPlanes(planes);
    return planes;
}

// A list is counted by a byte a value only where its values span no more
// than this many times as many values as it holds, so that the bytes take no
// more memory than the list.
inline constexpr std::size_t packedSpan = 4;

// The planes of `numbers`, in any order, counted by a byte a value over
// their span, where their values are packed close (packedSpan), their
// planes fit (planesFit) and pay (`pay(planes, distinct)`); nothing
// otherwise.
template <class Pay>
std::optional<CountPlanes> packedPlanes(const LargeVector<int>& numbers, Pay pay)
{
    if (numbers.empty()) {
        return std::nullopt;
    }
    int smallest = numbers.front();
    int largest = numbers.front();
    for (const int value : numbers) {
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
    }
    const auto span = static_cast<std::size_t>(std::int64_t{largest} - smallest) + 1;
    if (span > packedSpan * numbers.size()) {
        return std::nullopt;
    }
    // The distance from the smallest value, in 32-bit unsigned arithmetic,
    // exact from INT_MIN to INT_MAX. The bytes run on to a whole word.
    const auto base = std::bit_cast<std::uint32_t>(smallest);
    constexpr std::uint8_t full = 255; // 255 copies, or more
    const std::size_t words = (span + planeBits - 1) / planeBits;
    // Each count is read before it is written: faulted in at once, the
    // bytes take one fault, not one for the read and one for the write.
    ZeroedArray<std::uint8_t> copies(words * planeBits, FirstTouch::atOnce);
    for (const int value : numbers) {
        std::uint8_t& count = copies[std::bit_cast<std::uint32_t>(value) - base];
        count = static_cast<std::uint8_t>(count + static_cast<unsigned>(count != full));
    }
    std::uint8_t most = 0;
    std::size_t distinct = 0;
    for (const std::uint8_t* count = copies.data(); count != copies.data() + span; ++count) {
        most = std::max(most, *count);
        distinct += static_cast<std::size_t>(*count != 0);
    }
    const auto planeCount = static_cast<std::size_t>(std::bit_width(most));
    if (most == full || !planesFit(most, words, distinct)) {
        return std::nullopt;
    }
    CountPlanes planes = detail::emptyPlanes(smallest, largest, most);
    // Bit k of 8 counts at once: each count's bit k moved to its byte's
    // bit 0, then the eight gathered into the top byte by one
    // multiplication (byte i's bit to bit 56 + i; no two products meet).
    constexpr PlaneWord lowBits = 0x0101'0101'0101'0101U;
    constexpr PlaneWord gather = 0x0102'0408'1020'4080U;
    const std::uint8_t* const counts = copies.data();
    for (std::size_t i = 0; i < words; ++i) {
        std::array<PlaneWord, std::numeric_limits<std::uint8_t>::digits> word{};
        for (std::size_t eighth = 0; eighth < planeBits / 8; ++eighth) {
            const PlaneWord eight = detail::loadLittleEndian(counts + i * planeBits + eighth * 8);
            for (std::size_t k = 0; k < planeCount; ++k) {
                word[k] |= ((((eight >> k) & lowBits) * gather) >> 56U) << (8 * eighth);
            }
        }
        for (std::size_t k = 0; k < planeCount; ++k) {
            planes.forward[k][i] = word[k];
        }
    }
    detail::finishPlanes(planes);
    if (!pay(planes, distinct)) {
        return std::nullopt;
    }
    return planes;
}

// The number of ways to pick a value x with bit k of its count set and a
// value sum - x with bit l of its count set, x = sum - x included.
inline std::int64_t commonPairs(const CountPlanes& planes, std::size_t k, std::size_t l,
                                std::int64_t sum)
{
    if (planes.bits[k] == 0 || planes.bits[l] == 0) {
        return 0;
    }
    // The bits of the sparser plane looked up, where either is sparse.
    const auto sparser = [&planes](std::size_t first, std::size_t second) {
        return !planes.sparse[first].empty() &&
               (planes.sparse[second].empty() ||
                planes.sparse[first].size() < planes.sparse[second].size());
    };
    if (sparser(l, k)) {
        std::swap(k, l);
    }
    // Where plane k is sparse: each of its bits, and its partner's in plane l.
    if (!planes.sparse[k].empty()) {
        const std::int64_t partners = sum - 2 * planes.smallest;
        const auto end = static_cast<std::int64_t>(planes.words * planeBits);
        std::int64_t common = 0;
        for (const std::size_t x : planes.sparse[k]) {
            const std::int64_t partner = partners - static_cast<std::int64_t>(x);
            if (partner >= 0 && partner < end) {
                const auto at = static_cast<std::size_t>(partner);
                common += static_cast<std::int64_t>(
                    (planes.forward[l][at / planeBits] >> (at % planeBits)) & 1U);
            }
        }
        return common;
    }
    // Otherwise plane k against plane l backward, shifted by d = 64 q + shift
    // bits (q rounded down).
    const auto words = static_cast<std::int64_t>(planes.words);
    constexpr auto bits = static_cast<std::int64_t>(planeBits);
    const std::int64_t d = words * bits - 1 - sum + 2 * planes.smallest;
    const std::int64_t q = d >= 0 ? d / bits : -((bits - 1 - d) / bits);
    const auto shift = static_cast<unsigned>(d - q * bits);
    // The words i of plane k whose partners lie in backward: i + q from -1
    // (the zero word before it) to words - 1.
    const std::int64_t first = std::max<std::int64_t>(0, -1 - q);
    const std::int64_t end = std::min(words, words - q);
    if (first >= end) {
        return 0;
    }
    return detail::commonBits(planes.forward[k].begin() + first,
                              planes.backward[l].begin() + (first + q + 1),
                              static_cast<std::size_t>(end - first), shift);
}

// The count of `value`, from smallest to largest.
inline std::int64_t countIn(const CountPlanes& planes, std::int64_t value)
{
    const auto x = static_cast<std::size_t>(value - planes.smallest);
    std::int64_t count = 0;
    for (std::size_t k = 0; k < planes.forward.size(); ++k) {
        const PlaneWord bit = (planes.forward[k][x / planeBits] >> (x % planeBits)) & 1U;
        count |= static_cast<std::int64_t>(bit << k);
    }
    return count;
}

} // namespace support
