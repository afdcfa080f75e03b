// The integers a program reads, kept only as how many times each value
// occurs, for the programs whose answer does not depend on their order.
//
//     values close together:  counts[value - base], one counter a value
//                             in a window of `window` values
//     a value outside it:     the counted values go to a list, and every
//                             value after them; the list is sorted at the end
//     either way, at the end: Tally, each value once in ascending order
//                             beside how many times it occurs
//
// A million coins of a few thousand values take a few pages of counters,
// where a list of them takes 4 MB of fresh memory, whose first touch costs
// the system a fault a page, and then a sort (bench/run: coin-majority,
// power-pairs, typical and equal). Values spread wider than the window
// cost one test each and one move of the counted ones, as the list they
// would have had.
#pragma once

#include "support/integer_sort.hpp"
#include "support/memory/large_arrays.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace support {

// The numbers of a list, each value once in ascending order, beside how
// many times it occurs.
struct Tally {
    LargeVector<int> values;
    LargeVector<int> counts; // no more than the list's length, so an int holds each
};

namespace detail {

// The end of the run of values equal to sorted[first]: found by steps that
// double and then a binary search, so that a run of k copies costs about
// 2 log k comparisons, and a million equal numbers forty, not a million.
inline std::size_t runEnd(const LargeVector<int>& sorted, std::size_t first)
{
    const int value = sorted[first];
    std::size_t known = first + 1; // sorted[first] to sorted[known - 1] are all `value`
    std::size_t stride = 1;
    while (stride <= sorted.size() - known && sorted[known + stride - 1] == value) {
        known += stride;
        stride *= 2;
    }
    // The run ends before the first value above it, by which it had ended.
    const std::size_t limit = std::min(known + stride - 1, sorted.size());
    const auto begin = sorted.begin();
    const auto end = std::upper_bound(begin + static_cast<std::ptrdiff_t>(known),
                                      begin + static_cast<std::ptrdiff_t>(limit), value);
    return static_cast<std::size_t>(end - begin);
}

// How tallySorted finds the runs: by the average run's length (the
// default), or forced to one way, for the tests and benchmarks.
enum class TallyPath { byRunLength, runs, onePass };

// Runs at least this long on average are found by their ends, shorter ones
// in one pass: bench/micro, tally/repeats-N, runs against one-pass, which
// cross between 32 and 64 repeats.
inline constexpr std::size_t longRuns = 64;

// `sorted` (ascending) as a Tally; its storage becomes the values. The
// distinct values are counted first, so that the counts take the room they
// need and no more: a list of one value repeated needs one.
inline Tally tallySorted(LargeVector<int> sorted, TallyPath path = TallyPath::byRunLength)
{
    std::size_t distinct = sorted.empty() ? 0 : 1;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        distinct += static_cast<std::size_t>(sorted[i] != sorted[i - 1]);
    }
    Tally tally;
    tally.counts.resize(distinct);
    // Long runs (longRuns copies or more on average) are each found in a few
    // comparisons. Short ones are found in one pass that has no branch to
    // mispredict at each new value (bench/micro, tally): each
    // value is written to its run's place, with the position after it as the
    // run's end, and the ends then become counts.
    const bool byRuns = path == TallyPath::byRunLength ? distinct * longRuns <= sorted.size()
                                                       : path == TallyPath::runs;
    if (byRuns) {
        std::size_t written = 0;
        for (std::size_t first = 0; first < sorted.size();) {
            const std::size_t end = runEnd(sorted, first);
            sorted[written] = sorted[first];
            tally.counts[written] = static_cast<int>(end - first);
            ++written;
            first = end;
        }
    } else {
        std::size_t written = 1; // so far; the first value starts the first run
        tally.counts[0] = 1;
        int previous = sorted[0];
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            const int value = sorted[i];
            written += static_cast<std::size_t>(value != previous);
            previous = value;
            sorted[written - 1] = value;
            tally.counts[written - 1] = static_cast<int>(i + 1);
        }
        for (std::size_t k = distinct - 1; k > 0; --k) {
            tally.counts[k] -= tally.counts[k - 1];
        }
    }
    sorted.resize(distinct);
    tally.values = std::move(sorted);
    return tally;
}

} // namespace detail

// The tally of `list`, whose values come in any order.
inline Tally tallyOf(LargeVector<int> list)
{
    sortIntegers(list);
    return detail::tallySorted(std::move(list));
}

