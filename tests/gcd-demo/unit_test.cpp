// lnko: the greatest common divisor by divisor lists, and 1 when an argument
// has no divisors to share.

#include "gcd-demo.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

struct Case {
    int n;
    int k;
    int expected;
};

TEST(Lnko, GivesTheGreatestCommonDivisor)
{
    const std::vector<Case> cases = {
        {38, 14, 2},
        {14, 38, 2}, // either order
        {16, 12, 4},
        {12, 18, 6},
        {7, 49, 7},
        {49, 7, 7},
        {432, 527, 1},
        {284, 1283, 1}, // the pairs main uses
        {1, 1, 1},
        {1, 97, 1},
        {97, 1, 1},
        {360, 360, 360}, // a number with itself
        {65536, 98304, 32768},
        {1000000, 999999, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lnko(c.n, c.k), c.expected) << c.n << " and " << c.k;
    }
}

TEST(Lnko, IsOneWhenAnArgumentIsZeroOrNegative)
{
    const std::vector<Case> cases = {
        {0, 5, 1}, {5, 0, 1}, {0, 0, 1}, {-4, 8, 1}, {8, -4, 1}, {-6, -6, 1}, {-1, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lnko(c.n, c.k), c.expected) << c.n << " and " << c.k;
    }
}

TEST(Lnko, AgreesWithEuclidOnEverySmallPair)
{
    for (int n = 1; n <= 120; ++n) {
        for (int k = 1; k <= 120; ++k) {
            ASSERT_EQ(lnko(n, k), std::gcd(n, k)) << n << " and " << k;
        }
    }
}

} // namespace
