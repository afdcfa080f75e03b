// The counter pipeline against plain increments of the same array: every
// addition lands once finish() returns, however many are waiting.

#include "support/tally.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

// The counters after adding `indexes` through the pipeline, and after adding
// them one by one.
void expectCountedLikePlainIncrements(std::size_t counters, const std::vector<std::size_t>& indexes,
                                      const std::string& name)
{
    std::vector<int> expected(counters, 0);
    for (const std::size_t index : indexes) {
        ++expected[index];
    }
    std::vector<int> counted(counters, 0);
    support::CounterPipeline pipeline(counted);
    for (const std::size_t index : indexes) {
        pipeline.add(index);
    }
    pipeline.finish();
    EXPECT_EQ(counted, expected) << name;
}

std::vector<std::size_t> randomIndexes(std::size_t count, std::size_t below, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> draw(0, below - 1);
    std::vector<std::size_t> indexes(count);
    for (std::size_t& index : indexes) {
        index = draw(random);
    }
    return indexes;
}

TEST(CounterPipeline, NothingAdded)
{
    expectCountedLikePlainIncrements(5, {}, "no additions");
}

TEST(CounterPipeline, AroundAFullPipeline)
{
    // Up to 16 additions all wait until finish(); from the 17th on, each
    // makes the oldest one.
    for (const std::size_t count : {1U, 2U, 15U, 16U, 17U, 31U, 32U, 33U, 1000U}) {
        expectCountedLikePlainIncrements(40, randomIndexes(count, 40, static_cast<unsigned>(count)),
                                         std::to_string(count) + " random additions");
    }
}

TEST(CounterPipeline, OneCounterAddedToAgainAndAgain)
{
    expectCountedLikePlainIncrements(1, std::vector<std::size_t>(100'000, 0), "one counter");
    expectCountedLikePlainIncrements(7, std::vector<std::size_t>(20, 6), "the last counter");
}

TEST(CounterPipeline, ManyCountersAtRandom)
{
    expectCountedLikePlainIncrements(1'000'000, randomIndexes(300'000, 1'000'000, 5),
                                     "a million counters");
}

TEST(CounterPipeline, UsableAgainAfterFinishing)
{
    std::vector<int> counted(3, 0);
    support::CounterPipeline pipeline(counted);
    for (int i = 0; i < 20; ++i) {
        pipeline.add(1);
    }
    pipeline.finish();
    pipeline.finish(); // nothing is waiting, so nothing is added twice
    EXPECT_EQ(counted, (std::vector<int>{0, 20, 0}));
    pipeline.add(2);
    pipeline.add(0);
    pipeline.finish();
    EXPECT_EQ(counted, (std::vector<int>{1, 20, 1}));
}

} // namespace
