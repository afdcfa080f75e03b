// The integer tricks beside their plain forms: reading integers, sorting
// them, and the tally and pair counting of support/pair_sums.hpp (fingers
// and bit planes).
#include "data.hpp"
#include "harness.hpp"

#include "support/input.hpp"
#include "support/integer_sort.hpp"
#include "support/memory/large_arrays.hpp"
#include "support/pair_sums.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using Integers = support::LargeVector<int>;

// ---------------------------------------------------------------- reading integers
// A parse variant: a function of a text of `count` integers that reads them
// all and returns their sum.

std::int64_t ourParse(std::string_view text, std::size_t count)
{
    support::Input input(text);
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += input.integer("number");
    }
    return sum;
}

// The bytes between tokens: space, and tab to carriage return.
constexpr bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Each token found by a loop over its bytes, then handed to std::from_chars,
// which takes a - but not a +; a token that is not a whole integer ends the
// reading, as bad input would.
std::int64_t plainParse(std::string_view text, std::size_t count)
{
    std::int64_t sum = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (std::size_t i = 0; i < count; ++i) {
        while (at != end && isBlank(*at)) {
            ++at;
        }
        const char* last = at;
        while (last != end && !isBlank(*last)) {
            ++last;
        }
        const char* const first = at != last && *at == '+' ? at + 1 : at;
        int value = 0;
        const auto [stop, problem] = std::from_chars(first, last, value);
        if (problem != std::errc{} || stop != last || first == last) {
            return sum;
        }
        sum += value;
        at = last;
    }
    return sum;
}

using Parse = std::int64_t (*)(std::string_view, std::size_t);

void parseIntegers(benchmark::State& state, Parse parse, std::size_t count)
{
    const std::string text = micro::integerText(micro::typicalIntegers(count));
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(parse(text, count));
    }
    micro::countItems(state, count);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// ---------------------------------------------------------------- sorting integers
// A sort variant: a function that sorts a list in place, ascending.

void ourIntegerSort(Integers& values)
{
    support::sortIntegers(values);
}

void plainIntegerSort(Integers& values)
{
    std::sort(values.begin(), values.end());
}

using IntegerSort = void (*)(Integers&);

// The integers' spreads: every int, within 2^22 (two radix passes), within
// 2048 (counted).
struct Spread {
    const char* name;
    std::uint64_t range; // 0 for every int
};
constexpr std::array spreads = {Spread{"full-range", 0}, Spread{"within-2^22", 1U << 22U},
                                Spread{"within-2048", 2048}};

// Sorts a copy of the list, made outside the time.
void sortIntegers(benchmark::State& state, IntegerSort sort, std::uint64_t range, std::size_t count)
{
    const std::vector<int> made = micro::uniformIntegers(count, range, 0x5EED2000U);
    const Integers values(made.begin(), made.end());
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        Integers copy = values;
        state.ResumeTiming();
        sort(copy);
        benchmark::DoNotOptimize(copy.data());
    }
    micro::countItems(state, count);
}

// ---------------------------------------------------------------- the tally of pair counting
// A tally variant: a function of a sorted list that returns each value once,
// ascending, beside how many times it occurs.

support::Tally ourTally(Integers sorted)
{
    return support::detail::tallySorted(std::move(sorted));
}

support::Tally plainTally(Integers sorted)
{
    support::Tally tally;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i == 0 || sorted[i] != sorted[i - 1]) {
            tally.values.push_back(sorted[i]);
            tally.counts.push_back(1);
        } else {
            ++tally.counts.back();
        }
    }
    return tally;
}

// tallySorted forced to one of its two paths.
template <support::detail::TallyPath path>
support::Tally tallyBy(Integers sorted)
{
    return support::detail::tallySorted(std::move(sorted), path);
}

using TallyOf = support::Tally (*)(Integers);

// A sorted list of `count` values drawn from `count` / `repeats` of them,
// so that each occurs about `repeats` times (1: almost all distinct).
Integers sortedWithRepeats(std::size_t count, std::size_t repeats)
{
    const std::vector<int> made =
        micro::uniformIntegers(count, repeats == 1 ? 0 : count / repeats, 0x5EED3000U);
    Integers sorted(made.begin(), made.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Tallies a copy of the sorted list, made outside the time. tallySorted
// takes one path where values repeat eight times or more on average and
// another below; the shapes fall on either side, and one at the switch.
void tallyIntegers(benchmark::State& state, TallyOf tallyOf, std::size_t repeats, std::size_t count)
{
    const Integers sorted = sortedWithRepeats(count, repeats);
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        Integers copy = sorted;
        state.ResumeTiming();
        const support::Tally tally = tallyOf(std::move(copy));
        benchmark::DoNotOptimize(tally.counts.data());
    }
    micro::countItems(state, count);
}

// ---------------------------------------------------------------- counting pairs
// A pair-counting variant: a function of a tally and the sums (ascending)
// that returns the pairs of positions whose two differing numbers add up to
// one of the sums.

std::int64_t ourPairsAnyRepeats(const support::Tally& tally, std::span<const std::int64_t> sums)
{
    return support::detail::pairsOfDifferentNumbers<true>(tally, sums);
}

// Only for a tally of values that each occur once.
std::int64_t ourPairsNoRepeats(const support::Tally& tally, std::span<const std::int64_t> sums)
{
    return support::detail::pairsOfDifferentNumbers<false>(tally, sums);
}

// Two fingers closing in from both ends, one sum at a time.
std::int64_t plainPairs(const support::Tally& tally, std::span<const std::int64_t> sums)
{
    std::int64_t pairs = 0;
    for (const std::int64_t target : sums) {
        std::size_t low = 0;
        std::size_t high = tally.values.size();
        while (low + 1 < high) {
            const std::int64_t sum = std::int64_t{tally.values[low]} + tally.values[high - 1];
            if (sum < target) {
                ++low;
            } else if (sum > target) {
                --high;
            } else {
                pairs += std::int64_t{tally.counts[low]} * tally.counts[high - 1];
                ++low;
                --high;
            }
        }
    }
    return pairs;
}

// Bit planes of the tally's counts, made inside the time. They count the
// pairs of equal numbers too, the few that a value half a sum makes.
std::int64_t ourPairsByPlanes(const support::Tally& tally, std::span<const std::int64_t> sums)
{
    const int most = *std::ranges::max_element(tally.counts);
    return support::detail::pairsByPlanes(support::planesOf(tally, most), sums);
}

using CountPairs = std::int64_t (*)(const support::Tally&, std::span<const std::int64_t>);

// Counts the pairs summing to a power of two from 2 to 2^30 in the tally of
// `count` values within 2^31 of 0, made outside the time.
void countPairsIn(benchmark::State& state, CountPairs count, const support::Tally& tally)
{
    std::vector<std::int64_t> sums;
    for (int power = 1; power <= 30; ++power) {
        sums.push_back(std::int64_t{1} << power);
    }
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(count(tally, sums));
    }
    micro::countItems(state, tally.values.size() * sums.size());
}

