// The pair count against the loop over every pair of positions, for any
// number of sums (the fingers of four sums move at a time, and a finished
// sum hands its fingers to the next), on lists with no repeated value, a few
// copies of each or long runs of copies (each counted its own way), and at
// the ends of 32 bits.

#include "support/pair_sums.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();

// Every pair of positions once, its sum formed in 64 bits.
std::int64_t countEveryPair(const std::vector<int>& numbers, const std::vector<std::int64_t>& sums)
{
    std::int64_t pairs = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        for (std::size_t j = i + 1; j < numbers.size(); ++j) {
            const std::int64_t sum = std::int64_t{numbers[i]} + numbers[j];
            if (std::binary_search(sums.begin(), sums.end(), sum)) {
                ++pairs;
            }
        }
    }
    return pairs;
}

void expectCountedLikeEveryPair(const std::vector<int>& numbers,
                                const std::vector<std::int64_t>& sums, const std::string& name)
{
    EXPECT_EQ(support::countPairsSummingTo({numbers.begin(), numbers.end()}, sums),
              countEveryPair(numbers, sums))
        << name << ": " << numbers.size() << " numbers, " << sums.size() << " sums";
}

// `count` sums drawn from -40 to 40, ascending and each once.
std::vector<std::int64_t> smallSums(std::size_t count, std::mt19937& random)
{
    std::vector<std::int64_t> all;
    for (std::int64_t sum = -40; sum <= 40; ++sum) {
        all.push_back(sum);
    }
    std::shuffle(all.begin(), all.end(), random);
    all.resize(count);
    std::sort(all.begin(), all.end());
    return all;
}

TEST(CountPairsSummingTo, EmptyAndOneNumber)
{
    expectCountedLikeEveryPair({}, {2, 4}, "no numbers");
    expectCountedLikeEveryPair({1}, {2}, "one number never pairs with itself");
    expectCountedLikeEveryPair({1, 1}, {}, "no sums");
}

TEST(CountPairsSummingTo, AnyNumberOfSumsWithAndWithoutRepeats)
{
    std::mt19937 random(11);
    for (const std::size_t sumCount : {1U, 2U, 3U, 4U, 5U, 7U, 8U, 9U, 30U}) {
        for (int list = 0; list < 40; ++list) {
            const std::vector<std::int64_t> sums = smallSums(sumCount, random);
            const auto size = std::uniform_int_distribution<std::size_t>(2, 300)(random);
            // Repeats: numbers from a narrow range (a few copies of each, or
            // long runs of copies, which are tallied another way). None: a
            // shuffled run.
            for (const int spread : {25, 4}) {
                std::vector<int> repeating(size);
                for (int& number : repeating) {
                    number = std::uniform_int_distribution<int>(-spread, spread)(random);
                }
                expectCountedLikeEveryPair(repeating, sums,
                                           "values from -" + std::to_string(spread) + " to " +
                                               std::to_string(spread));
            }
            std::vector<int> distinct(size);
            const int start = std::uniform_int_distribution<int>(-200, 50)(random);
            for (std::size_t i = 0; i < size; ++i) {
                distinct[i] = start + static_cast<int>(i);
            }
            std::shuffle(distinct.begin(), distinct.end(), random);
            expectCountedLikeEveryPair(distinct, sums, "no value twice");
        }
    }
}

