// Pair counting's two paths: the one for lists where no value repeats is a
// shortcut of the general one, which a test forces on the same lists; both
// agree with a count over every pair.

#include "support/pair_sums.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Takes the positions i < j, so two positions are met once and none is paired with itself. A
// repeated value counts at each of its positions, but two equal numbers never pair: 1, 1, 3 with
// the sum 4 gives 2, and 2, 2 gives 0.
std::int64_t everyPair(const std::vector<int>& numbers, const std::vector<std::int64_t>& sums)
{
    std::int64_t pairs = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        for (std::size_t j = i + 1; j < numbers.size(); ++j) {
            // Widened before the addition, which could overflow in int.
            const std::int64_t sum = std::int64_t{numbers[i]} + numbers[j];
            for (const std::int64_t target : sums) {
                pairs += static_cast<std::int64_t>(sum == target && numbers[i] != numbers[j]);
            }
        }
    }
    return pairs;
}

TEST(PairPaths, TheShortcutForDistinctValuesAgreesWithTheGeneralPath)
{
    // The powers of two from 2 to 2^30, no target twice, since everyPair would count a pair once
    // for each copy.
    std::vector<std::int64_t> sums;
    for (int power = 1; power <= 30; ++power) {
        sums.push_back(std::int64_t{1} << power);
    }
    // 700 draws from the 17 values of -8 to 8 must repeat some, while among the 2097153 values of
    // the widest range repeats are rare, so both kinds of list come up. A single number has no
    // pair and expects 0.
    for (const int range : {8, 64, 1000, 1 << 20}) {
        for (const std::size_t count :
             {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{700}}) {
            std::mt19937 random(static_cast<std::uint32_t>(range) +
                                static_cast<std::uint32_t>(count));
            std::uniform_int_distribution<int> pick(-range, range);
            std::vector<int> numbers;
            for (std::size_t i = 0; i < count; ++i) {
                numbers.push_back(pick(random));
            }
            // The tally needs equal values side by side; everyPair reads the numbers as drawn,
            // since order does not change its count.
            support::LargeVector<int> sorted(numbers.begin(), numbers.end());
            support::sortIntegers(sorted);
            const support::Tally tally = support::detail::tallySorted(sorted);
            const std::int64_t expected = everyPair(numbers, sums);
            EXPECT_EQ(support::detail::pairsOfDifferentNumbers<true>(tally, sums), expected)
                << range << ", " << count;
            // As many values as numbers means that none repeats, the only lists the shortcut is
            // for.
            if (tally.values.size() == numbers.size()) {
                EXPECT_EQ(support::detail::pairsOfDifferentNumbers<false>(tally, sums), expected)
                    << range << ", " << count;
            }
        }
    }
}

// tallySorted's two ways of finding runs give one tally, on either side of
// the run length that chooses between them.
TEST(PairPaths, BothTallyPathsGiveOneTally)
{
    using support::detail::TallyPath;
    for (const std::size_t repeats : {std::size_t{1}, support::detail::longRuns - 1,
                                      support::detail::longRuns, std::size_t{1000}}) {
        for (const std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{3000}}) {
            std::mt19937 random(static_cast<std::uint32_t>(repeats * 7 + count));
            // Both ends are included, so 3000 draws at 1000 repeats fall on the 4 values 0 to 3,
            // in runs of about 750. Where count is below repeats the division gives 0, and all
            // draws form one run.
            std::uniform_int_distribution<int> pick(0, static_cast<int>(count / repeats));
            support::LargeVector<int> sorted;
            for (std::size_t i = 0; i < count; ++i) {
                // Shifted so that negative values are tallied too.
                sorted.push_back(pick(random) - 5);
            }
            std::sort(sorted.begin(), sorted.end());
            const support::Tally chosen = support::detail::tallySorted(sorted);
            const support::Tally runs = support::detail::tallySorted(sorted, TallyPath::runs);
            const support::Tally onePass = support::detail::tallySorted(sorted, TallyPath::onePass);
            EXPECT_EQ(runs.values, onePass.values) << repeats << ", " << count;
            EXPECT_EQ(runs.counts, onePass.counts) << repeats << ", " << count;
            // The runs already equal the one pass above, so one comparison ties the chosen path to
            // both.
            EXPECT_EQ(chosen.values, runs.values) << repeats << ", " << count;
            EXPECT_EQ(chosen.counts, runs.counts) << repeats << ", " << count;
        }
    }
}

} // namespace
