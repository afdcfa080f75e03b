// The blocks cut from regions: each block as long as asked, none sharing a
// byte with another, on each side of a region's end, longer than a
// region and past it, and every byte written and read back.

#include "support/words/detail/blocks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

using Regions = support::detail::BlockRegions;
constexpr std::size_t firstRegion = Regions::firstRegion;

TEST(BlockRegions, BlocksAreDisjointAndHoldWhatIsWritten)
{
    // Blocks that fill the first region exactly, then one a byte too long
    // for what is left, one longer than a region, and many small ones.
    const std::vector<std::size_t> sizes = {firstRegion / 2,
                                            firstRegion / 2,
                                            1,
                                            firstRegion - 1,
                                            2,
                                            3 * firstRegion,
                                            4096,
                                            4096,
                                            4096,
                                            1,
                                            7};
    Regions regions;
    std::vector<std::pair<char*, std::size_t>> blocks;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        char* const block = regions.block(sizes[i]);
        std::fill_n(block, sizes[i], static_cast<char>('a' + i));
        blocks.emplace_back(block, sizes[i]);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto [block, size] = blocks[i];
        EXPECT_EQ(std::count(block, block + size, static_cast<char>('a' + i)),
                  static_cast<std::ptrdiff_t>(size))
            << "block " << i;
    }
    std::sort(blocks.begin(), blocks.end());
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        EXPECT_LE(blocks[i - 1].first + blocks[i - 1].second, blocks[i].first) << i;
    }
}

TEST(BlockRegions, MovedTheyKeepTheirBlocks)
{
    Regions regions;
    char* const block = regions.block(10);
    std::fill_n(block, 10, 'x');
    Regions moved(std::move(regions));
    Regions assigned;
    assigned = std::move(moved);
    EXPECT_EQ(std::count(block, block + 10, 'x'), 10);
    char* const next = assigned.block(10);
    EXPECT_EQ(next, block + 10);
}

} // namespace
