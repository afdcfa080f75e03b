// lesson-grid: reads a lesson header and its lesson records, marks in a grid
// which pairs of a line index (tts) and a cell index (ts) occur, writes the
// grid one line per tts value, and ends with the index of its fullest line.
//
// Input:  o n m t h, then o records of ts tts nap ora (any whitespace).
// Output: m+1 lines of n+1 cells "0 " or "1 ", then the index of the first
//         line with the most set cells, with no line break after it.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The grid is built before any record arrives, so its size is the one thing
// the header alone decides; past this many cells the program refuses it.
constexpr std::int64_t maxCells = 10'000'000;

// Ends the run as every bad input does: one line on standard error, nothing
// on standard output, exit status 1.
[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "lesson-grid: " << message << '\n';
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

// Fails unless 0 <= value <= last.
void checkIndex(int value, int last, std::string_view what, int record)
{
    if (value < 0 || value > last) {
        fail("record " + std::to_string(record) + ": " + std::string(what) + " " +
             std::to_string(value) + " is outside 0.." + std::to_string(last));
    }
}

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);

    const int o = readInteger("the record count o");
    const int n = readInteger("the header value n");
    const int m = readInteger("the header value m");
    readInteger("the header value t"); // t and h play no part
    readInteger("the header value h");

    if (n < 0 || m < 0) {
        fail("the header values n and m must be 0 or more, not " + std::to_string(n) + " and " +
             std::to_string(m));
    }
    const std::int64_t cells = (std::int64_t{n} + 1) * (std::int64_t{m} + 1);
    if (cells > maxCells) {
        fail("a grid of " + std::to_string(m + std::int64_t{1}) + " lines of " +
             std::to_string(n + std::int64_t{1}) + " cells is larger than the " +
             std::to_string(maxCells) + " cells this program holds");
    }

    // v: m+1 bit rows of n+1 cells, all 0, packed one row after another in
    // one bit array, so that a tall grid of short rows costs no more memory
    // than a wide one. Cell ts of row tts is bit tts * rowLength + ts.
    const auto rowCount = static_cast<std::size_t>(m) + 1;
    const auto rowLength = static_cast<std::size_t>(n) + 1;
    std::vector<bool> v(rowCount * rowLength, false);

    for (int record = 1; record <= o; ++record) {
        const int ts = readInteger("the subject index ts of record", record);
        const int tts = readInteger("the second index tts of record", record);
        readInteger("the day nap of record", record); // nap and ora play no part
        readInteger("the hour ora of record", record);
        checkIndex(ts, n, "subject index", record);
        checkIndex(tts, m, "second index", record);
        v[static_cast<std::size_t>(tts) * rowLength + static_cast<std::size_t>(ts)] = true;
    }

    // Written and counted in one pass, a whole line at a time. Among equally
    // full lines the first wins, and a grid with no set cell ends with 0.
    std::size_t max = 0;
    std::size_t out = 0;
    std::string line;
    for (std::size_t i = 0; i < rowCount; ++i) {
        line.clear();
        std::size_t counter = 0;
        for (std::size_t j = 0; j < rowLength; ++j) {
            const bool cell = v[i * rowLength + j];
            line += cell ? "1 " : "0 ";
            if (cell) {
                ++counter;
            }
        }
        line += '\n';
        std::cout << line;
        if (counter > max) {
            max = counter;
            out = i;
        }
    }
    std::cout << out;
    return 0;
}
