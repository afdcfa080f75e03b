// recent-users: reads a counted list of words, each naming a user, in the
// order in which they occurred, and writes every distinct word once, the one
// used most recently first.
//
// Input:  n, then n words (any whitespace).
// Output: an empty line, then each distinct word on a line of its own,
//         ordered by its last occurrence, latest first.

#include <cctype>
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
    constexpr int endOfInput = std::char_traits<char>::eof();
    std::streambuf& in = *std::cin.rdbuf();

    int c = in.sgetc();
    while (c != endOfInput && std::isspace(c) != 0) {
        c = in.snextc();
    }
    if (c == endOfInput) {
        fail("input ended before " + itemName(what, item));
    }
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        c = in.snextc();
    }
    if (c == endOfInput || std::isdigit(c) == 0) {
        fail(itemName(what, item) + " is not an integer");
    }

    // Summed in 64 bits, and only while the sum is at most 2^31, the largest
    // magnitude an int can hold, so that a long run of digits cannot overflow.
    constexpr std::int64_t largestMagnitude = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    while (c != endOfInput && std::isdigit(c) != 0 && magnitude <= largestMagnitude) {
        magnitude = magnitude * 10 + (c - '0');
        c = in.snextc();
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        fail(itemName(what, item) + " is outside the signed 32-bit range");
    }
    return static_cast<int>(value);
}

// Reads the word that is due next, or fails naming it. Reading a word fails
// only when nothing but whitespace is left.
std::string readWord(std::string_view what, int item = 0)
{
    std::string word;
    if (std::cin >> word) {
        return word;
    }
    fail("input ended before " + itemName(what, item));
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
    // twenty nodes scattered in memory. It holds views of the words in
    // sorrend, which stays as it is from here on, rather than copies, and is
    // sized once for the words actually read.
    std::cout << '\n';
    std::unordered_set<std::string_view> users;
    users.reserve(sorrend.size());
    // (Reverse iterators rather than std::views::reverse, which clang 14
    // cannot compile against the standard library of g++ 12.)
    for (auto word = sorrend.crbegin(); word != sorrend.crend(); ++word) {
        if (users.insert(*word).second) {
            std::cout << *word << '\n';
        }
    }
    return 0;
}
