// lesson-grid: reads a lesson header and its lesson records, marks in a grid
// which pairs of a line index (tts) and a cell index (ts) occur, writes the
// grid one line per tts value, and ends with the index of its fullest line.
//
// Input:  o n m t h, then o records of ts tts nap ora (any whitespace).
// Output: m+1 lines of n+1 cells "0 " or "1 ", then the index of the first
//         line with the most set cells, with no line break after it.

#include "support/run.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr support::About about = {
    .name = "lesson-grid",
    .summary = "Which pairs of a second index and a subject index occur among lesson records.",
    .reads = "the header o n m t h, then o records ts tts nap ora (integers; none when o is 0 "
             "or less); ts runs from 0 to n, tts from 0 to m, and t, h, nap and ora play no "
             "part.",
    .writes = "m+1 lines, one per tts, of n+1 cells, one per ts, each 1 when a record names "
              "that pair and 0 when none does, and each followed by a space; then the index of "
              "the first line with the most cells set (0 when none is set), with no line break.",
    .example = "3 2 1 7 5  2 0 1 1  0 1 1 2  2 1 3 4",
    .exampleOutput = "0 0 1 \n1 0 1 \n1",
};

// The grid is built before any record arrives, so its size is the one thing
// the header alone decides; past this many cells the program refuses it.
constexpr std::int64_t maxCells = 10'000'000;

// Refuses the record unless 0 <= value <= last.
void checkIndex(int value, int last, std::string_view what, std::int64_t record)
{
    if (value < 0 || value > last) {
        support::refuse("record " + std::to_string(record) + ": " + std::string(what) + " " +
                        std::to_string(value) + " is outside 0.." + std::to_string(last));
    }
}

void run(support::Input& input, support::Output& output)
{
    const int o = input.integer("the record count o");
    const int n = input.integer("the header value n");
    const int m = input.integer("the header value m");
    input.integer("the header value t"); // t and h play no part
    input.integer("the header value h");

    if (n < 0 || m < 0) {
        support::refuse("the header values n and m must be 0 or more, not " + std::to_string(n) +
                        " and " + std::to_string(m));
    }
    const std::int64_t cells = (std::int64_t{n} + 1) * (std::int64_t{m} + 1);
    if (cells > maxCells) {
        support::refuse("a grid of m+1 = " + std::to_string(std::int64_t{m} + 1) +
                        " lines by n+1 = " + std::to_string(std::int64_t{n} + 1) +
                        " cells is larger than the " + std::to_string(maxCells) +
                        " cells this program holds");
    }

    // v: m+1 bit rows of n+1 cells, all 0, packed one row after another in
    // one bit array, so that a tall grid of short rows costs no more memory
    // than a wide one. Cell ts of row tts is bit tts * rowLength + ts.
    const auto rowCount = static_cast<std::size_t>(m) + 1;
    const auto rowLength = static_cast<std::size_t>(n) + 1;
    std::vector<bool> v(rowCount * rowLength, false);

    for (std::int64_t record = 1; record <= o; ++record) {
        const int ts = input.integer("the subject index ts of record", record);
        const int tts = input.integer("the second index tts of record", record);
        input.integer("the day nap of record", record); // nap and ora play no part
        input.integer("the hour ora of record", record);
        checkIndex(ts, n, "subject index", record);
        checkIndex(tts, m, "second index", record);
        v[static_cast<std::size_t>(tts) * rowLength + static_cast<std::size_t>(ts)] = true;
    }

    // Written and counted in one pass. Among equally full lines the first
    // wins, and a grid with no set cell ends with 0.
    std::size_t max = 0;
    std::size_t out = 0;
    for (std::size_t i = 0; i < rowCount; ++i) {
        std::size_t counter = 0;
        for (std::size_t j = 0; j < rowLength; ++j) {
            const bool cell = v[i * rowLength + j];
            output << (cell ? "1 " : "0 ");
            if (cell) {
                ++counter;
            }
        }
        output << '\n';
        if (counter > max) {
            max = counter;
            out = i;
        }
    }
    output << out;
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
