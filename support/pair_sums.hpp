// Counting the pairs of positions in a list of integers whose two numbers add
// up to one of a few given sums, without visiting every pair, one of two ways:
//
//     values packed close, few copies of each:  bit planes of their counts
//         (count_planes.hpp), from the list with no sort where it is packed;
//         a sum's pairs from the bits two planes share, 64 values a word
//     otherwise:  the list tallied once (integer_counts.hpp: each value once,
//         with its count), and each sum found by two fingers that close in
//         from both ends of the distinct values, a step a value
//
// A million numbers of power-pairs' typical shape (a span of 3 million
// values) took 0.67 times the floor with the planes where the sort, the
// tally and the fingers took 1.2 (hyperfine, side by side in one run; the
// micro-benchmarks: bench/micro, pairs/spread-N).
#pragma once

#include "support/count_planes.hpp"
#include "support/integer_counts.hpp"
#include "support/memory/large_arrays.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace support {

namespace detail {

// One sum's two fingers over the distinct values: a sum below the target can
// only grow by moving the lower one up, a sum above it can only shrink by
// moving the upper one down, and a sum equal to it moves both. They count the
// pairs of positions whose two numbers differ and add up to the target.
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

// Tuning: the time of a plane's word in a product of two planes against
// that of a step of the fingers, or of a look-up of a sparse plane's bit
// (bench/micro: pairs/spread-N, planes against any-repeats).
inline constexpr std::size_t planeCost = 2;

inline bool planesFit(const Tally& tally, int most)
{
    const auto span =
        static_cast<std::size_t>(std::int64_t{tally.values.back()} - tally.values.front()) + 1;
    return support::planesFit(static_cast<unsigned>(most), (span + planeBits - 1) / planeBits,
                              tally.values.size());
}

// Whether the planes take less time for each sum than the fingers, a step
// for each distinct value: a product of two planes is a pass over a plane's
// words, or where one of them is sparse, a look-up of each of its bits.
inline bool planesPay(const CountPlanes& planes, std::size_t distinct)
{
    const std::size_t count = planes.forward.size();
    std::size_t cost = 0;
    for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t l = k; l < count; ++l) {
            const bool sparse = !planes.sparse[k].empty() || !planes.sparse[l].empty() ||
                                planes.bits[k] == 0 || planes.bits[l] == 0;
            cost += sparse ? std::min(planes.bits[k], planes.bits[l]) : planes.words * planeCost;
        }
    }
    return cost <= distinct;
}

// The pairs of positions whose two numbers add up to each of `sums`, from
// the planes of their counts. Over all x, count(x) * count(sum - x) counts
// each pair of differing values twice, and a value that is half the sum
// with itself: count(half)^2, where its copies make count (count - 1) / 2
// pairs. The products of two planes k and l, weighed 2^(k + l), add up to
// it; k and l swapped give the same.
inline std::int64_t pairsByPlanes(const CountPlanes& planes, std::span<const std::int64_t> sums)
{
    const std::size_t count = planes.forward.size();
    std::int64_t pairs = 0;
    for (const std::int64_t sum : sums) {
        if (sum < 2 * planes.smallest || sum > 2 * planes.largest) {
            continue;
        }
        std::int64_t ordered = 0;
        for (std::size_t k = 0; k < count; ++k) {
            ordered += commonPairs(planes, k, k, sum) << (2 * k);
            for (std::size_t l = k + 1; l < count; ++l) {
                ordered += commonPairs(planes, k, l, sum) << (k + l + 1);
            }
        }
        if (sum % 2 == 0) {
            const std::int64_t half = countIn(planes, sum / 2);
            ordered -= half * half;
            pairs += half * (half - 1) / 2;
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
    const int most = *std::ranges::max_element(tally.counts);
    if (detail::planesFit(tally, most)) {
        const CountPlanes planes = planesOf(tally, most);
        if (detail::planesPay(planes, tally.values.size())) {
            return detail::pairsByPlanes(planes, sums);
        }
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
    if (most == 1) {
        return pairs + detail::pairsOfDifferentNumbers<false>(tally, sums);
    }
    return pairs + detail::pairsOfDifferentNumbers<true>(tally, sums);
}

// The same count among the numbers of a list, in any order: values packed
// close are counted into planes with no sort, the others tallied.
inline std::int64_t countPairsSummingTo(LargeVector<int> numbers,
                                        std::span<const std::int64_t> sums)
{
    const auto pay = [](const CountPlanes& planes, std::size_t distinct) {
        return detail::planesPay(planes, distinct);
    };
    if (const std::optional<CountPlanes> planes = packedPlanes(numbers, pay)) {
        return detail::pairsByPlanes(*planes, sums);
    }
    return countPairsSummingTo(tallyOf(std::move(numbers)), sums);
}

// The same count among the numbers added to `counts`.
inline std::int64_t countPairsSummingTo(IntegerCounts counts, std::span<const std::int64_t> sums)
{
    if (counts.counted()) {
        return countPairsSummingTo(std::move(counts).tally(), sums);
    }
    return countPairsSummingTo(std::move(counts).list(), sums);
}

} // namespace support
