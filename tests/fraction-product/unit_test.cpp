// egyszerusites: the same result as the countdown it replaces, on every pair
// of small parts, and that result fast for denominators near 2^31.

#include "fraction-product.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

// The reduction written the slow way: try every divisor from nevezo - 1
// down to 1 and stop at the first that divides both parts.
tortek countdown(tortek a)
{
    if (a.szamlalo == 1 && a.nevezo == 1) {
        return a;
    }
    if (a.szamlalo < a.nevezo) {
        return a;
    }
    for (int i = a.nevezo - 1; i > 0; --i) {
        if (a.nevezo % i == 0 && a.szamlalo % i == 0) {
            return {a.szamlalo / i, a.nevezo / i};
        }
    }
    return a;
}

struct Case {
    tortek a;
    tortek expected;
};

void expectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        const tortek got = egyszerusites(c.a);
        EXPECT_EQ(got.szamlalo, c.expected.szamlalo) << c.a.szamlalo << "/" << c.a.nevezo;
        EXPECT_EQ(got.nevezo, c.expected.nevezo) << c.a.szamlalo << "/" << c.a.nevezo;
    }
}

TEST(Egyszerusites, GivesTheExercisesResults)
{
    expectCases({
        {{18, 12}, {3, 2}}, // the greatest common divisor is below the denominator
        {{6, 4}, {3, 2}},
        {{6, 3}, {6, 3}}, // the denominator divides the numerator and is prime
        {{10, 5}, {10, 5}},
        {{12, 4}, {6, 2}}, // ... and is not prime: its smallest prime factor remains
        {{8, 4}, {4, 2}},
        {{6, 6}, {2, 2}},
        {{15, 15}, {3, 3}},
        {{3, 8}, {3, 8}}, // a proper fraction is never reduced
        {{2, 4}, {2, 4}},
        {{1, 1}, {1, 1}},
        {{15, 1}, {15, 1}}, // a denominator of 1 or less passes through
        {{1, 0}, {1, 0}},
        {{-3, -8}, {-3, -8}},
    });
}

TEST(Egyszerusites, MatchesTheCountdownOnEveryPairOfSmallParts)
{
    for (int szamlalo = -40; szamlalo <= 260; ++szamlalo) {
        for (int nevezo = -40; nevezo <= 260; ++nevezo) {
            const tortek expected = countdown({szamlalo, nevezo});
            const tortek got = egyszerusites({szamlalo, nevezo});
            ASSERT_EQ(got.szamlalo, expected.szamlalo) << szamlalo << "/" << nevezo;
            ASSERT_EQ(got.nevezo, expected.nevezo) << szamlalo << "/" << nevezo;
        }
    }
}

// A denominator near 2^31 whose search for a divisor runs longest: a prime
// (no proper divisor but 1) or the square of a prime (the one factor lies at
// the square root). The countdown would take seconds for each of these.
TEST(Egyszerusites, IsFastForTheWorstDenominatorsNear2To31)
{
    const auto start = std::chrono::steady_clock::now();
    expectCases({
        {{2147483647, 2147483647}, {2147483647, 2147483647}}, // 2^31 - 1 is prime
        {{2147483647, 2147483629}, {2147483647, 2147483629}}, // two primes
        {{2147483629, 2147483629}, {2147483629, 2147483629}},
        {{2147483587, 2147483587}, {2147483587, 2147483587}},
        {{2147117569, 2147117569}, {46337, 46337}}, // 46337^2
        {{2146190929, 2146190929}, {46327, 46327}}, // 46327^2
        {{2144523481, 2144523481}, {46309, 46309}}, // 46309^2
        {{2147483646, 1431655764}, {3, 2}},         // the divisor is the gcd itself
        {{2147483646, 2}, {2147483646, 2}},         // 2 is prime
    });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // A few hundred microseconds even under the sanitizers; the bound only
    // has to tell that apart from a countdown.
    EXPECT_LT(elapsed, std::chrono::milliseconds(100));
}

} // namespace