// Integers added one at a time, at most INT_MAX of them (so that an int
// holds each count), counted by value while they lie within a window of
// `window` values placed around the first, and listed from the first that
// does not on (see the top of this file).
class IntegerCounts {
  public:
    // Tuning: 2^16 counters are 256 kB of addresses, of which a few close
    // values touch a page or two; a wider window costs more to walk at the
    // end, for values spread so wide that counting saves little.
    static constexpr std::size_t window = std::size_t{1} << 16U;

    // `room`: an empty list with room for as many integers as are due
    // (integerListFor), used only once the values spread beyond the window.
    explicit IntegerCounts(LargeVector<int> room) : listed_(std::move(room))
    {
    }

    void add(int value)
    {
        // The distance from the window's first value, in 32-bit unsigned
        // arithmetic: below the window it wraps round to a large one.
        const std::uint32_t offset = std::bit_cast<std::uint32_t>(value) - base_;
        if (offset < counts_.size()) {
            ++counts_[offset];
        } else if (listing_) {
            listed_.push_back(value);
        } else {
            addOutside(value);
        }
    }

    // Whether they are still counted, not listed (for the tests).
    [[nodiscard]] bool counted() const
    {
        return !listing_;
    }

    // Every value added, each once in ascending order, with its count.
    Tally tally() &&
    {
        if (listing_) {
            return tallyOf(std::move(listed_));
        }
        Tally tally;
        const auto first = std::bit_cast<int>(base_);
        for (std::size_t offset = 0; offset < counts_.size(); ++offset) {
            if (counts_[offset] != 0) {
                tally.values.push_back(first + static_cast<int>(offset));
                tally.counts.push_back(counts_[offset]);
            }
        }
        return tally;
    }

    // Every value added, in the order added where they spread beyond the
    // window, for a caller that counts them its own way.
    LargeVector<int> list() &&
    {
        if (!listing_) {
            listCounted();
        }
        return std::move(listed_);
    }

    // Hands each value added to visit(value, count), from the largest down,
    // while visit returns true. Without the tally's array of counts, which
    // for a million distinct values is 4 MB of fresh memory more.
    template <class Visit>
    void fromLargest(Visit visit) &&
    {
        if (listing_) {
            sortIntegers(listed_);
            for (std::size_t end = listed_.size(); end > 0;) {
                const int value = listed_[end - 1];
                std::size_t first = end - 1;
                while (first > 0 && listed_[first - 1] == value) {
                    --first;
                }
                if (!visit(value, static_cast<int>(end - first))) {
                    return;
                }
                end = first;
            }
            return;
        }
        const auto lowest = std::bit_cast<int>(base_);
        for (std::size_t offset = counts_.size(); offset > 0; --offset) {
            const int count = counts_[offset - 1];
            if (count != 0 && !visit(lowest + static_cast<int>(offset - 1), count)) {
                return;
            }
        }
    }

  private:
    // The first value, which places the window, or the first outside it.
    void addOutside(int value)
    {
        if (counts_.size() == 0) {
            placeWindow(value);
            ++counts_[std::bit_cast<std::uint32_t>(value) - base_];
        } else {
            listCounted();
            listed_.push_back(value);
        }
    }

    // The window around `first`, kept wholly within the int range, so that
    // a counter's place follows its value's order.
    void placeWindow(int first)
    {
        constexpr std::int64_t lowest = std::numeric_limits<int>::min();
        constexpr std::int64_t highest = std::numeric_limits<int>::max();
        constexpr auto span = static_cast<std::int64_t>(window);
        const std::int64_t start = std::clamp(first - span / 2, lowest, highest - span + 1);
        base_ = std::bit_cast<std::uint32_t>(static_cast<int>(start));
        counts_ = ZeroedArray<int>(window);
    }

    // The values counted so far, as many copies of each, go to the list,
    // which takes every value from now on.
    void listCounted()
    {
        const auto first = std::bit_cast<int>(base_);
        for (std::size_t offset = 0; offset < counts_.size(); ++offset) {
            listed_.insert(listed_.end(), static_cast<std::size_t>(counts_[offset]),
                           first + static_cast<int>(offset));
        }
        counts_ = ZeroedArray<int>();
        listing_ = true;
    }

    ZeroedArray<int> counts_; // none until the first value
    std::uint32_t base_ = 0;  // the window's first value, as unsigned bits
    LargeVector<int> listed_;
    bool listing_ = false;
};

} // namespace support
