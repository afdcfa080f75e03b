// countPowerPairs: the sorted count against the plain loop over every pair,
// and on counts too large for 32 bits.

#include "power-pairs.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();

// The thirty powers 2, 4, ..., 2^30, filled by doubling.
std::set<std::int64_t> makeHatvanyok()
{
    std::set<std::int64_t> hatvanyok;
    std::int64_t a = 2;
    for (int k = 0; k < 30; ++k) {
        hatvanyok.insert(a);
        a += a;
    }
    return hatvanyok;
}

// The reference: every pair of positions once, the smaller first, its sum
// formed in 64 bits and looked up among the powers.
std::int64_t countEveryPair(const std::vector<int>& szamok, const std::set<std::int64_t>& hatvanyok)
{
    std::int64_t out = 0;
    for (std::size_t i = 0; i < szamok.size(); ++i) {
        for (std::size_t j = i + 1; j < szamok.size(); ++j) {
            const std::int64_t sum = std::int64_t{szamok[i]} + szamok[j];
            if (hatvanyok.contains(sum)) {
                ++out;
            }
        }
    }
    return out;
}

// One number of a random list, drawn so that many pairs hit a power: small
// numbers (which repeat), the partner of an earlier number for some power,
// half a power or its near neighbours, and the ends of the 32-bit range.
int drawNumber(std::mt19937& random, const std::vector<int>& earlier)
{
    const int kind = std::uniform_int_distribution<int>(0, 3)(random);
    const int exponent = std::uniform_int_distribution<int>(1, 30)(random);
    const std::int64_t power = std::int64_t{1} << exponent;
    if (kind == 0) {
        return std::uniform_int_distribution<int>(-6, 20)(random);
    }
    if (kind == 1 && !earlier.empty()) {
        const std::size_t pick =
            std::uniform_int_distribution<std::size_t>(0, earlier.size() - 1)(random);
        const std::int64_t partner = power - earlier[pick];
        if (partner >= intMin && partner <= intMax) {
            return static_cast<int>(partner);
        }
    }
    if (kind == 2) {
        const int offset = std::uniform_int_distribution<int>(-2, 2)(random);
        return static_cast<int>(power) / 2 + offset;
    }
    const std::vector<int> extremes = {intMin, intMin + 1, intMin + 2, intMax, intMax - 1, -1, 0};
    return extremes[std::uniform_int_distribution<std::size_t>(0, extremes.size() - 1)(random)];
}

// The list's numbers as the program counts them: by value or, once the
// values spread, listed.
support::IntegerCounts counted(const std::vector<int>& szamok)
{
    support::IntegerCounts counts(support::LargeVector<int>{});
    for (const int number : szamok) {
        counts.add(number);
    }
    return counts;
}

TEST(CountPowerPairs, MatchesTheLoopOverEveryPair)
{
    const std::set<std::int64_t> hatvanyok = makeHatvanyok();
    std::mt19937 random(20240601);
    for (int list = 0; list < 3000; ++list) {
        // Mostly short lists, and every hundredth one long enough to be
        // sorted by digits rather than by comparisons.
        const int longest = list % 100 == 0 ? 1500 : 40;
        const int size = std::uniform_int_distribution<int>(0, longest)(random);
        std::vector<int> szamok;
        szamok.reserve(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i) {
            szamok.push_back(drawNumber(random, szamok));
        }
        ASSERT_EQ(countPowerPairs(counted(szamok), hatvanyok), countEveryPair(szamok, hatvanyok))
            << "list " << list << " of " << size << " numbers";
    }
}

struct Repeated {
    int value;
    int copies;
};

struct LargeCase {
    std::vector<Repeated> runs;
    std::int64_t expected;
};

TEST(CountPowerPairs, CountsMoreThanTwoBillionPairs)
{
    const std::vector<LargeCase> cases = {
        // 70000 ones: every two of them sum to 2.
        {{{1, 70'000}}, std::int64_t{70'000} * 69'999 / 2},
        // Ones with threes (sum 4) and ones with ones (sum 2); threes with
        // threes sum to 6 and do not count.
        {{{3, 50'000}, {1, 50'000}},
         std::int64_t{50'000} * 50'000 + std::int64_t{50'000} * 49'999 / 2},
    };
    const std::set<std::int64_t> hatvanyok = makeHatvanyok();
    for (const LargeCase& c : cases) {
        std::vector<int> szamok;
        for (const Repeated& run : c.runs) {
            szamok.insert(szamok.end(), static_cast<std::size_t>(run.copies), run.value);
        }
        EXPECT_EQ(countPowerPairs(counted(szamok), hatvanyok), c.expected)
            << szamok.size() << " numbers";
    }
}

} // namespace
