// The room a list is given ahead of the integers announced: all of it for a
// few, two huge pages of it however many more are announced.

#include "support/integer_list.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <vector>

namespace {

constexpr std::size_t mostAhead = std::size_t{1} << 20; // ints in 4 MB

TEST(IntegerListFor, RoomForTheCountUpToTwoHugePages)
{
    struct Case {
        int count;
        std::size_t room;
    };
    const std::vector<Case> cases = {
        {-5, 0},
        {0, 0},
        {3, 3},
        {static_cast<int>(mostAhead) - 1, mostAhead - 1},
        {static_cast<int>(mostAhead), mostAhead},
        {static_cast<int>(mostAhead) + 1, mostAhead},
        {std::numeric_limits<int>::max(), mostAhead},
    };
    for (const Case& c : cases) {
        const support::LargeVector<int> list = support::integerListFor(c.count);
        EXPECT_TRUE(list.empty()) << c.count;
        EXPECT_EQ(list.capacity(), c.room) << c.count;
    }
}

} // namespace