TEST(CountPairsSummingTo, AllEqual)
{
    // Forty copies of 3 make 780 pairs of sum 6, and none of any other sum.
    const std::vector<int> equal(40, 3);
    expectCountedLikeEveryPair(equal, {6}, "sum twice the value");
    expectCountedLikeEveryPair(equal, {2, 4, 8}, "sums around it");
    EXPECT_EQ(support::countPairsSummingTo(support::LargeVector<int>(100'000, 1),
                                           std::vector<std::int64_t>{2}),
              std::int64_t{100'000} * 99'999 / 2);
}

TEST(CountPairsSummingTo, EndsOfThe32BitRange)
{
    // Sums beyond 32 bits are counted as they are, never wrapped round.
    const std::vector<int> extremes = {intMin, intMin,     intMin + 1, -1,    0,
                                       1,      intMax - 1, intMax,     intMax};
    const std::vector<std::int64_t> sums = {std::int64_t{intMin} * 2, -1, 0,
                                            std::int64_t{intMax} * 2};
    expectCountedLikeEveryPair(extremes, sums, "the extremes");
    const std::vector<std::int64_t> wrapped = {std::int64_t{intMax} + intMax -
                                               (std::int64_t{1} << 32)};
    expectCountedLikeEveryPair(extremes, wrapped, "a sum that only a wrapped addition reaches");
}

TEST(CountPairsSummingTo, LongListsOfThePowersOfTwo)
{
    // Long enough to be sorted by digits and to keep four sums' fingers
    // moving together for long, small enough for the loop over every pair.
    std::vector<std::int64_t> powers;
    for (int k = 1; k <= 30; ++k) {
        powers.push_back(std::int64_t{1} << k);
    }
    std::mt19937 random(3);
    std::vector<int> spread(3000);
    for (int& number : spread) {
        number = std::uniform_int_distribution<int>(-(1 << 12), 1 << 13)(random);
    }
    expectCountedLikeEveryPair(spread, powers, "random, with repeats");
    std::vector<int> distinct(3000);
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        distinct[i] = static_cast<int>(i) * 7 - 9000;
    }
    std::shuffle(distinct.begin(), distinct.end(), random);
    expectCountedLikeEveryPair(distinct, powers, "random, no value twice");
}

// The pairs of positions by their sum, from every pair once: all of them,
// or only those whose two numbers differ.
std::map<std::int64_t, std::int64_t> pairsBySum(const std::vector<int>& numbers, bool differing)
{
    std::map<std::int64_t, std::int64_t> pairs;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        for (std::size_t j = i + 1; j < numbers.size(); ++j) {
            if (!differing || numbers[i] != numbers[j]) {
                ++pairs[std::int64_t{numbers[i]} + numbers[j]];
            }
        }
    }
    return pairs;
}

std::int64_t pairsFor(const std::map<std::int64_t, std::int64_t>& pairs, std::int64_t sum)
{
    const auto found = pairs.find(sum);
    return found == pairs.end() ? 0 : found->second;
}

struct Packed {
    std::string name;
    std::vector<int> numbers;
};

// Each value from `first` to `last`, with copies[i] copies of the i-th,
// the copies taken round again from the first once they run out.
std::vector<int> run(int first, int last, const std::vector<int>& copies)
{
    std::vector<int> numbers;
    for (std::int64_t value = first; value <= last; ++value) {
        const std::size_t at = static_cast<std::size_t>(value - first) % copies.size();
        numbers.insert(numbers.end(), static_cast<std::size_t>(copies[at]),
                       static_cast<int>(value));
    }
    return numbers;
}

