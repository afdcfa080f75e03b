// returnVecMax: the index of the first largest cell, taken from a copy; and
// the limits on n and ts that decide whether a header or a record is taken,
// on both sides of each.

#include "subject-tally.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include "support/in_memory.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Case {
    std::vector<int> cells;
    std::size_t expected;
};

TEST(ReturnVecMax, GivesTheIndexOfTheFirstLargestCell)
{
    const std::vector<Case> cases = {
        {{7}, 0},                   // a single cell
        {{0, 0, 0}, 0},             // all equal: the first
        {{1, 2, 2}, 1},             // a tie after the start: the first of the two
        {{5, 1, 5}, 0},             // the largest at the start, equalled later
        {{1, 2, 3, 9}, 3},          // the largest at the end
        {{-4, -2, -9, -2}, 1},      // negative values: the largest, not 0
        {{3, 8, 1, 8, 2, 9, 9}, 5}, // the running maximum is raised twice
    };
    for (const Case& c : cases) {
        EXPECT_EQ(returnVecMax(c.cells), c.expected) << "cells of size " << c.cells.size();
    }
}

// What a run ends with: the answer, or the message that refuses the input.
struct LimitCase {
    std::string input;
    std::string answer;
    std::optional<std::string> refusal;
};

TEST(SubjectTally, TakesFromOneToTenMillionSubjectsAndIndexesBelowN)
{
    const std::string tooFew = "the subject count n must be from 1 to 10000000, not ";
    const std::vector<LimitCase> cases = {
        {"0 0 0 0 0", "", tooFew + "0"},
        {"0 -2147483648 0 0 0", "", tooFew + "-2147483648"},
        {"0 1 0 0 0", "1", std::nullopt},
        {"1 1 0 0 0  0 0 0 0", "1", std::nullopt},
        {"0 10000000 0 0 0", "1", std::nullopt},
        {"1 10000000 0 0 0  9999999 0 0 0", "10000000", std::nullopt},
        {"0 10000001 0 0 0", "", tooFew + "10000001"},
        {"1 10000000 0 0 0  10000000 0 0 0", "",
         "record 1: subject index 10000000 is outside 0..9999999"},
        {"1 3 0 0 0  2 0 0 0", "3", std::nullopt},
        {"1 3 0 0 0  3 0 0 0", "", "record 1: subject index 3 is outside 0..2"},
        {"1 3 0 0 0  -1 0 0 0", "", "record 1: subject index -1 is outside 0..2"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.input);
        const support::Outcome outcome = support::runInMemory(run, c.input);
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_EQ(outcome.output, c.answer);
    }
}

} // namespace
