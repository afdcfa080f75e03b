// LatestCounts: each way it can take (forced by LatestCountsWay) against two
// ordered maps kept the plain way, on small lists, on names given many
// times, on inputs on each side of the piece size and of the table's
// hand-over, and from a pipe; the table's looks on each side of each of
// their limits; and refusals that name their line in every way.

#include "support/jobs/latest_counts.hpp"

#include "support/failure.hpp"
#include "support/in_memory.hpp"
#include "tests/support/count_and_name_lines.hpp"
#include "tests/support/descriptors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using support::LatestCountsTuning;
using support::LatestCountsWay;

using testlines::fillerOf;
using testlines::Line;
using testlines::withDeciders;

// The input of `lines`: their number, then each line ending in `end`.
std::string inputOf(const std::vector<Line>& lines, const std::string& end = "\n")
{
    std::string text = std::to_string(lines.size()) + end;
    for (const Line& line : lines) {
        text += std::to_string(line.count) + " " + line.name + end;
    }
    return text;
}

// One line in the listing of the names: count, times, then the name.
std::string listed(const std::string& name, int count, int times)
{
    return std::to_string(count) + " " + std::to_string(times) + " " + name + "\n";
}

// The listing kept the plain way: two maps updated line by line, then a
// walk in name order, the lines counted up to three.
std::string listingWithMaps(const std::vector<Line>& lines)
{
    std::map<std::string, int> latest;
    std::map<std::string, int> times;
    for (const Line& line : lines) {
        latest[line.name] = line.count;
        ++times[line.name];
    }
    std::string listing;
    for (const auto& [name, count] : latest) {
        listing += listed(name, count, std::min(times[name], 3));
    }
    return listing;
}

// The rest of a line without its first character, as shared-languages
// takes its names; an empty rest is refused.
std::string_view nameOf(std::string_view rest, std::int64_t line)
{
    if (rest.empty()) {
        support::refuse("line " + std::to_string(line) + ": no name");
    }
    return rest.substr(1);
}

// The names as LatestCounts hands them on, taking `way`, listed in name
// order; a name handed on twice is listed twice.
template <LatestCountsWay way>
void listing(support::Input& input, support::Output& output)
{
    const int lines = input.integer("the number of lines");
    support::LatestCounts names(way);
    names.read(input, lines, "the count of line", nameOf);
    std::multimap<std::string, std::pair<int, int>> handed;
    names.take([&](std::string_view name, int count, int times) {
        handed.emplace(std::string(name), std::pair(count, times));
    });
    for (const auto& [name, tag] : handed) {
        output << listed(name, tag.first, tag.second);
    }
}

struct Way {
    const char* name;
    support::Program program;
};

constexpr std::array ways = {
    Way{"chosen", listing<LatestCountsWay::chosen>},
    Way{"table only", listing<LatestCountsWay::tableOnly>},
    Way{"pieces at once", listing<LatestCountsWay::piecesAtOnce>},
    Way{"hand-over at the first batch", listing<LatestCountsWay::handOverAtFirstBatch>},
    Way{"hand-over at the first look", listing<LatestCountsWay::handOverAtFirstLook>},
    Way{"hand-over at the second look", listing<LatestCountsWay::handOverAtSecondLook>},
};

// `lines` in every way, against the two maps.
void expectEveryWayAgrees(const std::vector<Line>& lines)
{
    const std::string input = inputOf(lines);
    const std::string expected = listingWithMaps(lines);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const support::Outcome outcome = support::runInMemory(way.program, input);
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        ASSERT_EQ(outcome.output, expected);
    }
}

