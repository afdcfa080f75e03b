// The radix sort against std::sort, on the shapes that take its different
// roads: short lists, every pass made, passes skipped (an odd number made
// leaves the result in the other buffer), and the ends of the 32-bit range.

#include "support/integer_sort.hpp"
#include "support/memory/large_arrays.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();

void expectSortedLikeStdSort(std::vector<int> values, const std::string& name)
{
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end());
    support::sortIntegers(values);
    EXPECT_EQ(values, expected) << name;
}

std::vector<int> randomValues(std::size_t size, int lowest, int highest, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> draw(lowest, highest);
    std::vector<int> values(size);
    for (int& value : values) {
        value = draw(random);
    }
    return values;
}

TEST(SortIntegers, EmptyAndOneValue)
{
    expectSortedLikeStdSort({}, "empty");
    expectSortedLikeStdSort({intMin}, "one value");
}

TEST(SortIntegers, RandomValuesOfEverySpread)
{
    struct Spread {
        std::string name;
        int lowest;
        int highest;
        int scale; // each value drawn is multiplied by this
    };
    // The distance from the smallest to the largest value decides whether
    // the values are counted in place or moved in two or three passes
    // (after an odd number the result is in the other array).
    const std::vector<Spread> spreads = {
        {"0 to 2047: counted in place", 0, 2047, 1},
        {"-2048 to -1: counted in place below 0", -2048, -1, 1},
        {"-5 to 5: many repeats, counted in place", -5, 5, 1},
        {"-1024 to 1023 across 0: counted in place", -1024, 1023, 1},
        {"0 to 2048: one more than a digit holds, two passes", 0, 2048, 1},
        {"-2^21 to 2^21 - 1 across 0: two passes", -(1 << 21), (1 << 21) - 1, 1},
        {"multiples of 2^11: two passes, the low digit always 0", 0, 2047, 1 << 11},
        {"-2^21 to 2^21: one more than two digits hold, three passes", -(1 << 21), 1 << 21, 1},
        {"multiples of 2^22: three passes", -512, 511, 1 << 22},
        {"the whole 32-bit range: three passes", intMin, intMax, 1},
    };
    // Around the length below which std::sort is used, and a large one.
    const std::vector<std::size_t> sizes = {2, 255, 256, 257, 1000, 200'000};
    unsigned seed = 1;
    for (const Spread& spread : spreads) {
        for (const std::size_t size : sizes) {
            std::vector<int> values = randomValues(size, spread.lowest, spread.highest, ++seed);
            // Both ends present, so that the distance is exactly the spread's.
            values[0] = spread.lowest;
            values[size / 2] = spread.highest;
            for (int& value : values) {
                value *= spread.scale;
            }
            expectSortedLikeStdSort(values, spread.name + ", " + std::to_string(size) + " values");
        }
    }
}

TEST(SortIntegers, AllEqual)
{
    for (const int value : {intMin, -1, 0, 7, intMax}) {
        expectSortedLikeStdSort(std::vector<int>(1000, value), "1000 of " + std::to_string(value));
    }
}

TEST(SortIntegers, EndsOfTheRangeAmongOthers)
{
    std::vector<int> values = randomValues(5000, -3, 3, 99);
    for (std::size_t i = 0; i < values.size(); i += 7) {
        values[i] = i % 2 == 0 ? intMin : intMax;
    }
    values[10] = intMin + 1;
    values[20] = intMax - 1;
    expectSortedLikeStdSort(values, "INT_MIN and INT_MAX among small values");
}

TEST(SortIntegers, AlreadySortedAndReversed)
{
    std::vector<int> values = randomValues(10'000, intMin, intMax, 7);
    std::sort(values.begin(), values.end());
    expectSortedLikeStdSort(values, "ascending");
    std::reverse(values.begin(), values.end());
    expectSortedLikeStdSort(values, "descending");
}

TEST(SortIntegers, ListsStraightFromTheSystem)
{
    // Past 2 MB the list and the sort's second array come straight from the
    // system (memory/large_arrays.hpp); after three passes the result is swapped
    // back from the second array.
    for (const int highest : {intMax, (1 << 21) - 1, 2000, 0}) {
        const std::vector<int> drawn = randomValues(600'000, 0, highest, 17);
        support::LargeVector<int> values(drawn.begin(), drawn.end());
        std::vector<int> expected = drawn;
        std::sort(expected.begin(), expected.end());
        support::sortIntegers(values);
        EXPECT_TRUE(std::equal(values.begin(), values.end(), expected.begin(), expected.end()))
            << "600000 values from 0 to " << highest;
    }
}

} // namespace
