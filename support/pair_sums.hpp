// Counting the pairs of positions in a list of integers whose two numbers add
// up to one of a few given sums, without visiting every pair: the list is
// tallied once (integer_counts.hpp: each value once, with its count), and
// each sum is then found by two fingers that close in from both ends of the
// distinct values.
#pragma once

#include "integer_counts.hpp"
#include "large_arrays.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace support {

namespace detail {

// One sum's two fingers over the distinct values: a sum below the target can
// only grow by moving the lower one up, a sum above it can only shrink by
// moving the upper one down, and a sum equal to it moves both. They count the
// pairs of positions whose two numbers differ and add up to the target.
// Tuning: the cost of a word of planes against a step of the fingers.
inline constexpr std::size_t planeCost = 2;

struct Fingers {
    std::size_t low = 0;  // the lower finger
    std::size_t high = 0; // one past the upper finger
    std::int64_t target = 0;
    std::int64_t pairs = 0;
};

// The fingers for `target`, placed where a partner is possible at all: no
// value below target - largest, or above target - smallest, has one.
inline Fingers placeFingers(const LargeVector<int>& values, std::int64_t target)
{
    const auto low = std::lower_bound(values.begin(), values.end(), target - values.back());
    const auto high = std::upper_bound(values.begin(), values.end(), target - values.front());
    return {static_cast<std::size_t>(low - values.begin()),
            static_cast<std::size_t>(high - values.begin()), target, 0};
}

inline bool moving(const Fingers& fingers)
{
    return fingers.low + 1 < fingers.high;
}

// How far apart the fingers are.
inline std::int64_t distance(const Fingers& fingers)
{
    return static_cast<std::int64_t>(fingers.high - fingers.low);
}

// One step of the fingers. They move by a comparison's result instead of a
// branch, which the processor could not predict. The sum is formed in 64
// bits, so a true sum beyond the 32-bit range never wraps round onto a target.
// It takes the arrays' bare pointers: through the vectors, the compiler
// would load their data anew each step.
//
// Where no value repeats, each sum that hits is one pair, and a step that
// hits moves both fingers where any other moves one: the hits are the moves
// less the steps. So the count starts as the distance between the fingers,
// loses one at each step and, when they stop, the distance left (`settled`
// below), and the step spares the test for a hit as well as the counts.
template <bool repeats>
void step(const int* values, const int* counts, Fingers& fingers)
{
    const std::size_t upper = fingers.high - 1;
    const std::int64_t sum = std::int64_t{values[fingers.low]} + values[upper];
    const bool reached = sum >= fingers.target;
    const bool below = sum <= fingers.target;
    if constexpr (repeats) {
        const bool hit = reached && below;
        const std::int64_t product = std::int64_t{counts[fingers.low]} * counts[upper];
        fingers.pairs += static_cast<std::int64_t>(hit) * product;
    } else {
        --fingers.pairs;
    }
    fingers.low += static_cast<std::size_t>(below);
    fingers.high -= static_cast<std::size_t>(reached);
}

// The pairs of differing numbers that add up to each of `sums`, found by
// the fingers of four sums at a time, stepped in turn. Each step of one
// sum's fingers waits for the step before it, but the steps of different
// sums do not wait for each other, so the processor overlaps them. Four
// overlap best: with more, the fingers no longer fit the processor's
// registers (bench/micro: pairs).
template <bool repeats>
std::int64_t pairsOfDifferentNumbers(const Tally& tally, std::span<const std::int64_t> sums)
{
    // The pairs that fingers which have stopped counted.
    const auto settled = [](const Fingers& fingers) {
        return repeats ? fingers.pairs : fingers.pairs - distance(fingers);
    };
    std::int64_t pairs = 0;
    std::size_t nextSum = 0;
    // A finished sum's count is kept and the next sum takes its fingers.
    const auto refill = [&](Fingers& fingers) {
        while (!moving(fingers) && nextSum < sums.size()) {
            pairs += settled(fingers);
            fingers = placeFingers(tally.values, sums[nextSum]);
            ++nextSum;
            if constexpr (!repeats) {
                fingers.pairs = distance(fingers);
            }
        }
    };
    const int* const values = tally.values.data();
    const int* const counts = tally.counts.data();
    Fingers first;
    Fingers second;
    Fingers third;
    Fingers fourth;
    for (;;) {
        refill(first);
        refill(second);
        refill(third);
        refill(fourth);
        if (!moving(first) || !moving(second) || !moving(third) || !moving(fourth)) {
            break;
        }
        while (moving(first) && moving(second) && moving(third) && moving(fourth)) {
            step<repeats>(values, counts, first);
            step<repeats>(values, counts, second);
            step<repeats>(values, counts, third);
            step<repeats>(values, counts, fourth);
        }
    }
    // Fewer than four sums are left: the fingers still moving finish.
    while (moving(first)) {
        step<repeats>(values, counts, first);
    }
    while (moving(second)) {
        step<repeats>(values, counts, second);
    }
    while (moving(third)) {
        step<repeats>(values, counts, third);
    }
    while (moving(fourth)) {
        step<repeats>(values, counts, fourth);
    }
    return pairs + settled(first) + settled(second) + settled(third) + settled(fourth);
}

// Values packed close together, with few copies of each, are counted
// another way: the counts become bit planes over the span of the values
// (plane k: bit x is bit k of the count of smallest + x), and the pairs that
// add up to a sum are the common bits of a plane and another plane reversed
// and shifted by the sum, 64 values a word. Where the fingers take a step
// of dependent loads for each distinct value, a word of 64 values is a few
// independent operations; with K planes, K (K + 1) / 2 products of planes.
//
//     forward[k]:   bit x      = bit k of count(smallest + x)
//     backward[l]:  bit y      = forward[l] bit (64 words - 1 - y)
//     sum s:        forward[l] bit (s - 2 smallest - x) = backward[l] bit (x + d),
//                   d = 64 words - 1 - s + 2 smallest
using PlaneWord = std::uint64_t;
inline constexpr std::size_t planeBits = 64;

struct CountPlanes {
    std::int64_t smallest = 0;
    std::size_t words = 0; // in each plane
    std::vector<std::vector<PlaneWord>> forward;
    // Each reversed, with a zero word before and after it, so that a shift
    // that reaches past either end reads zeros.
    std::vector<std::vector<PlaneWord>> backward;
    // For a plane whose bits are few, where they are; empty for the others.
    std::vector<std::vector<std::size_t>> sparse;
};

// A plane is sparse, its bits looked up one by one, where they number no
// more than its words over this.
inline constexpr std::size_t sparseCost = 8;

// Whether the planes of `tally` take fewer operations than the fingers:
// the products of planes, each a pass over a plane's words, against a step
// for each distinct value (bench/micro: pairs).
inline bool planesPay(const Tally& tally, int most)
{
    const auto planes = static_cast<std::size_t>(std::bit_width(static_cast<unsigned>(most)));
    const auto span =
        static_cast<std::uint64_t>(std::int64_t{tally.values.back()} - tally.values.front()) + 1;
    const std::uint64_t words = (span + planeBits - 1) / planeBits;
    return planes * (planes + 1) / 2 * words * planeCost <= tally.values.size();
}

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

// The planes of `tally`, whose largest count is `most`.
inline CountPlanes countPlanes(const Tally& tally, int most)
{
    CountPlanes planes;
    planes.smallest = tally.values.front();
    const auto span =
        static_cast<std::size_t>(std::int64_t{tally.values.back()} - planes.smallest) + 1;
    planes.words = (span + planeBits - 1) / planeBits;
    const auto count = static_cast<std::size_t>(std::bit_width(static_cast<unsigned>(most)));
    planes.forward.assign(count, std::vector<PlaneWord>(planes.words));
    std::vector<PlaneWord*> rows;
    for (std::vector<PlaneWord>& plane : planes.forward) {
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
            for (std::size_t k = 1; k < count; ++k) {
                rows[k][word] |= ((copies >> k) & 1U) << bit;
            }
        }
    }
    // A plane with few bits keeps where they are, to be looked up one by one.
    planes.sparse.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t bits = 0;
        for (const PlaneWord word : planes.forward[k]) {
            bits += static_cast<std::size_t>(std::popcount(word));
        }
        if (bits * sparseCost > planes.words) {
            continue;
        }
        for (std::size_t w = 0; w < planes.words; ++w) {
            for (PlaneWord word = planes.forward[k][w]; word != 0; word &= word - 1) {
                planes.sparse[k].push_back(w * planeBits +
                                           static_cast<std::size_t>(std::countr_zero(word)));
            }
        }
        planes.sparse[k].shrink_to_fit();
    }
    planes.backward.assign(count, std::vector<PlaneWord>(planes.words + 2));
    for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t i = 0; i < planes.words; ++i) {
            planes.backward[k][planes.words - i] = reversed(planes.forward[k][i]);
        }
    }
    return planes;
}