// Names that tie on their first bytes, differ in case, hold spaces and a CR
// inside, or are empty, and names on each side of the length from which
// they are kept in a table of their own.
TEST(LatestCounts, EveryWayAgreesWithTwoMapsOnManySmallLists)
{
    std::mt19937 random(2024);
    const std::vector<std::string> names = {"",
                                            "a",
                                            "ab",
                                            "b",
                                            "B",
                                            " a",
                                            "a\rb",
                                            "a b",
                                            std::string(LatestCountsTuning::longFrom - 1, 'a'),
                                            std::string(LatestCountsTuning::longFrom, 'a')};
    std::uniform_int_distribution<std::size_t> pickName(0, names.size() - 1);
    std::uniform_int_distribution<int> pickCount(-3, 100003);
    std::uniform_int_distribution<int> pickLength(0, 40);
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Line> lines;
        const int length = pickLength(random);
        for (int i = 0; i < length; ++i) {
            lines.push_back({pickCount(random), names[pickName(random)]});
        }
        expectEveryWayAgrees(lines);
    }
}

// The lines of a name are counted up to three and stay there: at and
// around 256 and 258 times, a count kept in a byte without a ceiling would
// wrap round to 0 or 2.
TEST(LatestCounts, TimesCountUpToThreeAndStay)
{
    for (const std::string& name :
         {std::string("Hindi"), std::string(LatestCountsTuning::longFrom, 'H')}) {
        for (const int times : {1, 2, 3, 4, 255, 256, 257, 258, 259, 514}) {
            SCOPED_TRACE(std::to_string(times) + " times " + name);
            std::vector<Line> lines = {{5, "Urdu"}, {6, "Urdu"}};
            for (int i = 0; i < times; ++i) {
                lines.push_back({1 + i % 7, name});
            }
            expectEveryWayAgrees(lines);
        }
    }
}

// The table's look after each batch: whether it hands its names to the
// pieces, on each side of each of its limits. At the second look (2^14
// lines) its names are 10000, with 2000 of the 6384 repeats of recent
// names, unless a case says otherwise; at the first (2^12), 1000.
TEST(LatestCounts, TheTableHandsOverOnEachSideOfItsLimits)
{
    struct Case {
        const char* what;
        std::size_t lines;
        std::size_t distinct;
        std::size_t recentRepeats;
        bool outgrown;
    };
    const std::vector<Case> cases = {
        {"a typical look", 16384, 10000, 2000, false},
        {"new names fifteen in sixteen", 16384, 15360, 0, false},
        {"new names one more", 16384, 15361, 0, true},
        {"recent repeats three in four", 16384, 10000, 4788, false},
        {"recent repeats one more", 16384, 10000, 4789, true},
        {"one name, every repeat recent", 16384, 1, 16383, true},
        {"first look, recent repeats three in four", 4096, 1000, 2322, false},
        {"first look, recent repeats one more", 4096, 1000, 2323, true},
        {"first look, all new", 4096, 4096, 0, false},
        {"all new, between the looks", 8192, 8192, 0, false},
        {"every repeat recent, between the looks", 8192, 1, 8191, false},
        {"all new, after the looks", 16640, 16640, 0, false},
        {"names at the most", 400000, 196608, 0, false},
        {"names past the most", 400000, 196609, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LatestCountsTuning::outgrown(c.lines, c.distinct, c.recentRepeats), c.outgrown);
    }
}

// Which repeats count as recent: those of one of the latest recentNames
// names numbered, and no older one; and each name's count is its latest.
TEST(LatestCounts, ARepeatIsRecentAmongTheLatestNamesNumbered)
{
    support::detail::NumberedNames names;
    names.recentNames = 2;
    // Names 0, 1, 2, then a repeat of each: 2 and 1 are among the latest
    // two, 0 is not.
    const std::vector<support::WordId> numbered = {0, 1, 2, 2, 1, 0};
    names.waiting = {1, 2, 3, 4, 5, 6};
    names.take(numbered);
    EXPECT_EQ(names.lines, 6U);
    EXPECT_EQ(names.recentRepeats, 2U);
    EXPECT_EQ(names.counts, (std::vector<int>{6, 5, 4}));
    EXPECT_EQ(names.times, (std::vector<std::uint8_t>{2, 2, 2}));
}

