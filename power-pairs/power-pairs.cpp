// power-pairs: reads a list of integers and writes how many pairs of
// positions i < j hold two numbers whose sum is a power of two from 2 to 2^30.
//
// Input:  n, then n integers (any whitespace).
// Output: the number of such pairs, with no line break.

#include "support/run.hpp"

#include <algorithm>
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

// The number of pairs of positions in `sorted` (ascending) whose two numbers
// add up to `power`. Two fingers close in from both ends: a sum below the
// power can only grow by moving the lower one up, a sum above it can only
// shrink by moving the upper one down. Sums are formed in 64 bits, so a
// true sum beyond the 32-bit range never wraps round onto a power.
std::int64_t countPairsSummingTo(const std::vector<int>& sorted, std::int64_t power)
{
    std::int64_t pairs = 0;
    auto low = sorted.begin();
    auto high = sorted.end(); // one past the upper finger
    while (high - low >= 2) {
        const int smaller = *low;
        const int larger = *(high - 1);
        const std::int64_t sum = std::int64_t{smaller} + larger;
        if (sum < power) {
            ++low;
        } else if (sum > power) {
            --high;
        } else if (smaller == larger) {
            // Everything left is half the power, and any two of them pair.
            const std::int64_t left = high - low;
            pairs += left * (left - 1) / 2;
            break;
        } else {
            // Each copy of the smaller number pairs with each copy of the
            // larger, and neither pairs with anything else left.
            const auto smallerEnd = std::upper_bound(low, high, smaller);
            const auto largerBegin = std::lower_bound(smallerEnd, high, larger);
            pairs += (smallerEnd - low) * (high - largerBegin);
            low = smallerEnd;
            high = largerBegin;
        }
    }
    return pairs;
}

} // namespace

// The number of pairs of positions i < j in `szamok` whose sum is in
// `hatvanyok`: the count of the loop over every pair, found instead with one
// sorted pass per power. A million equal numbers make about 5 * 10^11 pairs,
// so the count is 64-bit.
std::int64_t countPowerPairs(std::vector<int> szamok, const std::set<std::int64_t>& hatvanyok)
{
    std::sort(szamok.begin(), szamok.end());
    std::int64_t out = 0;
    for (const std::int64_t power : hatvanyok) {
        out += countPairsSummingTo(szamok, power);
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