// The bits that forward[0, words) and backward shifted right by `shift`
// bits have in common: word i of the second is backward[i] >> shift with
// the low bits of backward[i + 1] above it. The bits are counted a byte at
// a time, 31 words to a sum, which the compiler does for several words
// at once with no instruction for counting bits.
inline std::int64_t commonBits(const PlaneWord* forward, const PlaneWord* backward,
                               std::size_t words, unsigned shift)
{
    constexpr PlaneWord ones = 0x5555'5555'5555'5555U;
    constexpr PlaneWord twos = 0x3333'3333'3333'3333U;
    constexpr PlaneWord nibbles = 0x0F0F'0F0F'0F0F'0F0FU;
    constexpr std::size_t block = 31; // words of at most 8 bits a byte, 248 in all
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
        // The bytes' sum, up to 31 * 64 bits, in four 16-bit lanes, then one.
        const PlaneWord lanes =
            (bytes & 0x00FF'00FF'00FF'00FFU) + ((bytes >> 8U) & 0x00FF'00FF'00FF'00FFU);
        bits += static_cast<std::int64_t>((lanes * 0x0001'0001'0001'0001U) >> 48U);
    }
    return bits;
}

// sum over x of forward[k] bit x and forward[l] bit (sum - 2 smallest - x).
inline std::int64_t commonPairs(const CountPlanes& planes, std::size_t k, std::size_t l,
                                std::int64_t sum)
{
    if (planes.sparse[k].size() > planes.sparse[l].size()) {
        std::swap(k, l);
    }
    if (!planes.sparse[k].empty()) {
        // Each bit of plane k, and its partner's in plane l.
        const std::int64_t partners = sum - 2 * planes.smallest;
        const auto bits = static_cast<std::int64_t>(planes.words * planeBits);
        std::int64_t common = 0;
        for (const std::size_t x : planes.sparse[k]) {
            const std::int64_t partner = partners - static_cast<std::int64_t>(x);
            if (partner >= 0 && partner < bits) {
                const auto at = static_cast<std::size_t>(partner);
                common += static_cast<std::int64_t>(
                    (planes.forward[l][at / planeBits] >> (at % planeBits)) & 1U);
            }
        }
        return common;
    }
    const auto words = static_cast<std::int64_t>(planes.words);
    const std::int64_t d = words * std::int64_t{planeBits} - 1 - sum + 2 * planes.smallest;
    const std::int64_t q = d >= 0 ? d / 64 : -((-d + 63) / 64);
    const auto shift = static_cast<unsigned>(d - q * 64);
    // Words i of forward whose partners lie in backward: i + q from -1 to words - 1.
    const std::int64_t first = std::max<std::int64_t>(0, -1 - q);
    const std::int64_t end = std::min(words, words - q);
    if (first >= end) {
        return 0;
    }
    return commonBits(planes.forward[k].data() + first, planes.backward[l].data() + (first + q + 1),
                      static_cast<std::size_t>(end - first), shift);
}

// The count of `value` (within the planes' span).
inline std::int64_t countIn(const CountPlanes& planes, std::int64_t value)
{
    const auto x = static_cast<std::size_t>(value - planes.smallest);
    std::int64_t count = 0;
    for (std::size_t k = 0; k < planes.forward.size(); ++k) {
        count |=
            static_cast<std::int64_t>((planes.forward[k][x / planeBits] >> (x % planeBits)) & 1U)
            << k;
    }
    return count;
}

// The pairs of differing numbers that add up to each of `sums`, by planes.
inline std::int64_t pairsByPlanes(const Tally& tally, int most, std::span<const std::int64_t> sums)
{
    const CountPlanes planes = countPlanes(tally, most);
    const std::int64_t smallest = tally.values.front();
    const std::int64_t largest = tally.values.back();
    std::int64_t pairs = 0;
    for (const std::int64_t sum : sums) {
        if (sum < 2 * smallest || sum > 2 * largest) {
            continue;
        }
        // Ordered pairs of values: (a, b) and (b, a) both, and (a, a) once
        // with count(a)^2.
        std::int64_t ordered = 0;
        for (std::size_t k = 0; k < planes.forward.size(); ++k) {
            ordered += commonPairs(planes, k, k, sum) << (2 * k);
            for (std::size_t l = k + 1; l < planes.forward.size(); ++l) {
                ordered += commonPairs(planes, k, l, sum) << (k + l + 1);
            }
        }
        if (sum % 2 == 0) {
            const std::int64_t half = countIn(planes, sum / 2);
            ordered -= half * half;
        }
        pairs += ordered / 2;
    }
    return pairs;
}

} // namespace detail

