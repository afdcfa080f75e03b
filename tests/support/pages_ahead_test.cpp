// Pages made ready ahead of the writer: every page of a range asked for is
// in memory afterwards and no byte of it changed, a stop drops what is
// still asked and a later ask starts again, a refusal by the system ends
// the asking; the blocks cut ask for nothing
// in regions below the first size that starts the helper, then as far past
// the last block cut as a share of all cut (from a stride to `ahead`), asked
// again only a stride later; regions handed to the helper are given back,
// by the helper or at the latest by a stop, after a refusal too; and pairs
// joined over regions of that size give what sets give.

#include "support/memory/pages_ahead.hpp"
#include "support/words/pair_join.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using support::PagesAhead;
using support::RegionsAhead;
using Region = support::detail::Block;

// Waits up to a few seconds for `pages` to have made `bytes` ready.
bool readyWithin(const PagesAhead& pages, std::size_t bytes)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pages.madeReady() < bytes) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::size_t pagesInMemory(char* begin, std::size_t bytes)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in((bytes + page - 1) / page);
    EXPECT_EQ(::mincore(begin, bytes, in.data()), 0);
    std::size_t count = 0;
    for (const unsigned char flags : in) {
        count += flags & 1U;
    }
    return count;
}

TEST(PagesAhead, PagesAskedForAreInMemoryWithTheirBytesUnchanged)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    constexpr std::size_t bytes = std::size_t{3} << 20U;
    Region region(bytes);
    char* const begin = region.take(bytes);
    // Bytes written before the ask, in pages the ask then takes whole.
    begin[0] = 'a';
    begin[page + 5] = 'b';
    begin[bytes - 1] = 'c';
    PagesAhead pages;
    // Neither end on a page's edge: the pages they fall in are asked too.
    pages.ask(begin + 1, begin + bytes - 7);
    ASSERT_TRUE(readyWithin(pages, bytes));
    EXPECT_EQ(pages.madeReady(), bytes);
    EXPECT_EQ(pagesInMemory(begin, bytes), bytes / page);
    EXPECT_EQ(begin[0], 'a');
    EXPECT_EQ(begin[page + 5], 'b');
    EXPECT_EQ(begin[bytes - 1], 'c');
    EXPECT_EQ(begin[page], 0);
    EXPECT_EQ(begin[bytes / 2], 0);
}

TEST(PagesAhead, AStopDropsWhatIsAskedAndALaterAskStartsAgain)
{
    constexpr std::size_t bytes = std::size_t{1} << 26U;
    Region region(bytes);
    char* const begin = region.take(bytes);
    PagesAhead pages;
    for (std::size_t at = 0; at < bytes; at += PagesAhead::slice) {
        pages.ask(begin + at, begin + at + PagesAhead::slice);
    }
    pages.stop();
    const std::size_t made = pages.madeReady();
    EXPECT_LE(made, bytes);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(pages.madeReady(), made) << "nothing is made ready after a stop";
    pages.ask(begin, begin + 1);
    EXPECT_TRUE(readyWithin(pages, made + 1));
    pages.ask(begin, begin); // an empty range: nothing asked
    EXPECT_EQ(pages.asked(), bytes + 1);
}

TEST(PagesAhead, ARefusalStopsTheAsking)
{
    // A range that may not be written, which the system refuses to make
    // ready: the helper stops, and what is asked after it is dropped.
    constexpr std::size_t bytes = std::size_t{1} << 20U;
    void* const shut = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shut, MAP_FAILED);
    Region kept(bytes);
    char* const begin = kept.take(bytes);
    PagesAhead pages;
    pages.ask(static_cast<char*>(shut), static_cast<char*>(shut) + bytes);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pages.refused() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(pages.refused());
    EXPECT_EQ(pages.madeReady(), 0U);
    pages.ask(begin, begin + bytes);
    EXPECT_EQ(pages.asked(), bytes);
    pages.stop();
    EXPECT_EQ(pagesInMemory(begin, bytes), 0U);
    ::munmap(shut, bytes);
}

// Whether `at` lies in writable memory. An address given back may at
// once fall in another reservation, such as the 64 MB of a new thread's
// malloc arena, which is mapped but not writable: only the writable
// mappings of /proc/self/maps tell that a region is still there.
bool mapped(char* at)
{
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::string permissions;
        fields >> std::hex >> begin >> dash >> end >> permissions;
        if (begin <= address && address < end) {
            return permissions.size() > 1 && permissions[1] == 'w';
        }
    }
    return false;
}

