// factorial and stringToInt, both by recursion.

#include "factorial-demo.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(Factorial, FromZeroToTwenty)
{
    struct Case {
        std::int64_t n;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {0, 1},
        {1, 1},
        {2, 2},
        {5, 120},
        {13, 6227020800},          // past the 32-bit range
        {20, 2432902008176640000}, // the largest that fits 64 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(factorial(c.n), c.expected) << c.n;
    }
}

TEST(StringToInt, CountsEveryCharacterAsItsCodeMinus48)
{
    struct Case {
        std::string n;
        int expected;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"0", 0},
        {"7839", 7839},
        {"007", 7},  // leading zeros vanish
        {"-5", -25}, // a minus sign is no sign: -3 * 10 + 5
        {"-", -3},
        {"a", 49},
        {"12a", 169},            // 12 * 10 + 49
        {"\xff", -49},           // a high byte counts as its value minus 256
        {"1\x80", -166},         // 1 * 10 + (128 - 256 - 48)
        {"2147483647", INT_MAX}, // the largest numeral, with no sum beyond it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stringToInt(c.n), c.expected) << '"' << c.n << '"';
    }
}

} // namespace