// The number of pairs of positions i < j whose two numbers add up to one of
// `sums` (ascending, each once), among the numbers that `tally` counts. A
// million equal numbers make about 5 * 10^11 pairs, so the count is 64-bit.
inline std::int64_t countPairsSummingTo(const Tally& tally, std::span<const std::int64_t> sums)
{
    if (tally.values.empty()) {
        return 0;
    }

    // Two copies of one value pair with each other: a value that is half a
    // sum, with each two of its copies.
    std::int64_t pairs = 0;
    for (const std::int64_t sum : sums) {
        const std::int64_t half = sum / 2;
        if (sum % 2 != 0 || half < tally.values.front() || half > tally.values.back()) {
            continue;
        }
        const auto found = std::lower_bound(tally.values.begin(), tally.values.end(), half);
        if (*found == half) {
            const std::int64_t copies =
                tally.counts[static_cast<std::size_t>(found - tally.values.begin())];
            pairs += copies * (copies - 1) / 2;
        }
    }

    const int most = *std::ranges::max_element(tally.counts);
    if (detail::planesPay(tally, most)) {
        return pairs + detail::pairsByPlanes(tally, most, sums);
    }
    if (most == 1) {
        return pairs + detail::pairsOfDifferentNumbers<false>(tally, sums);
    }
    return pairs + detail::pairsOfDifferentNumbers<true>(tally, sums);
}

// The same count among the numbers of a list, in any order.
inline std::int64_t countPairsSummingTo(LargeVector<int> numbers,
                                        std::span<const std::int64_t> sums)
{
    return countPairsSummingTo(tallyOf(std::move(numbers)), sums);
}

} // namespace support
