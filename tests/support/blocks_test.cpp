// The blocks cut from regions: each block as long as asked, none sharing a
// byte with another, on each side of a region's end, longer than a
// region and past it, and every byte written and read back; and a list of
// blocks cut from regions, which outlive it.

#include "support/memory/blocks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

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

namespace {

// Whether the page of `at` is mapped (mincore fails on one that is not).
bool mapped(const char* at)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    unsigned char in = 0;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the page of a known address
    return ::mincore(reinterpret_cast<void*>(address - (address % page)), 1, &in) == 0;
}

// The address space reserved grows with the blocks cut: at every new
// region, all regions together stay within 1.5 times the blocks cut so far
// and a first region, where blocks are small; where each is megabytes, the
// ends of the regions too short for one add up to at most twice the
// blocks cut and one block.
TEST(BlockRegions, RegionsReservedGrowWithTheBlocksCut)
{
    struct Case {
        std::size_t block;
        std::size_t halves; // the bound, in halves of the bytes cut
    };
    for (const Case c : {Case{std::size_t{1} << 16U, 3}, Case{std::size_t{3} << 20U, 4}}) {
        Regions regions;
        std::size_t cut = 0;
        std::size_t reserved = 0;
        char* regionStart = nullptr;
        char* end = nullptr;
        while (cut < (std::size_t{96} << 20U)) {
            char* const at = regions.block(c.block);
            cut += c.block;
            if (regions.regionEnd() != end) {
                if (end != nullptr) {
                    reserved += static_cast<std::size_t>(end - regionStart);
                }
                regionStart = at;
                end = regions.regionEnd();
            }
            const std::size_t all = reserved + static_cast<std::size_t>(end - regionStart);
            ASSERT_LE(all, (cut * c.halves / 2) + std::max(c.block, firstRegion))
                << c.block << " " << cut;
        }
    }
}

// A list's last block of its own, once another list's blocks follow it,
// gives the pages past its bytes back and keeps its bytes; so does an
// adopted regions' last region, past its last block.
TEST(BlockList, BlocksFilledNoFurtherGiveBackTheirRoom)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    support::detail::BlockList first;
    for (std::size_t i = 0; i < 40; ++i) {
        std::fill_n(first.room(1000), 1000, 'a');
    }
    const support::detail::Block& last = first.blocks().back();
    const char* const lastEnd = last.end();
    const char* const room = last.last();
    ASSERT_GT(room - lastEnd, static_cast<std::ptrdiff_t>(2 * page));
    support::detail::BlockList second;
    std::fill_n(second.room(10), 10, 'b');
    first.append(std::move(second));
    const support::detail::Block& kept = first.blocks()[first.blocks().size() - 2];
    EXPECT_EQ(kept.end(), lastEnd);
    EXPECT_LT(kept.last() - kept.end(), static_cast<std::ptrdiff_t>(page));
    EXPECT_FALSE(mapped(room - 1));
    EXPECT_EQ(std::count(first.blocks().front().begin(), first.blocks().front().end(), 'a'),
              first.blocks().front().end() - first.blocks().front().begin());
    EXPECT_EQ(first.bytes(), 40 * 1000U + 10);

    // Blocks cut from regions keep their room, which the regions give back
    // whole: a hole in them could be mapped again by another at once.
    Regions cutFrom;
    support::detail::BlockList inRegions;
    std::fill_n(inRegions.room(1000, cutFrom), 1000, 'r');
    const char* const regionRoom = inRegions.blocks().back().last();
    support::detail::BlockList after;
    std::fill_n(after.room(10, cutFrom), 10, 's');
    inRegions.append(std::move(after));
    EXPECT_EQ(inRegions.blocks().front().last(), regionRoom);
    EXPECT_TRUE(mapped(regionRoom - 1));

    Regions regions;
    Regions other;
    char* const block = other.block(3 * page);
    std::fill_n(block, 3 * page, 'c');
    char* const tail = other.regionEnd() - 1;
    regions.adopt(std::move(other));
    EXPECT_FALSE(mapped(tail));
    EXPECT_EQ(std::count(block, block + (3 * page), 'c'), static_cast<std::ptrdiff_t>(3 * page));
}

} // namespace
