// hatvany: integer powers by recursion on the exponent.

#include "power-demo.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct Case {
    int n;
    int k;
    int expected;
};

TEST(Hatvany, ExponentZeroGivesOneAndOneGivesTheBase)
{
    for (const int n : {0, 1, -1, 2, -7, INT_MAX, INT_MIN}) {
        EXPECT_EQ(hatvany(n, 0), 1) << n;
        EXPECT_EQ(hatvany(n, 1), n) << n;
    }
}

TEST(Hatvany, RaisesTheBase)
{
    const std::vector<Case> cases = {
        {2, 12, 4096},     {5, 6, 15625},       {1, 3, 1}, // the powers main uses
        {0, 3, 0},         {-2, 3, -8},         {-2, 2, 4}, {-1, 1001, -1},
        {2, 30, 1 << 30},  {3, 19, 1162261467}, // the largest power of 3 that fits
        {-2, 31, INT_MIN},                      // the bottom of the range, reached exactly
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hatvany(c.n, c.k), c.expected) << c.n << " to the " << c.k;
    }
}

} // namespace
