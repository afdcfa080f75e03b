// fraction-product: reads two fractions, multiplies them numerator by
// numerator and denominator by denominator, reduces the product with
// egyszerusites and writes it denominator first.
//
// Input:  the numerator and denominator of the first fraction, then of the
//         second (four integers, any whitespace).
// Output: the reduced product's denominator, a space and its numerator, with
//         no line break after them.
//
// Plain form: plain/fraction-product.cpp, the exercise's steps on the
// standard streams: egyszerusites counting down from the denominator.

#include "support/run.hpp"

#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>

namespace {

constexpr support::About about = {
    .name = "fraction-product",
    .summary = "The product of two fractions, reduced, denominator first.",
    .reads = "four integers: the numerator and denominator of the first fraction, then of the "
             "second.",
    .writes = "the product's denominator, a space and its numerator, after dividing both by "
              "their largest common divisor below the denominator, with no line break. A "
              "product whose numerator is smaller than its denominator, or whose denominator "
              "is 1 or less, stays as it is: 1 2 2 3 gives 6 2, not 3 1.",
    .example = "9 4 2 3",
    .exampleOutput = "2 3",
};

// The product a × b, or a failure naming `what` when it does not fit a
// signed 32-bit integer. It is formed in 64 bits, where it always fits.
int multiply(int a, int b, std::string_view what)
{
    const std::int64_t product = std::int64_t{a} * b;
    if (product < std::numeric_limits<int>::min() || product > std::numeric_limits<int>::max()) {
        support::refuse(std::string(what) + " " + std::to_string(product) +
                        " is outside the signed 32-bit range");
    }
    return static_cast<int>(product);
}

// The smallest prime factor of n, for n of 2 or more. A number that has a
// factor has one no greater than its square root, so the search stops there
// and n itself is the answer when none turns up.
int smallestPrimeFactor(int n)
{
    if (n % 2 == 0) {
        return 2;
    }
    for (int i = 3; i <= n / i; i += 2) {
        if (n % i == 0) {
            return i;
        }
    }
    return n;
}

} // namespace

struct tortek {
    int szamlalo;
    int nevezo;
};

// Divides both parts by the largest common divisor that is smaller than the
// denominator, the divisor that a countdown from nevezo - 1 to 1 would stop
// at. The countdown takes seconds for a denominator near 2^31, so the divisor
// is found directly: it is the greatest common divisor when that is below the
// denominator, and otherwise (the denominator divides the numerator) the
// largest proper divisor of the denominator. A fraction whose numerator is
// smaller than its denominator, and a denominator of 1 or less, come back
// unchanged, as the countdown leaves them. The countdown itself, the plain
// form of this function, is `countdown` in tests/fraction-product/unit_test.cpp,
// which checks this one against it on every pair of small parts, as
// fuzz/fraction-product.cpp does on arbitrary input.
tortek egyszerusites(tortek a)
{
    if (a.szamlalo < a.nevezo || a.nevezo <= 1) {
        return a;
    }
    // Here szamlalo >= nevezo >= 2, so both parts are positive.
    const int common = std::gcd(a.szamlalo, a.nevezo);
    const int divisor = common < a.nevezo ? common : a.nevezo / smallestPrimeFactor(a.nevezo);
    return {a.szamlalo / divisor, a.nevezo / divisor};
}

namespace {

void run(support::Input& reader, support::Output& output)
{
    // A braced list is read left to right, so the parts arrive in input order.
    const tortek input{reader.integer("the numerator of the first fraction"),
                       reader.integer("the denominator of the first fraction")};
    const tortek modosito{reader.integer("the numerator of the second fraction"),
                          reader.integer("the denominator of the second fraction")};
    const tortek out{multiply(input.szamlalo, modosito.szamlalo, "the product of the numerators"),
                     multiply(input.nevezo, modosito.nevezo, "the product of the denominators")};
    const tortek result = egyszerusites(out);
    output << result.nevezo << ' ' << result.szamlalo;
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
