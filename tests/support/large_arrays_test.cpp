// The large arrays on both sides of the size from which their memory comes
// another way (2 MB: aligned blocks for LargeArrays, the system's pages for
// ZeroedArray), each block given back the way it came, which the sanitizer
// build checks; counts whose size in bytes does not fit refused; and a
// ZeroedArray's block passed on by a move, the one it held given back.

#include "support/memory/large_arrays.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <limits>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace {

constexpr std::size_t hugePage = support::LargeArrays<int>::hugePage;
constexpr std::size_t most = std::numeric_limits<std::size_t>::max();

// `value`, as the compiler cannot know it: a count it sees as a constant
// would be followed into the branches that the refusal keeps it from, and
// warned about there.
std::size_t unknown(std::size_t value)
{
    volatile std::size_t held = value;
    return held;
}

bool alignedTo(const void* memory, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(memory) % alignment == 0;
}

// Whether the system was asked for huge pages for an array, from the flags
// of the mapping that holds it in /proc/self/smaps ("hg"), or nullopt where
// no mapping holds it.
std::optional<bool> askedForHugePages(const void* memory)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(memory);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
        } else if (inside && line.starts_with("VmFlags:")) {
            return line.find(" hg") != std::string::npos;
        }
    }
    return std::nullopt;
}

TEST(LargeArrays, BlocksFrom2MbOnAreAlignedTo2Mb)
{
    struct Case {
        std::size_t count; // of ints
        bool huge;         // 2 MB or more
    };
    const std::vector<Case> cases = {
        {1, false},
        {hugePage / sizeof(int) - 1, false},
        {hugePage / sizeof(int), true},
        {hugePage / sizeof(int) + 1, true},
        {3 * hugePage / sizeof(int), true},
    };
    support::LargeArrays<int> allocator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        int* const memory = allocator.allocate(c.count);
        ASSERT_NE(memory, nullptr);
        memory[0] = 1;
        memory[c.count - 1] = 2; // the whole block is there
        if (c.huge) {
            EXPECT_TRUE(alignedTo(memory, hugePage));
        }
        allocator.deallocate(memory, c.count);
    }
}

TEST(LargeArrays, CountsWhoseBytesDoNotFitAreRefused)
{
    // Rounded up to a whole huge page, each of these sizes would wrap round
    // to a small block.
    EXPECT_THROW(support::LargeArrays<char>{}.allocate(unknown(most - 1000)), std::bad_alloc);
    EXPECT_THROW(support::LargeArrays<char>{}.allocate(unknown(most - hugePage + 1)),
                 std::bad_alloc);
    EXPECT_THROW(support::LargeArrays<int>{}.allocate(unknown(most / sizeof(int))), std::bad_alloc);
    EXPECT_THROW(support::LargeArrays<int>{}.allocate(unknown(most / sizeof(int) - hugePage + 1)),
                 std::bad_alloc);
}

TEST(LargeVector, GrowsFromSmallBlocksIntoHugeOnes)
{
    // Each growth gives back the block before it, small or huge, as it came.
    support::LargeVector<int> numbers;
    const auto count = static_cast<int>(3 * hugePage / sizeof(int));
    for (int i = 0; i < count; ++i) {
        numbers.push_back(i);
    }
    EXPECT_TRUE(alignedTo(numbers.data(), hugePage));
    for (int i = 0; i < count; i += 4099) {
        ASSERT_EQ(numbers[static_cast<std::size_t>(i)], i);
    }
    numbers.erase(numbers.begin() + 10, numbers.end());
    numbers.shrink_to_fit(); // back to a small block
    EXPECT_EQ(numbers.back(), 9);
}

// Pages touched as used or all at once, the arrays read and write alike.
TEST(ZeroedArray, ZeroOnBothSidesOf2Mb)
{
    constexpr std::size_t perPage = hugePage / sizeof(std::uint64_t);
    for (const auto touch : {support::FirstTouch::asUsed, support::FirstTouch::atOnce}) {
        for (const std::size_t size : {std::size_t{1}, perPage - 1, perPage, perPage + 1}) {
            SCOPED_TRACE(std::to_string(size) +
                         (touch == support::FirstTouch::atOnce ? " at once" : ""));
            support::ZeroedArray<std::uint64_t> array(size, touch);
            ASSERT_EQ(array.size(), size);
            EXPECT_FALSE(array.empty());
            EXPECT_EQ(array.end() - array.begin(), static_cast<std::ptrdiff_t>(size));
            const std::vector<std::size_t> places = {0, size / 2, size - 1};
            for (const std::size_t at : places) {
                EXPECT_EQ(array[at], 0U);
            }
            for (const std::size_t at : places) {
                array[at] = at + 1;
            }
            for (const std::size_t at : places) {
                EXPECT_EQ(array.data()[at], at + 1);
            }
            if (size >= perPage) {
                EXPECT_TRUE(alignedTo(array.data(), 4096)); // whole pages of the system's
            }
        }
    }
}