// Regions of a few blocks written, and one address in each.
std::vector<char*> written(support::detail::BlockRegions& regions, std::size_t blocks)
{
    std::vector<char*> in;
    for (std::size_t i = 0; i < blocks; ++i) {
        char* const at = regions.block(std::size_t{1} << 20U);
        at[0] = 'x';
        in.push_back(at);
    }
    return in;
}

bool unmappedWithin(const std::vector<char*>& addresses)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::any_of(addresses.begin(), addresses.end(), mapped)) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(PagesAhead, RegionsHandedOverAreGivenBackByTheHelperOrByAStop)
{
    // Handed over alone: the helper gives them back.
    {
        support::detail::BlockRegions regions;
        const std::vector<char*> in = written(regions, 4);
        PagesAhead pages;
        pages.giveBack(std::move(regions));
        EXPECT_TRUE(unmappedWithin(in));
    }
    // Behind a long ask that a stop cuts short: given back by the stop,
    // if the helper has not yet.
    constexpr std::size_t bytes = std::size_t{1} << 26U;
    Region region(bytes);
    char* const begin = region.take(bytes);
    support::detail::BlockRegions regions;
    const std::vector<char*> in = written(regions, 4);
    PagesAhead pages;
    pages.ask(begin, begin + bytes);
    pages.giveBack(std::move(regions));
    pages.stop();
    EXPECT_FALSE(std::any_of(in.begin(), in.end(), mapped));
    EXPECT_TRUE(mapped(begin));
}

TEST(PagesAhead, RegionsAreGivenBackAfterARefusalToo)
{
    constexpr std::size_t bytes = std::size_t{1} << 20U;
    void* const shut = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shut, MAP_FAILED);
    PagesAhead pages;
    pages.ask(static_cast<char*>(shut), static_cast<char*>(shut) + bytes);
    support::detail::BlockRegions regions;
    const std::vector<char*> in = written(regions, 3);
    pages.giveBack(std::move(regions));
    EXPECT_TRUE(unmappedWithin(in));
    EXPECT_TRUE(pages.refused());
    ::munmap(shut, bytes);
}

TEST(RegionsAhead, GivenBackTheirBlocksGoAndNewOnesAreCut)
{
    for (const bool helper : {false, true}) {
        PagesAhead pages;
        RegionsAhead regions(helper ? &pages : nullptr);
        std::vector<char*> in;
        for (std::size_t i = 0; i < 3; ++i) {
            in.push_back(regions.block(std::size_t{1} << 20U));
            in.back()[0] = 'x';
        }
        regions.giveBack();
        if (!helper) {
            EXPECT_FALSE(std::any_of(in.begin(), in.end(), mapped)) << "given back at once";
        }
        EXPECT_TRUE(unmappedWithin(in)) << helper;
        char* const again = regions.block(std::size_t{1} << 16U);
        again[0] = 'y';
        EXPECT_TRUE(mapped(again));
        pages.stop(); // before the regions go
    }
}

TEST(ReadyOnThreads, EveryPageOfTheRangeIsInMemoryWithItsBytesUnchanged)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    constexpr std::size_t bytes = std::size_t{3} << 20U;
    struct Case {
        std::size_t from; // the range, in bytes from the region's start
        std::size_t to;
        unsigned helpers;
    };
    // Ends on and off a page's edge, within one page, none at all; on
    // this thread alone and shared with helpers, more of them than pages.
    const std::array<Case, 6> cases = {{
        {0, bytes, 0},
        {1, bytes - 7, 3},
        {page + 1, page + 2, 0},
        {page + 1, 2 * page + 1, 5},
        {5, 5, 2},
        {0, bytes, 7},
    }};
    for (const Case& c : cases) {
        Region region(bytes);
        char* const begin = region.take(bytes);
        begin[c.from] = 'a';
        support::readyOnThreads(begin + c.from, begin + c.to, c.helpers);
        const std::size_t first = c.from / page;
        const std::size_t pages = c.to == c.from ? 1 : (c.to + page - 1) / page - first;
        EXPECT_EQ(pagesInMemory(begin + first * page, pages * page), pages)
            << c.from << " " << c.to;
        EXPECT_EQ(pagesInMemory(begin, bytes), pages) << "nothing outside the range";
        EXPECT_EQ(begin[c.from], 'a');
    }
}

