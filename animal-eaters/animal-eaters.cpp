// animal-eaters: reads a counted list of pairs, each an animal and what it
// eats, and writes the animals whose food is itself an animal of the list,
// each once, in byte-wise order, after their number.
//
// Input:  n, then n pairs of two words, the animal and its food (any
//         whitespace).
// Output: the number of animals, a line break, then each animal and a line
//         break.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <streambuf>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// One pair of the list: the first word the animal, the second its food.
struct Pair {
    std::string animal;
    std::string food;
};

// Ends the run as every bad input does: one line on standard error, nothing
// on standard output, exit status 1.
[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "animal-eaters: " << message << '\n';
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
// nonzero `item` ("the animal of pair 3").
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

// The ordered word set of `words`: sorted byte-wise, each word once. One sort
// after all words are in costs far less than keeping a tree in order through
// a million insertions, and gives the same words in the same order.
std::vector<std::string_view> sortedDistinct(std::vector<std::string_view> words)
{
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);

    const int n = readInteger("the pair count n");
    if (n < 0) {
        fail("the pair count n must be 0 or more, not " + std::to_string(n));
    }

    // allatok grows as the pairs arrive, so a count with no pairs behind it
    // costs no memory. A braced list is read left to right: animal, then food.
    std::vector<Pair> allatok;
    for (int pair = 1; pair <= n; ++pair) {
        allatok.push_back(
            {readWord("the animal of pair", pair), readWord("the food of pair", pair)});
    }

    // kaja, everything that can be eaten, is only ever asked whether it holds
    // a word, never walked, so it is a hash set: a sorted list would cost a
    // search through scattered words for every food. It keeps its own copy
    // of each animal, inside its node, so that a question does not reach back
    // into allatok for the bytes to compare.
    std::unordered_set<std::string> kaja;
    kaja.reserve(allatok.size());
    for (const Pair& p : allatok) {
        kaja.insert(p.animal);
    }

    // Only now that every animal is known: a food named as an animal in a
    // later pair still selects the earlier one.
    std::vector<std::string_view> selected;
    for (const Pair& p : allatok) {
        if (kaja.contains(p.food)) {
            selected.push_back(p.animal);
        }
    }
    const std::vector<std::string_view> out = sortedDistinct(std::move(selected));

    std::cout << out.size() << '\n';
    for (const std::string_view animal : out) {
        std::cout << animal << '\n';
    }
    return 0;
}
