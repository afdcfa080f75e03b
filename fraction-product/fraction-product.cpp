// fraction-product: reads two fractions, multiplies them numerator by
// numerator and denominator by denominator, reduces the product with
// egyszerusites and writes it denominator first.
//
// Input:  the numerator and denominator of the first fraction, then of the
//         second (four integers, any whitespace).
// Output: the reduced product's denominator, a space and its numerator, with
//         no line break after them.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <numeric>
#include <streambuf>
#include <string>
#include <string_view>

namespace {

// Ends the run as every bad input does: one line on standard error, nothing
// on standard output, exit status 1.
[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "fraction-product: " << message << '\n';
    std::exit(EXIT_FAILURE);
}

// What the stream's buffer gives at the end of the input.
constexpr int endOfInput = std::char_traits<char>::eof();

// The characters that `>>` skips as whitespace: space, tab, line feed,
// vertical tab, form feed and carriage return. (std::isspace tells the same,
// but through a library call for every character.)
bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Skips whitespace, as `>>` does before every value, and gives the first
// character after it (endOfInput when nothing else is left) without taking it.
int skipWhitespace(std::streambuf& in)
{
    int c = in.sgetc();
    while (c != endOfInput && isSpace(c)) {
        c = in.snextc();
    }
    return c;
}

// The name of the value that was due, for a message: `what`, followed by
// `item` when it is nonzero.
std::string itemName(std::string_view what, int item)
{
    std::string name(what);
    if (item != 0) {
        name += ' ' + std::to_string(item);
    }
    return name;
}

// Reads the integer that is due next, or fails naming it. The message is
// built only on failure, so that reading a million values builds none.
//
// The rules are those of `std::cin >> value`: whitespace is skipped, then an
// optional sign and decimal digits are taken, up to the first character that
// is not a digit. They are applied here straight to the stream's buffer,
// which is several times faster than the locale-aware parsing behind `>>`.
int readInteger(std::string_view what, int item = 0)
{
    std::streambuf& in = *std::cin.rdbuf();
    int c = skipWhitespace(in);
    if (c == endOfInput) {
        fail("input ended before " + itemName(what, item));
    }
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        c = in.snextc();
    }
    if (c == endOfInput || !isDigit(c)) {
        fail(itemName(what, item) + " is not an integer");
    }

    // Summed in 64 bits, and only while the sum is at most 2^31, the largest
    // magnitude an int can hold, so that a long run of digits cannot overflow.
    constexpr std::int64_t largestMagnitude = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    while (c != endOfInput && isDigit(c) && magnitude <= largestMagnitude) {
        magnitude = magnitude * 10 + (c - '0');
        c = in.snextc();
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        fail(itemName(what, item) + " is outside the signed 32-bit range");
    }
    return static_cast<int>(value);
}

// The product a × b, or a failure naming `what` when it does not fit a
// signed 32-bit integer. It is formed in 64 bits, where it always fits.
int multiply(int a, int b, std::string_view what)
{
    const std::int64_t product = std::int64_t{a} * b;
    if (product < std::numeric_limits<int>::min() || product > std::numeric_limits<int>::max()) {
        fail(std::string(what) + " " + std::to_string(product) +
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
// largest proper divisor of the denominator. A proper fraction and a
// denominator of 1 or less come back unchanged, as the countdown leaves them.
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

int main()
{
    std::ios::sync_with_stdio(false);

    // A braced list is read left to right, so the parts arrive in input order.
    const tortek input{readInteger("the numerator of the first fraction"),
                       readInteger("the denominator of the first fraction")};
    const tortek modosito{readInteger("the numerator of the second fraction"),
                          readInteger("the denominator of the second fraction")};

    const tortek out{multiply(input.szamlalo, modosito.szamlalo, "the product of the numerators"),
                     multiply(input.nevezo, modosito.nevezo, "the product of the denominators")};

    const tortek result = egyszerusites(out);
    std::cout << result.nevezo << ' ' << result.szamlalo;
    return 0;
}
