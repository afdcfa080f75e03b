// Counting the pairs of positions in a list of integers whose two numbers add
// up to one of a few given sums, without visiting every pair: the list is
// sorted and tallied once, and each sum is then found by two fingers that
// close in from both ends of the distinct values.
#pragma once

#include "integer_sort.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace support {

namespace detail {

// The numbers of a list, each value once in ascending order, beside how
// many times it occurs.
struct Tally {
    std::vector<int> values;
    std::vector<int> counts; // no more than the list's length, so an int holds each
};

// `sorted` (ascending) as a Tally; its storage becomes the values.
inline Tally tallySorted(std::vector<int> sorted)
{
    Tally tally;
    tally.counts.reserve(sorted.size());
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (distinct == 0 || sorted[distinct - 1] != sorted[i]) {
            sorted[distinct] = sorted[i];
            ++distinct;
            tally.counts.push_back(0);
        }
        ++tally.counts.back();
    }
    sorted.resize(distinct);
    tally.values = std::move(sorted);
    return tally;
}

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
inline Fingers placeFingers(const std::vector<int>& values, std::int64_t target)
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

// One step of the fingers. They move by a comparison's result instead of a
// branch, which the processor could not predict. The sum is formed in 64
// bits, so a true sum beyond the 32-bit range never wraps round onto a target.
inline void step(const Tally& tally, Fingers& fingers)
{
    const std::size_t upper = fingers.high - 1;
    const std::int64_t sum = std::int64_t{tally.values[fingers.low]} + tally.values[upper];
    const bool reached = sum >= fingers.target;
    const bool below = sum <= fingers.target;
    const std::int64_t product = std::int64_t{tally.counts[fingers.low]} * tally.counts[upper];
    fingers.pairs += static_cast<std::int64_t>(reached && below) * product;
    fingers.low += static_cast<std::size_t>(below);
    fingers.high -= static_cast<std::size_t>(reached);
}

} // namespace detail

// The number of pairs of positions i < j in `numbers` whose two numbers add
// up to one of `sums` (ascending, each once). A million equal numbers make
// about 5 * 10^11 pairs, so the count is 64-bit.
inline std::int64_t countPairsSummingTo(std::vector<int> numbers,
                                        std::span<const std::int64_t> sums)
{
    if (numbers.empty()) {
        return 0;
    }
    sortIntegers(numbers);
    const detail::Tally tally = detail::tallySorted(std::move(numbers));

    // Two copies of one value pair with each other: a value that is half a
    // sum, with each two of its copies.
    std::int64_t pairs = 0;
    for (std::size_t i = 0; i < tally.values.size(); ++i) {
        const std::int64_t copies = tally.counts[i];
        if (copies > 1 &&
            std::binary_search(sums.begin(), sums.end(), 2 * std::int64_t{tally.values[i]})) {
            pairs += copies * (copies - 1) / 2;
        }
    }

    // The sums are taken two at a time and their fingers stepped in turn.
    // Each step of one pair of fingers waits for the step before it, but the
    // steps of the two pairs do not wait for each other, so the processor
    // overlaps them: counting takes about two thirds of the time.
    for (std::size_t k = 0; k < sums.size(); k += 2) {
        detail::Fingers first = detail::placeFingers(tally.values, sums[k]);
        detail::Fingers second = k + 1 < sums.size()
                                     ? detail::placeFingers(tally.values, sums[k + 1])
                                     : detail::Fingers{};
        while (detail::moving(first) && detail::moving(second)) {
            detail::step(tally, first);
            detail::step(tally, second);
        }
        while (detail::moving(first)) {
            detail::step(tally, first);
        }
        while (detail::moving(second)) {
            detail::step(tally, second);
        }
        pairs += first.pairs + second.pairs;
    }
    return pairs;
}

} // namespace support
