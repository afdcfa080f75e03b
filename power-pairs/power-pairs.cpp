// power-pairs: reads a list of integers and writes how many pairs of
// positions i < j hold two numbers whose sum is a power of two from 2 to 2^30.
//
// Input:  n, then n integers (any whitespace).
// Output: the number of such pairs, with no line break.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <set>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Ends the run as every bad input does: one line on standard error, nothing
// on standard output, exit status 1.
[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "power-pairs: " << message << '\n';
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
// nonzero `item` ("number 3").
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

// The number of pairs of positions in `sorted` (ascending) whose two numbers
// add up to `power`. Two fingers close in from both ends: a sum below the
// power can only grow by moving the lower one up, a sum above it can only
// shrink by moving the upper one down. Sums are formed in 64 bits, so a
// true sum beyond the 32-bit range never wraps round onto a power.
std::int64_t countPairsSummingTo(const std::vector<int>& sorted, std::int64_t power)
{
    std::int64_t pairs = 0;
    auto low = sorted.begin();
    auto high = sorted.end(); // one past the upper finger
    while (high - low >= 2) {
        const int smaller = *low;
        const int larger = *(high - 1);
        const std::int64_t sum = std::int64_t{smaller} + larger;
        if (sum < power) {
            ++low;
        } else if (sum > power) {
            --high;
        } else if (smaller == larger) {
            // Everything left is half the power, and any two of them pair.
            const std::int64_t left = high - low;
            pairs += left * (left - 1) / 2;
            break;
        } else {
            // Each copy of the smaller number pairs with each copy of the
            // larger, and neither pairs with anything else left.
            const auto smallerEnd = std::upper_bound(low, high, smaller);
            const auto largerBegin = std::lower_bound(smallerEnd, high, larger);
            pairs += (smallerEnd - low) * (high - largerBegin);
            low = smallerEnd;
            high = largerBegin;
        }
    }
    return pairs;
}

} // namespace

// The number of pairs of positions i < j in `szamok` whose sum is in
// `hatvanyok`: the count of the loop over every pair, found instead with one
// sorted pass per power. A million equal numbers make about 5 * 10^11 pairs,
// so the count is 64-bit.
std::int64_t countPowerPairs(std::vector<int> szamok, const std::set<std::int64_t>& hatvanyok)
{
    std::sort(szamok.begin(), szamok.end());
    std::int64_t out = 0;
    for (const std::int64_t power : hatvanyok) {
        out += countPairsSummingTo(szamok, power);
    }
    return out;
}

int main()
{
    std::ios::sync_with_stdio(false);

    const int n = readInteger("the count n");
    if (n < 0) {
        fail("the count n must be 0 or more, not " + std::to_string(n));
    }

    // 2, 4, 8, ..., 2^30; a is 64-bit, so its last doubling, to 2^31, is safe.
    std::set<std::int64_t> hatvanyok;
    std::int64_t a = 2;
    for (int k = 0; k < 30; ++k) {
        hatvanyok.insert(a);
        a += a;
    }

    std::vector<int> szamok;
    for (int i = 1; i <= n; ++i) {
        szamok.push_back(readInteger("number", i));
    }

    std::cout << countPowerPairs(std::move(szamok), hatvanyok);
    return 0;
}
