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

// The number of pairs of positions whose two numbers differ and add up to
// `power`. Two fingers close in from both ends of the distinct values: a sum
// below the power can only grow by moving the lower one up, a sum above it
// can only shrink by moving the upper one down, and a sum equal to it moves
// both. Each step moves a finger by a comparison's result instead of a
// branch, which the processor could not predict. The fingers start where a
// partner is possible at all. Sums are formed in 64 bits, so a true sum
// beyond the 32-bit range never wraps round onto a power.
std::int64_t countPairsSummingTo(const Tally& tally, std::int64_t power)
{
    const std::vector<int>& values = tally.values;
    const std::vector<int>& counts = tally.counts;
    // No value below power - largest, or above power - smallest, has a partner.
    auto low = static_cast<std::size_t>(
        std::lower_bound(values.begin(), values.end(), power - values.back()) - values.begin());
    auto high = static_cast<std::size_t>( // one past the upper finger
        std::upper_bound(values.begin(), values.end(), power - values.front()) - values.begin());
    std::int64_t pairs = 0;
    while (low + 1 < high) {
        const std::int64_t sum = std::int64_t{values[low]} + values[high - 1];
        const bool reached = sum >= power;
        const bool below = sum <= power;
        const std::int64_t product = std::int64_t{counts[low]} * counts[high - 1];
        pairs += static_cast<std::int64_t>(reached && below) * product;
        low += static_cast<std::size_t>(below);
        high -= static_cast<std::size_t>(reached);
    }
    return pairs;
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
    for (const std::int64_t power : hatvanyok) {
        out += countPairsSummingTo(tally, power);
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
