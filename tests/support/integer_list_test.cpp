// The room a list is given ahead of the integers announced: all of it for a
// few, one huge page of it however many more are announced.

#include "support/integer_list.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <vector>

namespace {

constexpr std::size_t onePage = std::size_t{1} << 19; // ints in 2 MB

TEST(IntegerListFor, RoomForTheCountUpToOneHugePage)
{
    struct Case {
        int count;
        std::size_t room;
    };
    const std::vector<Case> cases = {
        {-5, 0},
        {0, 0},
        {3, 3},
        {static_cast<int>(onePage) - 1, onePage - 1},
        {static_cast<int>(onePage), onePage},
        {static_cast<int>(onePage) + 1, onePage},
        {std::numeric_limits<int>::max(), onePage},
    };
    for (const Case& c : cases) {
        const support::LargeVector<int> list = support::integerListFor(c.count);
        EXPECT_TRUE(list.empty()) << c.count;
        EXPECT_EQ(list.capacity(), c.room) << c.count;
    }
}

} // namespace