// Huge pages are asked for only where the policy asks for them at all
// (askForHugePages), then only where PageSize::huge says so, and only for
// an array large enough to have pages of its own (2 MB and more).
TEST(LargeArrays, HugePagesAskedForUpTo32MbAndNotPastIt)
{
    using Allocator = support::LargeArrays<std::uint64_t>;
    constexpr std::size_t perMb = (std::size_t{1} << 20U) / sizeof(std::uint64_t);
    struct Case {
        std::size_t count;
        bool huge;
    };
    for (const Case& each : {Case{2 * perMb, true}, Case{32 * perMb, true},
                             Case{32 * perMb + 1, false}, Case{34 * perMb, false}}) {
        SCOPED_TRACE(each.count);
        Allocator allocator;
        std::uint64_t* const array = allocator.allocate(each.count);
        array[each.count - 1] = 1;
        EXPECT_EQ(askedForHugePages(array), support::askForHugePages && each.huge);
        allocator.deallocate(array, each.count);
    }
}

TEST(ZeroedArray, HugePagesOnlyWhereAskedFor)
{
    constexpr std::size_t perPage = hugePage / sizeof(std::uint64_t);
    for (const auto touch : {support::FirstTouch::asUsed, support::FirstTouch::atOnce}) {
        for (const std::size_t size : {perPage, 2 * perPage + 1}) {
            SCOPED_TRACE(size);
            const support::ZeroedArray<std::uint64_t> usual(size, touch);
            const support::ZeroedArray<std::uint64_t> huge(size, touch, support::PageSize::huge);
            EXPECT_EQ(askedForHugePages(usual.begin()), false);
            EXPECT_EQ(askedForHugePages(huge.begin()), support::askForHugePages);
            EXPECT_EQ(huge[size - 1], 0U);
        }
    }
    // A small array lies in memory from calloc, which is not asked.
    const support::ZeroedArray<std::uint64_t> small(perPage - 1, support::FirstTouch::asUsed,
                                                    support::PageSize::huge);
    EXPECT_NE(askedForHugePages(small.begin()), true);
    EXPECT_EQ(small[perPage - 2], 0U);
}

TEST(ZeroedArray, EmptyAndSizesWhoseBytesDoNotFit)
{
    const support::ZeroedArray<int> none(0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.begin(), none.end());
    const support::ZeroedArray<int> made;
    EXPECT_TRUE(made.empty());
    // The bytes wrap round to exactly one huge page, or to a few bytes.
    EXPECT_THROW(support::ZeroedArray<std::uint64_t>(unknown(most / 8 + 1 + hugePage / 8)),
                 std::bad_alloc);
    EXPECT_THROW(support::ZeroedArray<std::uint64_t>(unknown(most / 8 + 1)), std::bad_alloc);
}

TEST(ZeroedArray, AMoveHandsOverTheBlockAndAnAssignmentGivesBackTheOldOne)
{
    constexpr std::size_t perPage = hugePage / sizeof(int);
    // Small blocks and huge ones, as the one moved and as the one replaced:
    // a replaced small block that is not given back is a leak that the
    // sanitizer build reports, and a replaced huge one is still mapped.
    for (const std::size_t from : {std::size_t{3}, perPage}) {
        for (const std::size_t into : {std::size_t{5}, perPage + 1}) {
            SCOPED_TRACE(std::to_string(from) + " into " + std::to_string(into));
            support::ZeroedArray<int> source(from);
            source[from - 1] = 7;
            const int* const block = source.data();

            support::ZeroedArray<int> moved(std::move(source));
            EXPECT_EQ(moved.data(), block);
            EXPECT_EQ(moved.size(), from);
            EXPECT_TRUE(source.empty()); // NOLINT(bugprone-use-after-move): emptied as it says
            EXPECT_EQ(source.data(), nullptr);

            support::ZeroedArray<int> target(into);
            target[0] = 1;
            int* const replaced = target.data();
            target = std::move(moved);
            if (into >= perPage) {
                // The system's pages go back to it: none is mapped there now.
                EXPECT_EQ(::msync(replaced, 1, MS_ASYNC), -1);
                EXPECT_EQ(errno, ENOMEM);
            }
            EXPECT_EQ(target.data(), block);
            EXPECT_EQ(target.size(), from);
            EXPECT_EQ(target[from - 1], 7);
            EXPECT_TRUE(moved.empty()); // NOLINT(bugprone-use-after-move)

            // Into an empty one, and onto itself, which changes nothing.
            support::ZeroedArray<int> empty;
            empty = std::move(target);
            EXPECT_EQ(empty.data(), block);
            support::ZeroedArray<int>& same = empty;
            empty = std::move(same);
            EXPECT_EQ(empty.data(), block);
            EXPECT_EQ(empty[from - 1], 7);
        }
    }
}

} // namespace
