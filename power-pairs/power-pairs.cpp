// power-pairs: reads a list of integers and writes how many pairs of
// positions i < j hold two numbers whose sum is a power of two from 2 to 2^30.
//
// Input:  n, then n integers (any whitespace).
// Output: the number of such pairs, with no line break.

#include "support/integer_list.hpp"
#include "support/large_arrays.hpp"
#include "support/pair_sums.hpp"
#include "support/run.hpp"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// The number of pairs of positions i < j in `szamok` whose sum is in
// `hatvanyok`: the count of the loop over every pair, found instead with one
// pass over the sorted distinct values per power. A million equal numbers
// make about 5 * 10^11 pairs, so the count is 64-bit.
std::int64_t countPowerPairs(support::LargeVector<int> szamok,
                             const std::set<std::int64_t>& hatvanyok)
{
    const std::vector<std::int64_t> powers(hatvanyok.begin(), hatvanyok.end());
    return support::countPairsSummingTo(std::move(szamok), powers);
}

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

void run(support::Input& input, support::Output& output)
{
    const int n = input.count("the count n", 0);

    // 2, 4, 8, ..., 2^30; a is 64-bit, so its last doubling, to 2^31, is safe.
    std::set<std::int64_t> hatvanyok;
    std::int64_t a = 2;
    for (int k = 0; k < 30; ++k) {
        hatvanyok.insert(a);
        a += a;
    }

    support::LargeVector<int> szamok = support::integerListFor(input, n);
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
