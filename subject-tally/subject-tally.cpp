// subject-tally: reads a lesson header and its lesson records, counts how
// many records name each subject index ts, and writes the number, counted
// from 1, of the subject named most often (the first of them on a tie).
//
// Input:  o n m t h, then o records of ts tts nap ora (any whitespace).
// Output: the subject number, with no line break.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The counters are made before any record arrives, so their number is the one
// thing the header alone decides; past this many the program refuses it.
constexpr int maxSubjects = 10'000'000;

// Ends the run as every bad input does: one line on standard error, nothing
// on standard output, exit status 1.
[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "subject-tally: " << message << '\n';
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
// nonzero `item` ("the day nap of record 3").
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

// The index of the first cell that holds the largest value; `a` has at least
// one cell. It takes its own copy, as the exercise asks.
std::size_t returnVecMax(std::vector<int> a)
{
    int max = a[0];
    std::size_t index = 0;
    for (std::size_t i = 1; i < a.size(); ++i) {
        if (max < a[i]) {
            max = a[i];
            index = i;
        }
    }
    return index;
}

int main()
{
    std::ios::sync_with_stdio(false);

    const int o = readInteger("the record count o");
    const int n = readInteger("the header value n");
    readInteger("the header value m"); // m, t and h play no part
    readInteger("the header value t");
    readInteger("the header value h");

    if (n < 1 || n > maxSubjects) {
        fail("the subject count n must be from 1 to " + std::to_string(maxSubjects) + ", not " +
             std::to_string(n));
    }

    std::vector<int> tantargyElofordulas(static_cast<std::size_t>(n), 0);

    for (int record = 1; record <= o; ++record) {
        const int ts = readInteger("the subject index ts of record", record);
        readInteger("the second index tts of record", record); // only ts counts
        readInteger("the day nap of record", record);
        readInteger("the hour ora of record", record);
        if (ts < 0 || ts >= n) {
            fail("record " + std::to_string(record) + ": subject index " + std::to_string(ts) +
                 " is outside 0.." + std::to_string(n - 1));
        }
        ++tantargyElofordulas[static_cast<std::size_t>(ts)];
    }

    std::cout << returnVecMax(tantargyElofordulas) + 1;
    return 0;
}