void countPairs(benchmark::State& state, CountPairs count, std::size_t repeats, std::size_t values)
{
    countPairsIn(state, count, support::detail::tallySorted(sortedWithRepeats(values, repeats)));
}

// The same on `count` values drawn from a span `spread` times as wide, the
// typical shape of power-pairs at 3. The program takes the planes at 3, 8
// and 16 (planesFit, planesPay), the fingers at 32, where the two take
// about as long, and at 64, where the planes take longer.
void countPairsSpread(benchmark::State& state, CountPairs count, std::size_t spread,
                      std::size_t values)
{
    const std::vector<int> made = micro::uniformIntegers(values, spread * values, 0x5EED3001U);
    Integers sorted(made.begin(), made.end());
    std::sort(sorted.begin(), sorted.end());
    countPairsIn(state, count, support::detail::tallySorted(std::move(sorted)));
}

} // namespace

void micro::addIntegerBenchmarks()
{
    constexpr std::size_t million = 1'000'000;
    add("parse/typical/1000000", "plain",
        [](benchmark::State& s) { parseIntegers(s, plainParse, million); });
    add("parse/typical/1000000", "Input::integer",
        [](benchmark::State& s) { parseIntegers(s, ourParse, million); });

    for (const Spread spread : spreads) {
        for (const std::size_t count : {million, 10 * million}) {
            const std::string what =
                std::string("integer-sort/") + spread.name + "/" + std::to_string(count);
            const std::uint64_t range = spread.range;
            add(what, "plain",
                [=](benchmark::State& s) { sortIntegers(s, plainIntegerSort, range, count); });
            add(what, "sortIntegers",
                [=](benchmark::State& s) { sortIntegers(s, ourIntegerSort, range, count); });
        }
    }

    for (const std::size_t repeats : std::array<std::size_t, 8>{1, 4, 8, 16, 32, 64, 128, 1024}) {
        const std::string what = "tally/repeats-" + std::to_string(repeats) + "/1000000";
        add(what, "plain",
            [=](benchmark::State& s) { tallyIntegers(s, plainTally, repeats, million); });
        add(what, "tallySorted",
            [=](benchmark::State& s) { tallyIntegers(s, ourTally, repeats, million); });
        add(what, "runs", [=](benchmark::State& s) {
            tallyIntegers(s, tallyBy<support::detail::TallyPath::runs>, repeats, million);
        });
        add(what, "one-pass", [=](benchmark::State& s) {
            tallyIntegers(s, tallyBy<support::detail::TallyPath::onePass>, repeats, million);
        });
    }

    // Items are the steps of the fingers' walks at most: values times sums.
    add("pairs/distinct/1000000", "plain",
        [](benchmark::State& s) { countPairs(s, plainPairs, 1, million); });
    add("pairs/distinct/1000000", "any-repeats",
        [](benchmark::State& s) { countPairs(s, ourPairsAnyRepeats, 1, million); });
    add("pairs/distinct/1000000", "no-repeats",
        [](benchmark::State& s) { countPairs(s, ourPairsNoRepeats, 1, million); });
    add("pairs/repeats-8/1000000", "plain",
        [](benchmark::State& s) { countPairs(s, plainPairs, 8, million); });
    add("pairs/repeats-8/1000000", "any-repeats",
        [](benchmark::State& s) { countPairs(s, ourPairsAnyRepeats, 8, million); });
    for (const std::size_t spread : {3U, 8U, 16U, 32U, 64U}) {
        const std::string what = "pairs/spread-" + std::to_string(spread) + "/1000000";
        add(what, "plain",
            [=](benchmark::State& s) { countPairsSpread(s, plainPairs, spread, million); });
        add(what, "any-repeats",
            [=](benchmark::State& s) { countPairsSpread(s, ourPairsAnyRepeats, spread, million); });
        add(what, "planes",
            [=](benchmark::State& s) { countPairsSpread(s, ourPairsByPlanes, spread, million); });
    }
}
