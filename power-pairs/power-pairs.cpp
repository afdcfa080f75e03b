// power-pairs: reads a list of integers and writes how many pairs of
// positions i < j hold two numbers whose sum is a power of two from 2 to 2^30.
//
// Input:  n, then n integers (any whitespace).
// Output: the number of such pairs, with no line break.

#include "support/integer_sort.hpp"
#include "support/run.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr support::About about = {
    .name = "power-pairs",
    .summary = "How many pairs of numbers in a list add up to a power of two from 2 to 2^30.",
    .reads = "n, then n integers.",
    .writes = "the number of pairs of positions i < j whose two numbers add up to one of 2, 4, "
              "8, ..., 2^30, with no line break.",
    .example = "4  1 1 3 5",
    .exampleOutput = "4",
};

// The numbers of a list, each value once in ascending order, beside how
// many times it occurs.
struct Tally {
    std::vector<int> values;
    std::vector<int> counts; // no more than n, so an int holds each
};

// `sorted` (ascending) as a Tally; its storage becomes the values.
Tally tallySorted(std::vector<int> sorted)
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

// One power's two fingers over the distinct values, closing in from both
// ends: a sum below the power can only grow by moving the lower one up, a sum
// above it can only shrink by moving the upper one down, and a sum equal to
// it moves both. They count the pairs of positions whose two numbers differ
// and add up to the power.
struct Fingers {
    std::size_t low = 0;  // the lower finger
    std::size_t high = 0; // one past the upper finger
    std::int64_t power = 0;
    std::int64_t pairs = 0;
};

// The fingers of `power`, placed where a partner is possible at all: no
// value below power - largest, or above power - smallest, has one.
Fingers placeFingers(const std::vector<int>& values, std::int64_t power)
{
    const auto low = std::lower_bound(values.begin(), values.end(), power - values.back());
    const auto high = std::upper_bound(values.begin(), values.end(), power - values.front());
    return {static_cast<std::size_t>(low - values.begin()),
            static_cast<std::size_t>(high - values.begin()), power, 0};
}

bool moving(const Fingers& fingers)
{
    return fingers.low + 1 < fingers.high;
}

// One step of the fingers. They move by a comparison's result instead of a
// branch, which the processor could not predict. The sum is formed in 64
// bits, so a true sum beyond the 32-bit range never wraps round onto a power.
void step(const Tally& tally, Fingers& fingers)
{
    const std::size_t upper = fingers.high - 1;
    const std::int64_t sum = std::int64_t{tally.values[fingers.low]} + tally.values[upper];
    const bool reached = sum >= fingers.power;
    const bool below = sum <= fingers.power;
    const std::int64_t product = std::int64_t{tally.counts[fingers.low]} * tally.counts[upper];
    fingers.pairs += static_cast<std::int64_t>(reached && below) * product;
    fingers.low += static_cast<std::size_t>(below);
    fingers.high -= static_cast<std::size_t>(reached);
}

// The number of pairs of positions that hold the same number twice and add up
// to a power: a value that is half a power, with each two of its copies.
std::int64_t countEqualPairs(const Tally& tally, const std::set<std::int64_t>& hatvanyok)
{
    std::int64_t pairs = 0;
    for (std::size_t i = 0; i < tally.values.size(); ++i) {
        const std::int64_t copies = tally.counts[i];
        if (copies > 1 && hatvanyok.contains(2 * std::int64_t{tally.values[i]})) {
            pairs += copies * (copies - 1) / 2;
        }
    }
    return pairs;
}

} // namespace

// The number of pairs of positions i < j in `szamok` whose sum is in
// `hatvanyok`: the count of the loop over every pair, found instead with one
// pass over the sorted distinct values per power. A million equal numbers
// make about 5 * 10^11 pairs, so the count is 64-bit.
std::int64_t countPowerPairs(std::vector<int> szamok, const std::set<std::int64_t>& hatvanyok)
{
    if (szamok.empty()) {
        return 0;
    }
    support::sortIntegers(szamok);
    const Tally tally = tallySorted(std::move(szamok));
    std::int64_t out = countEqualPairs(tally, hatvanyok);

    // The powers are taken two at a time and their fingers stepped in turn.
    // Each step of one pair of fingers waits for the step before it, but the
    // steps of the two pairs do not wait for each other, so the processor
    // overlaps them: counting takes about two thirds of the time.
    const std::vector<std::int64_t> powers(hatvanyok.begin(), hatvanyok.end());
    for (std::size_t k = 0; k < powers.size(); k += 2) {
        Fingers first = placeFingers(tally.values, powers[k]);
        Fingers second =
            k + 1 < powers.size() ? placeFingers(tally.values, powers[k + 1]) : Fingers{};
        while (moving(first) && moving(second)) {
            step(tally, first);
            step(tally, second);
        }
        while (moving(first)) {
            step(tally, first);
        }
        while (moving(second)) {
            step(tally, second);
        }
        out += first.pairs + second.pairs;
    }
    return out;
}

namespace {

void run(support::Input& input, support::Output& output)
{
    const int n = input.integer("the count n");
    if (n < 0) {
        support::refuse("the count n must be 0 or more, not " + std::to_string(n));
    }

    // 2, 4, 8, ..., 2^30; a is 64-bit, so its last doubling, to 2^31, is safe.
    std::set<std::int64_t> hatvanyok;
    std::int64_t a = 2;
    for (int k = 0; k < 30; ++k) {
        hatvanyok.insert(a);
        a += a;
    }

    std::vector<int> szamok;
    for (std::int64_t i = 1; i <= n; ++i) {
        szamok.push_back(input.integer("number", i));
    }

    output << countPowerPairs(std::move(szamok), hatvanyok);
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
