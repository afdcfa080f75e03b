// power-pairs: reads a list of integers and writes how many pairs of
// positions i < j hold two numbers whose sum is a power of two from 2 to 2^30.
//
// Input:  n, then n integers (any whitespace).
// Output: the number of such pairs, with no line break.
//
// Plain form: plain/power-pairs.cpp, the exercise's steps on the standard
// containers: the loop over every pair, with the powers in an ordered set.

#include "support/integer_counts.hpp"
#include "support/integer_list.hpp"
#include "support/pair_sums.hpp"
#include "support/run.hpp"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// The number of pairs of positions i < j in a list whose sum is in
// `hatvanyok`, from `szamok`, the list's numbers counted by value (the pairs
// do not depend on the order). The plain way is a loop over every pair,
// about 5 * 10^11 sums for a million numbers; support/pair_sums.hpp finds
// the same count instead:
//   1. count the numbers: by value as they are read, or where they spread,
//      listed and then sorted and tallied (support/integer_counts.hpp), or,
//      packed close with few copies of each, one bit plane for each bit of
//      their counts over their span (support/count_planes.hpp);
//   2. a value that is half a power pairs with its own copies: c copies make
//      c * (c - 1) / 2 pairs;
//   3. for each power, from the tally: two fingers close in on the distinct
//      values from both ends; a sum below the power moves the lower finger
//      up, one above it moves the upper finger down, and a hit adds
//      count(low) * count(high) pairs and moves both. From the planes: the
//      bits that a plane has in common with another, reversed and shifted
//      by the power, 64 values a word.
// The loop over every pair is `countEveryPair` in
// tests/power-pairs/unit_test.cpp, which checks this count against it on
// random lists, as fuzz/power-pairs.cpp does on arbitrary input. A million
// equal numbers make about 5 * 10^11 pairs, so the count is 64-bit.
std::int64_t countPowerPairs(support::IntegerCounts szamok, const std::set<std::int64_t>& hatvanyok)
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

    support::IntegerCounts szamok(support::integerListFor(input, n));
    for (std::int64_t i = 1; i <= n; ++i) {
        szamok.add(input.integer("number", i));
    }

    output << countPowerPairs(std::move(szamok), hatvanyok);
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
