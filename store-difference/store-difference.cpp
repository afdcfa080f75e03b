// store-difference: reads two counted lists of words and writes the words
// that stand in exactly one of the two lists, each once, in byte-wise order,
// after their number.
//
// Input:  n, then n words, then m, then m words (any whitespace); a count of
//         0 or less means an empty list.
// Output: the number of words, a line break, then each word and a line break.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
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
    std::cerr << "store-difference: " << message << '\n';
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

// Reads word `item` of the `list` list, or fails naming it ("word 2 of the
// second list") when nothing but whitespace is left. A word is what
// `std::cin >> word` takes, every character up to the next whitespace, taken
// here straight from the stream's buffer like readInteger's digits.
std::string readWord(std::string_view list, int item)
{
    std::streambuf& in = *std::cin.rdbuf();
    int c = skipWhitespace(in);
    if (c == endOfInput) {
        fail("input ended before word " + std::to_string(item) + " of the " + std::string(list) +
             " list");
    }
    std::string word;
    while (c != endOfInput && !isSpace(c)) {
        word += std::char_traits<char>::to_char_type(c);
        c = in.snextc();
    }
    return word;
}

// The distinct words of a list of `count` words, in byte-wise order; a word
// given again is kept once, and a count of 0 or less reads none. The set is
// a sorted vector: one sort after reading costs far less than keeping a tree
// in order through a million insertions, and gives the same words in the
// same order.
std::vector<std::string> readStore(int count, std::string_view list)
{
    std::vector<std::string> store;
    for (int item = 1; item <= count; ++item) {
        store.push_back(readWord(list, item));
    }
    std::sort(store.begin(), store.end());
    store.erase(std::unique(store.begin(), store.end()), store.end());
    return store;
}

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);

    // m stands after the whole first list, not beside n.
    const int n = readInteger("the word count n");
    const std::vector<std::string> store1 = readStore(n, "first");
    const int m = readInteger("the word count m");
    const std::vector<std::string> store2 = readStore(m, "second");

    // out: the words of store1 that store2 lacks and those of store2 that
    // store1 lacks, merged in byte-wise order in one walk over both.
    std::vector<std::string> out;
    std::set_symmetric_difference(store1.begin(), store1.end(), store2.begin(), store2.end(),
                                  std::back_inserter(out));

    std::cout << out.size() << '\n';
    for (const std::string& word : out) {
        std::cout << word << '\n';
    }
    return 0;
}
