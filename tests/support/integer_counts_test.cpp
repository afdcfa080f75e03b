// IntegerCounts: the tally, the walk from the largest value and the list of
// the values added are those of the sorted list, whether the values stay
// counted in their window or move to the list, and wherever the window lies.

#include "support/integer_counts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();
constexpr auto window = static_cast<std::int64_t>(support::IntegerCounts::window);

struct Counted {
    std::vector<std::pair<int, int>> tally;       // (value, count), ascending
    std::vector<std::pair<int, int>> fromLargest; // as the walk hands them over
    std::vector<int> listed;                      // the list of them, sorted
    bool counted = false;
};

Counted countedOf(const std::vector<int>& values)
{
    Counted result;
    const auto filled = [&values] {
        support::IntegerCounts counts(support::LargeVector<int>{});
        for (const int value : values) {
            counts.add(value);
        }
        return counts;
    };
    support::IntegerCounts forTally = filled();
    result.counted = forTally.counted();
    const support::Tally tally = std::move(forTally).tally();
    EXPECT_EQ(tally.values.size(), tally.counts.size());
    for (std::size_t i = 0; i < tally.values.size(); ++i) {
        result.tally.emplace_back(tally.values[i], tally.counts[i]);
    }
    filled().fromLargest([&result](int value, int count) {
        result.fromLargest.emplace_back(value, count);
        return true;
    });
    const support::LargeVector<int> list = filled().list();
    result.listed.assign(list.begin(), list.end());
    std::sort(result.listed.begin(), result.listed.end());
    return result;
}

// The plain form: the values sorted, each run of one value counted.
std::vector<std::pair<int, int>> plainTally(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    std::vector<std::pair<int, int>> tally;
    for (const int value : values) {
        if (tally.empty() || tally.back().first != value) {
            tally.emplace_back(value, 0);
        }
        ++tally.back().second;
    }
    return tally;
}

void expectAsSorted(const std::vector<int>& values, bool counted, const std::string& name)
{
    SCOPED_TRACE(name);
    const Counted got = countedOf(values);
    const std::vector<std::pair<int, int>> expected = plainTally(values);
    EXPECT_EQ(got.counted, counted);
    EXPECT_EQ(got.tally, expected);
    EXPECT_EQ(got.fromLargest, std::vector(expected.rbegin(), expected.rend()));
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(got.listed, sorted);
}

// The window is placed around the first value, so the values that decide
// whether the rest stay counted lie half a window either side of it.
TEST(IntegerCounts, CountsValuesWithinTheWindowAndListsTheRestFromTheFirstOutside)
{
    constexpr int first = 1000;
    const auto at = [](std::int64_t offset) { return static_cast<int>(first + offset); };
    struct Case {
        std::string name;
        std::vector<int> values;
        bool counted;
    };
    const std::vector<Case> cases = {
        {"none", {}, true},
        {"one value", {first}, true},
        {"the window's lowest value", {first, at(-window / 2), first}, true},
        {"one below it", {first, at(-window / 2 - 1), first}, false},
        {"the window's highest value", {first, at(window / 2 - 1), first}, true},
        {"one above it", {first, at(window / 2), first}, false},
        {"far values after many counted ones",
         {first, first, at(5), at(5), at(-7), -50'000'000, at(5), intMax},
         false},
        {"the first value of 0", {0, 0, -1, 1, 0}, true},
    };
    for (const Case& c : cases) {
        expectAsSorted(c.values, c.counted, c.name);
    }
}

// Near the ends of the int range the window is moved inward, so that every
// value in it is an int and its counters keep their values' order.
TEST(IntegerCounts, KeepsTheWindowWithinTheIntRange)
{
    const auto above = [](std::int64_t offset) { return static_cast<int>(intMin + offset); };
    const auto below = [](std::int64_t offset) { return static_cast<int>(intMax - offset); };
    struct Case {
        std::string name;
        std::vector<int> values;
        bool counted;
    };
    const std::vector<Case> cases = {
        {"the lowest int first", {intMin, above(1), above(window - 1), intMin}, true},
        {"a window above the lowest int", {intMin, above(window)}, false},
        {"the highest int first", {intMax, below(1), below(window - 1), intMax}, true},
        {"a window below the highest int", {intMax, below(window)}, false},
        {"both ends", {intMin, intMax, intMin}, false},
    };
    for (const Case& c : cases) {
        expectAsSorted(c.values, c.counted, c.name);
    }
}

// Random lists, narrow and wide, with many repeats and few.
TEST(IntegerCounts, TalliesRandomListsAsTheSortedListDoes)
{
    std::mt19937 random(20261225);
    for (const std::int64_t spread : {std::int64_t{10}, window / 2, window * 4}) {
        for (int list = 0; list < 20; ++list) {
            const int size = std::uniform_int_distribution<int>(0, 3000)(random);
            std::uniform_int_distribution<std::int64_t> pick(-spread / 2, spread / 2);
            std::vector<int> values;
            for (int i = 0; i < size; ++i) {
                values.push_back(static_cast<int>(pick(random)));
            }
            const Counted got = countedOf(values);
            const std::vector<std::pair<int, int>> expected = plainTally(values);
            ASSERT_EQ(got.tally, expected) << "spread " << spread << ", list " << list;
            ASSERT_EQ(got.fromLargest, std::vector(expected.rbegin(), expected.rend()));
        }
    }
}

// The walk stops where the visitor says so, with what is left unvisited.
TEST(IntegerCounts, WalkStopsWhenTheVisitorSaysSo)
{
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "listed" : "counted");
        support::IntegerCounts counts(support::LargeVector<int>{});
        for (const int value : {5, 3, 5, 9, 1, wide ? 900'000 : 2}) {
            counts.add(value);
        }
        std::vector<int> visited;
        std::move(counts).fromLargest([&visited](int value, int /*count*/) {
            visited.push_back(value);
            return visited.size() < 2;
        });
        EXPECT_EQ(visited, (wide ? std::vector{900'000, 9} : std::vector{9, 5}));
    }
}

} // namespace
