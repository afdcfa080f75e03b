// The room a list is given ahead of the integers announced: no more than
// the bytes left can hold where they are known, two huge pages at most
// where they are not.

#include "support/integer_list.hpp"

#include "descriptors.hpp"
#include "support/input.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::size_t mostAhead = std::size_t{1} << 20; // ints in 4 MB

struct Case {
    int count;
    std::size_t room;
};

// Bytes in memory are known to the last one: "1 2 3" holds at most three
// integers (five bytes, two each but the last), whatever the count says.
TEST(IntegerListFor, NoMoreThanTheBytesLeftHold)
{
    const std::string bytes = "1 2 3";
    const std::vector<Case> cases = {
        {-5, 0}, {0, 0}, {2, 2}, {3, 3}, {4, 3}, {std::numeric_limits<int>::max(), 3},
    };
    for (const Case& c : cases) {
        const support::Input input(bytes);
        const support::LargeVector<int> list = support::integerListFor(input, c.count);
        EXPECT_TRUE(list.empty()) << c.count;
        EXPECT_EQ(list.capacity(), c.room) << c.count;
    }
}

// From a pipe nothing is known of what is left: room for the count, up to
// two huge pages of it.
TEST(IntegerListFor, RoomForTheCountUpToTwoHugePagesFromAPipe)
{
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
        testfd::Pipe pipe;
        const support::Input input(pipe.readEnd());
        const support::LargeVector<int> list = support::integerListFor(input, c.count);
        EXPECT_TRUE(list.empty()) << c.count;
        EXPECT_EQ(list.capacity(), c.room) << c.count;
    }
}

} // namespace
