// coin-majority: reads the values of n coins and writes how many must be
// taken, largest first, before the coins taken are worth strictly more than
// half of all the coins together (the half truncated toward zero).
//
// Input:  n, then n coin values (any whitespace).
// Output: the number of coins taken, with no line break.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Ends the run as every bad input does: one line on standard error, nothing
// on standard output, exit status 1.
[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "coin-majority: " << message << '\n';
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

// The name of the value that was due, for a message: `what`, followed by a
// nonzero `item` ("coin 3").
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

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);

    // 64-bit, so that the total and the running value are the true ones
    // however many large coins there are.
    std::int64_t sum = 0;
    const int n = readInteger("the coin count n");
    if (n < 1) {
        fail("the coin count n must be 1 or more, not " + std::to_string(n));
    }

    std::vector<int> coins;
    for (int i = 1; i <= n; ++i) {
        coins.push_back(readInteger("coin", i));
        sum += coins.back();
    }

    // Largest first.
    std::sort(coins.begin(), coins.end());
    std::reverse(coins.begin(), coins.end());

    // C++ division truncates toward zero: a total of -1 has the half 0, so a
    // positive largest coin is still taken. A total of -2 or less has a
    // negative half, and no coin is taken at all.
    const std::int64_t half = sum / 2;
    std::int64_t ammount = 0;
    std::size_t out = 0;
    while (ammount <= half) {
        // Only a total of 0 or -1 with no coin above 0 gets here: every
        // coin is taken and their value never gets above the half.
        if (out == coins.size()) {
            fail("no run of the largest coins is worth more than half of their total, " +
                 std::to_string(sum));
        }
        ammount += coins[out];
        ++out;
    }

    std::cout << out;
    return 0;
}