// Every way of counting on values packed close: the planes from the tally
// and from the list unsorted (every pair), and the fingers (the pairs of
// differing numbers). Spans on each side of a word's 64 values, planes of
// many bits and of few (looked up one by one), and the ends of 32 bits;
// every sum from below twice the smallest value to above twice the largest,
// each alone (the first and last that a pair reaches, and one past each),
// and all together.
TEST(CountPairsSummingTo, PlanesAndFingersOnPackedValues)
{
    std::mt19937 random(7);
    std::vector<int> scattered(400);
    for (int& number : scattered) {
        number = std::uniform_int_distribution<int>(-150, 150)(random);
    }
    std::shuffle(scattered.begin(), scattered.end(), random);
    std::vector<int> fewCopies = run(-1000, 1000, {1});
    fewCopies.insert(fewCopies.end(), {5, 5, 5, 5, -3, -3, -3, -3, -3, -3, 77, 77, 77, 77});
    const std::vector<Packed> cases = {
        {"63 values", run(0, 62, {1})},
        {"64 values", run(0, 63, {1})},
        {"65 values", run(-1, 63, {1})},
        {"1 to 7 copies of each: every plane dense", run(-40, 40, {1, 2, 3, 4, 5, 6, 7})},
        {"single values and three with 5 to 7 copies: planes 1 and 2 sparse", fewCopies},
        {"random, with repeats", scattered},
        {"the top of 32 bits", run(intMax - 130, intMax, {2, 1, 1})},
        {"the bottom of 32 bits", run(intMin, intMin + 130, {1, 3})},
    };
    const auto always = [](const support::CountPlanes&, std::size_t) { return true; };
    for (const Packed& c : cases) {
        SCOPED_TRACE(c.name);
        const support::LargeVector<int> list(c.numbers.begin(), c.numbers.end());
        const support::Tally tally = support::tallyOf(list);
        const int most = *std::ranges::max_element(tally.counts);
        const support::CountPlanes fromTally = support::planesOf(tally, most);
        const std::optional<support::CountPlanes> fromList = support::packedPlanes(list, always);
        ASSERT_TRUE(fromList.has_value());
        const std::map<std::int64_t, std::int64_t> every = pairsBySum(c.numbers, false);
        const std::map<std::int64_t, std::int64_t> differing = pairsBySum(c.numbers, true);
        std::vector<std::int64_t> all;
        std::int64_t total = 0;
        std::int64_t totalDiffering = 0;
        for (std::int64_t sum = 2 * std::int64_t{tally.values.front()} - 2;
             sum <= 2 * std::int64_t{tally.values.back()} + 2; ++sum) {
            SCOPED_TRACE("sum " + std::to_string(sum));
            const std::vector<std::int64_t> one = {sum};
            ASSERT_EQ(support::detail::pairsByPlanes(fromTally, one), pairsFor(every, sum));
            ASSERT_EQ(support::detail::pairsByPlanes(*fromList, one), pairsFor(every, sum));
            ASSERT_EQ(support::detail::pairsOfDifferentNumbers<true>(tally, one),
                      pairsFor(differing, sum));
            if (most == 1) {
                ASSERT_EQ(support::detail::pairsOfDifferentNumbers<false>(tally, one),
                          pairsFor(differing, sum));
            }
            all.push_back(sum);
            total += pairsFor(every, sum);
            totalDiffering += pairsFor(differing, sum);
        }
        EXPECT_EQ(support::detail::pairsByPlanes(fromTally, all), total);
        EXPECT_EQ(support::detail::pairsByPlanes(*fromList, all), total);
        EXPECT_EQ(support::detail::pairsOfDifferentNumbers<true>(tally, all), totalDiffering);
    }
}

// The planes from an unsorted list: only where its values span no more than
// four times as many values as it holds, and no value has 255 copies.
TEST(CountPairsSummingTo, PlanesFromAListWherePacked)
{
    struct Case {
        std::string name;
        std::vector<int> numbers;
        bool planes;
    };
    // 8 planes fit no fewer than 8 distinct values in a word.
    std::vector<int> copies254(254, 9);
    copies254.insert(copies254.end(), {-9, -8, -7, -6, -5, -4, -3});
    std::vector<int> copies255 = copies254;
    copies255.push_back(9);
    const std::vector<Case> cases = {
        {"a span of 8 values, 2 numbers", {0, 7}, true},
        {"a span of 9 values, 2 numbers", {0, 8}, false},
        {"254 copies", copies254, true},
        {"255 copies", copies255, false},
        {"the whole 32-bit range", {intMin, intMax}, false},
    };
    const auto always = [](const support::CountPlanes&, std::size_t) { return true; };
    for (const Case& c : cases) {
        const support::LargeVector<int> list(c.numbers.begin(), c.numbers.end());
        EXPECT_EQ(support::packedPlanes(list, always).has_value(), c.planes) << c.name;
        EXPECT_EQ(support::countPairsSummingTo(list, std::vector<std::int64_t>{0, 16, 18}),
                  pairsFor(pairsBySum(c.numbers, false), 0) +
                      pairsFor(pairsBySum(c.numbers, false), 16) +
                      pairsFor(pairsBySum(c.numbers, false), 18))
            << c.name;
    }
}

