// The blocks cut from regions: each block as long as asked, none sharing a
// byte with another, on each side of a region's end, longer than a
// region and past it, and every byte written and read back; and a list of
// blocks cut from regions, which outlive it.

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

TEST(BlockList, CutFromRegionsItsBlocksDoubleAndOutliveTheList)
{
    using support::detail::BlockList;
    constexpr std::size_t firstBlock = BlockList::firstBlock;
    Regions regions;
    char* first = nullptr;
    {
        BlockList list;
        // Room that fills the first block exactly, then a byte past it: a
        // second block, twice as long, cut right after the first; then a
        // run longer than any block, in a block of its own length.
        first = list.room(firstBlock - 1, regions);
        std::fill_n(first, firstBlock - 1, 'a');
        char* const last = list.room(1, regions);
        EXPECT_EQ(last, first + firstBlock - 1);
        *last = 'b';
        char* const second = list.room(1, regions);
        EXPECT_EQ(second, first + firstBlock);
        const std::size_t longer = 3 * BlockList::blockSize;
        char* const own = list.room(longer, regions);
        EXPECT_EQ(own, second + 2 * firstBlock);
        std::fill_n(own, longer, 'c');
        ASSERT_EQ(list.blocks().size(), 3U);
        EXPECT_EQ(list.blocks()[1].end(), second + 1);
    }
    // The list is gone; its bytes are the regions', which still hold them.
    EXPECT_EQ(std::count(first, first + firstBlock - 1, 'a'),
              static_cast<std::ptrdiff_t>(firstBlock - 1));
    EXPECT_EQ(first[firstBlock - 1], 'b');
}

} // namespace
