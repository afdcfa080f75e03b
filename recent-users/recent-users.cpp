// recent-users: reads a counted list of words, each naming a user, in the
// order in which they occurred, and writes every distinct word once, the one
// used most recently first.
//
// Input:  n, then n words (any whitespace).
// Output: an empty line, then each distinct word on a line of its own,
//         ordered by its last occurrence, latest first.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <streambuf>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// Ends the run as every bad input does: one line on standard error, nothing
// on standard output, exit status 1.
[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "recent-users: " << message << '\n';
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
// nonzero `item` ("word 3").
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

// Reads the word that is due next, or fails naming it when nothing but
// whitespace is left. A word is what `std::cin >> word` takes, every
// character up to the next whitespace, taken here straight from the stream's
// buffer like readInteger's digits.
std::string readWord(std::string_view what, int item = 0)
{
    std::streambuf& in = *std::cin.rdbuf();
    int c = skipWhitespace(in);
    if (c == endOfInput) {
        fail("input ended before " + itemName(what, item));
    }
    std::string word;
    while (c != endOfInput && !isSpace(c)) {
        word += std::char_traits<char>::to_char_type(c);
        c = in.snextc();
    }
    return word;
}

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);

    const int n = readInteger("the word count n");
    if (n < 0) {
        fail("the word count n must be 0 or more, not " + std::to_string(n));
    }

    // sorrend grows as the words arrive, so a count that the input does not
    // back up costs nothing before the input runs out.
    std::vector<std::string> sorrend;
    for (int word = 1; word <= n; ++word) {
        sorrend.push_back(readWord("word", word));
    }

    // Walking from the last word to the first meets every word first at its
    // latest occurrence; users remembers which words are written already.
    // It is only ever asked whether it holds a word, never walked, so it is
    // a hash set: in a tree of a million words each question visits some
    // twenty nodes scattered in memory. It keeps its own copy of each
    // distinct word, inside its node, so that a question does not reach back
    // into sorrend for the bytes to compare.
    std::cout << '\n';
    std::unordered_set<std::string> users;
    // (Reverse iterators rather than std::views::reverse, which clang 14
    // cannot compile against the standard library of g++ 12.)
    for (auto word = sorrend.crbegin(); word != sorrend.crend(); ++word) {
        if (users.insert(*word).second) {
            std::cout << *word << '\n';
        }
    }
    return 0;
}
