// returnVecMax, convert and convertToBase, and the round trip between the
// last two.

#include "conversion-demo.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

TEST(ReturnVecMax, GivesTheLargestValueItself)
{
    struct Case {
        std::vector<int> a;
        int expected;
    };
    const std::vector<Case> cases = {
        {{7}, 7},                      // one element
        {{-4, -2, -9}, -2},            // all negative: the least negative, not 0
        {{3, 7, 1, 7}, 7},             // a repeated maximum is one value
        {{9, 1, 5}, 9},                // the largest at the start
        {{1, 2, 3}, 3},                // the largest at the end
        {{INT_MIN, INT_MAX}, INT_MAX}, // the extremes of the range
        {{2, 6, -7, 1, 0, 1, 4}, 6},   // the list main uses
    };
    for (const Case& c : cases) {
        EXPECT_EQ(returnVecMax(c.a), c.expected) << "list of size " << c.a.size();
    }
}

TEST(Convert, ReadsBase2WhereOnlyTheDigit1Counts)
{
    struct Case {
        std::string a;
        int expected;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"1", 1},
        {"10", 2},
        {"000", 0},
        {"101101101", 365},
        {"121", 5},                            // the 2 adds nothing but keeps its place
        {"1a1", 5},                            // so does a letter
        {"1 1", 5},                            // and a space
        {"1" + std::string(30, '0'), 1 << 30}, // the heaviest weight a position gets
        {std::string(31, '1'), INT_MAX},       // the longest string, at the top
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convert(c.a), c.expected) << '"' << c.a << '"';
    }
}

TEST(ConvertToBase, WritesDigitsAsCharactersFrom48)
{
    struct Case {
        int n;
        int base;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, 2, ""},   // 0 is the empty string, not "0"
        {-1, 10, ""}, // and so is every negative number
        {INT_MIN, 7, ""},
        {73, 5, "243"},
        {4, 5, "4"},
        {5, 2, "101"},
        {365, 2, "101101101"},
        {100, 10, "100"}, // inner and trailing zeros stay
        {INT_MAX, 10, "2147483647"},
        {10, 11, ":"},               // past 9 come the characters after it, not letters
        {255, 16, "??"},             // 15 is '?'
        {300, 1000, "\\"},           // 48 + 300 keeps its low 8 bits: 92
        {INT_MAX - 1, INT_MAX, "."}, // a huge remainder still wraps to 8 bits
        {INT_MAX, INT_MAX, "10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convertToBase(c.n, c.base), c.expected) << c.n << " in base " << c.base;
    }
}

TEST(ConvertAndConvertToBase, RoundTripInBase2)
{
    for (int n = 0; n <= 5000; ++n) {
        EXPECT_EQ(convert(convertToBase(n, 2)), n) << n;
    }
    for (const int n : {1 << 30, (1 << 30) + 1, INT_MAX - 1, INT_MAX}) {
        EXPECT_EQ(convert(convertToBase(n, 2)), n) << n;
    }
}

} // namespace
