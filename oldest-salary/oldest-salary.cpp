// oldest-salary: reads the age and salary of n workers and writes the salary
// of the oldest one; among workers of the same greatest age, the one read
// first wins.
//
// Input:  n, then n pairs of age salary (any whitespace).
// Output: the chosen worker's salary, with no line break after it.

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
    std::cerr << "oldest-salary: " << message << '\n';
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
// nonzero `item` ("the age of worker 3").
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

struct dolgozo {
    int age;
    int salary;
};

int main()
{
    std::ios::sync_with_stdio(false);

    const int n = readInteger("the worker count n");
    if (n < 1) {
        fail("the worker count n must be 1 or more, not " + std::to_string(n));
    }

    // v grows as the workers arrive, so a count that the input does not
    // live up to costs no memory. The choice is made while reading: only a
    // strictly greater age moves it, so the first of the oldest stays.
    std::vector<dolgozo> v;
    int max = 0;
    std::size_t index = 0;
    for (int i = 0; i < n; ++i) {
        const int age = readInteger("the age of worker", i + 1);
        const int salary = readInteger("the salary of worker", i + 1);
        v.push_back({age, salary});
        if (max < age) {
            max = age;
            index = v.size() - 1;
        }
    }

    // max only ever rises above 0, so if it is still 0 no worker was chosen.
    if (max == 0) {
        fail("no worker is older than 0");
    }

    std::cout << v[index].salary;
    return 0;
}
