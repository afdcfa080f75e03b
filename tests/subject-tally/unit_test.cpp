// returnVecMax: the index of the first largest cell, taken from a copy.

#include "subject-tally.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include <gtest/gtest.h>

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

} // namespace
