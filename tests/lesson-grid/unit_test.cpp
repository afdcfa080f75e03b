// The limits that decide whether lesson-grid takes a header or a record, on
// both sides of each. A grid the header allows is shown held by a record
// that is then refused for its index, so that a grid of ten million cells
// costs its bits, not the twenty megabytes of writing it out.

#include "lesson-grid.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include "support/in_memory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct HeaderCase {
    int n;
    int m;
    bool held; // (n+1) x (m+1) is at most 10,000,000 cells, n and m at least 0
};

TEST(LessonGrid, HoldsGridsOfUpToTenMillionCellsEitherWay)
{
    const std::vector<HeaderCase> cases = {
        {9'999'999, 0, true},                       // one line of exactly 10,000,000 cells
        {10'000'000, 0, false},                     // one cell more
        {0, 9'999'999, true},                       // 10,000,000 lines of one cell
        {0, 10'000'000, false}, {9'999, 999, true}, // 10,000 cells by 1,000 lines
        {9'999, 1'000, false},                      // a line more
        {10'000, 999, false},                       // a cell more on each line
        {4'999'999, 1, true},                       // two lines of 5,000,000
        {10, 909'090, false}, // 11 x 909,091 = 10,000,001, the smallest excess
        {0, 0, true},           {-1, 0, false},
        {0, -1, false},         {2'147'483'647, 2'147'483'647, false}, // the product needs 62 bits
    };
    for (const HeaderCase& c : cases) {
        // One record whose ts is one past n: a held grid refuses the record,
        // not the header.
        const std::string input = "1 " + std::to_string(c.n) + ' ' + std::to_string(c.m) +
                                  " 0 0  " + std::to_string(std::int64_t{c.n} + 1) + " 0 0 0";
        SCOPED_TRACE(input);
        const support::Outcome outcome = support::runInMemory(run, input);
        ASSERT_TRUE(outcome.refusal.has_value());
        EXPECT_EQ(outcome.refusal->starts_with("record 1: subject index "), c.held)
            << *outcome.refusal;
    }
}

struct RecordCase {
    int ts;
    int tts;
    const char* refusal; // nothing when the record is taken
};

TEST(LessonGrid, IndexesFromZeroToTheHeadersValues)
{
    // n = 3 and m = 2: ts from 0 to 3, tts from 0 to 2.
    const std::vector<RecordCase> cases = {
        {0, 0, nullptr},
        {3, 2, nullptr},
        {4, 0, "record 1: subject index 4 is outside 0..3"},
        {-1, 0, "record 1: subject index -1 is outside 0..3"},
        {0, 3, "record 1: second index 3 is outside 0..2"},
        {0, -1, "record 1: second index -1 is outside 0..2"},
    };
    for (const RecordCase& c : cases) {
        const std::string input =
            "1 3 2 0 0 " + std::to_string(c.ts) + " " + std::to_string(c.tts) + " 0 0";
        SCOPED_TRACE(input);
        const support::Outcome outcome = support::runInMemory(run, input);
        if (c.refusal == nullptr) {
            EXPECT_EQ(outcome.refusal, std::nullopt);
        } else {
            EXPECT_EQ(outcome.refusal, c.refusal);
        }
    }
}

TEST(LessonGrid, AGridOfTenMillionCellsIsWrittenWhole)
{
    // One line of 10,000,000 cells, its last one set: every cell, the line
    // break and the index 0 of the only line.
    const support::Outcome outcome = support::runInMemory(run, "1 9999999 0 0 0  9999999 0 0 0");
    ASSERT_EQ(outcome.refusal, std::nullopt);
    ASSERT_EQ(outcome.output.size(), std::size_t{20'000'000} + 2);
    EXPECT_EQ(outcome.output.substr(0, 4), "0 0 ");
    EXPECT_EQ(outcome.output.substr(outcome.output.size() - 6), "0 1 \n0");
}

} // namespace