// Planes are made only where they fit (at most 8 of them, and no more of
// their words than distinct values), and taken where they pay: a pass over
// the words for a product of two dense planes, twice the time of a finger's
// step, or a look-up of each bit of a sparse one, against a step for each
// distinct value.
TEST(CountPairsSummingTo, PlanesWhereTheyFitAndPay)
{
    struct Fit {
        unsigned most;
        std::size_t words;
        std::size_t distinct;
        bool fits;
    };
    const std::vector<Fit> fits = {
        {255, 1, 8, true}, {256, 1, 9, false}, {1, 4, 4, true},
        {1, 5, 4, false},  {3, 2, 4, true},    {4, 2, 4, false},
    };
    for (const Fit& f : fits) {
        EXPECT_EQ(support::planesFit(f.most, f.words, f.distinct), f.fits)
            << "most " << f.most << ", " << f.words << " words, " << f.distinct << " distinct";
    }

    struct Pay {
        std::string name;
        std::vector<int> numbers;
        std::size_t most; // distinct values at which they still pay
    };
    std::vector<int> dense(128);
    for (std::size_t i = 0; i < dense.size(); ++i) {
        dense[i] = static_cast<int>(i);
    }
    // 512 values, one of them twice: plane 1 has 1 bit in 8 words.
    std::vector<int> oneTwice(512);
    for (std::size_t i = 0; i < oneTwice.size(); ++i) {
        oneTwice[i] = static_cast<int>(i);
    }
    oneTwice.push_back(0);
    const std::vector<Pay> pays = {
        {"one dense plane of 2 words", dense, 4},
        {"one sparse plane of 2 bits", {0, 1000}, 2},
        {"a dense plane of 8 words and a sparse one of 1 bit", oneTwice, 8 * 2 + 1 + 1},
    };
    for (const Pay& p : pays) {
        SCOPED_TRACE(p.name);
        const support::Tally tally = support::tallyOf({p.numbers.begin(), p.numbers.end()});
        const support::CountPlanes planes =
            support::planesOf(tally, *std::ranges::max_element(tally.counts));
        EXPECT_TRUE(support::detail::planesPay(planes, p.most));
        EXPECT_FALSE(support::detail::planesPay(planes, p.most - 1));
    }
}

// The tally of a sorted list, each value beside its count, for lists of
// up to three runs whose lengths lie on both sides of the powers of two at
// which the search for a run's end doubles its step, the run last in the
// list among them; with eight copies or more of each value on average the
// runs are found by that search, with fewer in one pass.
TEST(TallySorted, RunsOfEveryLengthAroundThePowersOfTwo)
{
    const std::vector<int> lengths = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33};
    std::vector<std::vector<int>> shapes;
    for (const int first : lengths) {
        shapes.push_back({first});
        for (const int second : lengths) {
            shapes.push_back({first, second});
            shapes.push_back({first, second, 1});
            shapes.push_back({1, first, second});
        }
    }
    for (const std::vector<int>& runs : shapes) {
        support::LargeVector<int> sorted;
        int value = -3;
        for (const int length : runs) {
            sorted.insert(sorted.end(), static_cast<std::size_t>(length), value);
            value += 5;
        }
        std::string name;
        for (const int length : runs) {
            name += std::to_string(length) + " ";
        }
        SCOPED_TRACE("runs of " + name);
        const support::Tally tally = support::detail::tallySorted(sorted);
        ASSERT_EQ(tally.values.size(), runs.size());
        ASSERT_EQ(tally.counts.size(), runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(tally.values[i], -3 + 5 * static_cast<int>(i));
            EXPECT_EQ(tally.counts[i], runs[i]);
        }
    }
}

} // namespace