// Names whose lines fall on both sides of the table's hand-over keep their
// tags, wherever it comes: names drawn from 20000, mostly new at the looks,
// and from 50, whose repeats are all recent.
TEST(LatestCounts, NamesHandedToThePiecesKeepTheirTagsSoFar)
{
    for (const std::size_t vocabulary : {std::size_t{20000}, std::size_t{50}}) {
        SCOPED_TRACE(std::to_string(vocabulary) + " names");
        expectEveryWayAgrees(
            withDeciders(fillerOf(600'000, vocabulary, static_cast<unsigned>(vocabulary))));
    }
}

// The chosen way past its most names: the table keeps its names at the
// second look (2^14 lines of 5000 names drawn at random, few of them
// repeats of recent ones), is made for its most, then outgrows them.
TEST(LatestCounts, TheTableOutgrowsItsMostNames)
{
    std::vector<Line> lines = fillerOf(16384 * 9, 5000, 7);
    lines.resize(LatestCountsTuning::checkAt);
    for (std::size_t name = 0; name < LatestCountsTuning::namesAtMost + 1000; ++name) {
        lines.push_back({static_cast<int>(name % 90000), "new" + std::to_string(name)});
    }
    lines = withDeciders(lines);
    const support::Outcome outcome =
        support::runInMemory(listing<LatestCountsWay::chosen>, inputOf(lines));
    ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
    EXPECT_EQ(outcome.output, listingWithMaps(lines));
}

// One piece (the plain path), two and eight; names few enough that the
// front table takes in nearly every repeat, and too many for it.
TEST(LatestCounts, OnEachSideOfThePieceSize)
{
    using Pieces = support::BasicWordPartition<support::WordHash, support::LatestCountTags>;
    constexpr std::size_t piece = Pieces::pieceBytes;
    struct Case {
        std::size_t bytes;
        unsigned bits;
    };
    const std::vector<Case> cases = {{piece - 2000, 0}, {piece + 100, 1}, {7 * piece + 100, 3}};
    for (const Case& c : cases) {
        for (const std::size_t vocabulary : {std::size_t{50}, std::size_t{20000}}) {
            SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(vocabulary) +
                         " names");
            const std::vector<Line> lines =
                withDeciders(fillerOf(c.bytes, vocabulary, static_cast<unsigned>(c.bytes)));
            ASSERT_EQ(Pieces::pieceBitsFor(inputOf(lines).size()), c.bits);
            expectEveryWayAgrees(lines);
        }
    }
}

TEST(LatestCounts, FromAPipeOfUnknownSize)
{
    const std::vector<Line> lines = withDeciders(fillerOf(300'000, 5000, 9));
    const std::string input = inputOf(lines);
    const std::string expected = listingWithMaps(lines);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const support::Outcome outcome = testfd::runFromPipe(way.program, input);
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, expected);
    }
}

// A refusal names its line, whichever way the line went: one in the first
// chunk, one past the looks, and a long name's.
TEST(LatestCounts, RefusalsNameTheirLineInEveryWay)
{
    const std::vector<Line> filler = fillerOf(600'000, 5000, 11);
    struct Case {
        std::string bad;
        std::string message;
    };
    for (const std::size_t line : {std::size_t{3}, std::size_t{20000}}) {
        ASSERT_LT(line, filler.size());
        std::string good;
        for (std::size_t before = 0; before + 1 < line; ++before) {
            good += std::to_string(filler[before].count) + " " + filler[before].name + "\n";
        }
        const std::string at = std::to_string(line);
        const std::vector<Case> cases = {
            {"5\n", "line " + at + ": no name"},
            {"five Urdu\n", "the count of line " + at + ": 'five' is not an integer"},
            {"5 " + std::string(300, 'x') + "\n7\n",
             "line " + std::to_string(line + 1) + ": no name"},
        };
        for (const Case& c : cases) {
            const std::string input = std::to_string(line + 1) + "\n" + good + c.bad;
            for (const Way& way : ways) {
                SCOPED_TRACE(std::string(way.name) + ", " + c.message);
                const support::Outcome outcome = support::runInMemory(way.program, input);
                ASSERT_TRUE(outcome.refusal);
                EXPECT_EQ(*outcome.refusal, c.message);
            }
        }
    }
}

} // namespace