TEST(RegionsAhead, HowFarAheadGrowsWithTheBlocksCutFromAStrideToAhead)
{
    constexpr std::size_t share = RegionsAhead::share;
    constexpr std::size_t stride = RegionsAhead::stride;
    constexpr std::size_t ahead = RegionsAhead::ahead;
    struct Case {
        std::size_t cut;
        std::size_t ahead;
    };
    const std::array<Case, 8> cases = {{
        {0, stride},
        {share * stride - 1, stride},
        {share * stride, stride},
        {share * (stride + 1), stride + 1},
        {share * ahead - 1, ahead - 1},
        {share * ahead, ahead},
        {share * ahead + share, ahead},
        {std::size_t{1} << 40U, ahead},
    }};
    for (const auto& c : cases) {
        EXPECT_EQ(RegionsAhead::aheadAfter(c.cut), c.ahead) << c.cut;
    }
}

TEST(RegionsAhead, BlocksAskForPagesFromTheFirstRegionLargeEnoughOn)
{
    constexpr std::size_t block = std::size_t{1} << 16U;
    constexpr std::size_t firstRegion = support::detail::BlockRegions::firstRegion;
    constexpr std::size_t stride = RegionsAhead::stride;
    static_assert(RegionsAhead::startRegion == 4 * firstRegion,
                  "the cases below take the third region as the first large enough");
    static_assert(stride % block == 0 && RegionsAhead::aheadAfter(3 * firstRegion) == stride &&
                      RegionsAhead::aheadAfter(15 * firstRegion) > stride,
                  "and the cut before it as asking a stride ahead, before the fifth more");
    PagesAhead pages;
    RegionsAhead regions(&pages);
    const auto cut = [&](std::size_t blocks) {
        for (std::size_t i = 0; i < blocks; ++i) {
            char* const at = regions.block(block);
            at[0] = 'x';
            at[block - 1] = 'y';
        }
    };
    // The regions of 1 and 2 MB: nothing asked.
    cut(3 * firstRegion / block);
    EXPECT_EQ(pages.asked(), 0U);
    // The first block of the region of 4 MB asks for a stride past it,
    // its last for all of it; so in the region of 8 MB.
    cut(1);
    EXPECT_EQ(pages.asked(), block + stride);
    cut(4 * firstRegion / block - 1);
    EXPECT_EQ(pages.asked(), 4 * firstRegion);
    cut(8 * firstRegion / block);
    EXPECT_EQ(pages.asked(), 12 * firstRegion);
    // In the region of 16 MB, the first block and a share of all cut past
    // it; then nothing until the blocks cut since and the share they add
    // reach a stride (at 64 kB and 8 kB a block, the fifteenth).
    static_assert(RegionsAhead::share == 8 && stride == 16 * block);
    cut(1);
    const std::size_t first =
        12 * firstRegion + block + RegionsAhead::aheadAfter(15 * firstRegion + block);
    EXPECT_EQ(pages.asked(), first);
    cut(14);
    EXPECT_EQ(pages.asked(), first);
    cut(1);
    EXPECT_GE(pages.asked(), first + stride);
    EXPECT_TRUE(readyWithin(pages, first + stride));
    pages.stop(); // before the regions go
}

TEST(RegionsAhead, WithoutPagesItCutsBlocksAlone)
{
    RegionsAhead regions;
    for (std::size_t i = 0; i < 200; ++i) {
        char* const at = regions.block(std::size_t{1} << 16U);
        at[0] = 'x';
    }
}

// Pairs enough that the records fill regions past the first large enough,
// the helper making their pages ready while they are written.
TEST(PairJoin, PairsOverRegionsMadeReadyAheadAsSetsJoinThem)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::set<std::string> firsts;
    for (std::size_t i = 0; i < 400000; ++i) {
        // Appended, not "w" + std::to_string(...), on which g++ 12 warns
        // of an overlapping copy that cannot happen.
        std::string first(1, 'w');
        first += std::to_string(i * 7 % 300007);
        std::string second(1, 'w');
        second += std::to_string(i * 13 % 500009);
        firsts.insert(first);
        pairs.emplace_back(std::move(first), std::move(second));
    }
    std::set<std::string> expected;
    for (const auto& [first, second] : pairs) {
        if (firsts.contains(second)) {
            expected.insert(first);
        }
    }
    for (const unsigned bits : {0U, 6U}) {
        support::PairJoin join(bits, support::WordHash(bits), 0);
        for (const auto& [first, second] : pairs) {
            join.addFirst(first);
            join.addSecond(second);
        }
        std::set<std::string> got;
        join.takeJoined([&](std::string_view word) { got.emplace(word); });
        EXPECT_EQ(got, expected) << bits << " piece bits";
    }
}

} // namespace
