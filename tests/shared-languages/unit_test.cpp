// The whole program on many small inputs, against the two ordered maps of
// the plain algorithm; CR LF input against the same input with LF; the
// starting values of the running maximum and minimum and the ties; and a
// large input from a pipe, whose size cannot be known. Each way the names
// can be kept is tested on its own in tests/support/latest_counts_test.cpp.

#include "shared-languages.cpp"

#include "support/in_memory.hpp"
#include "support/jobs/latest_counts.hpp"
#include "tests/support/count_and_name_lines.hpp"
#include "tests/support/descriptors.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The length from which names are kept in a table of their own: the names
// below stand on each side of it.
constexpr std::size_t longFrom = support::LatestCountsTuning::longFrom;

// An entry: its count and its name.
using Entry = testlines::Line;
using testlines::fillerOf;
using testlines::withDeciders;

// The input of `entries`, all in the first list, each line ending in `end`.
std::string inputOf(const std::vector<Entry>& entries, const std::string& end)
{
    std::string text = std::to_string(entries.size()) + " 0" + end;
    for (const Entry& entry : entries) {
        text += std::to_string(entry.count) + " " + entry.name + end;
    }
    return text;
}

// The answer kept the plain way: two maps updated entry by entry, then a
// walk in name order.
std::string answerWithMaps(const std::vector<Entry>& entries)
{
    std::map<std::string, int> languages;
    std::map<std::string, int> appearance;
    for (const Entry& entry : entries) {
        languages[entry.name] = entry.count;
        ++appearance[entry.name];
    }
    int max = 0;
    std::string maxname = "NINCS";
    int min = 100000;
    std::string minname = "NINCS";
    for (const auto& [lang, cnt] : languages) {
        if (appearance[lang] == 2 && max < cnt) {
            max = cnt;
            maxname = lang;
        }
        if (appearance[lang] == 2 && cnt < min) {
            min = cnt;
            minname = lang;
        }
    }
    return minname + "\n" + maxname;
}

// Names that tie on their first bytes, differ in case, hold spaces and a CR
// inside, or are empty; counts on both sides of 0 and of 100000.
TEST(SharedLanguages, AgreesWithTwoMapsOnManySmallLists)
{
    std::mt19937 random(2024);
    // And names on each side of the length from which they are kept in a
    // table, not in pieces.
    const std::vector<std::string> names = {"",
                                            "a",
                                            "ab",
                                            "b",
                                            "B",
                                            " a",
                                            "a\rb",
                                            "a b",
                                            std::string(longFrom - 1, 'a'),
                                            std::string(longFrom, 'a')};
    std::uniform_int_distribution<std::size_t> pickName(0, names.size() - 1);
    std::uniform_int_distribution<int> pickCount(-3, 100003);
    std::uniform_int_distribution<int> pickLength(0, 40);
    for (int round = 0; round < 2000; ++round) {
        std::vector<Entry> entries;
        const int length = pickLength(random);
        for (int i = 0; i < length; ++i) {
            entries.push_back({pickCount(random), names[pickName(random)]});
        }
        const support::Outcome outcome = support::runInMemory(run, inputOf(entries, "\n"));
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        ASSERT_EQ(outcome.output, answerWithMaps(entries)) << "in round " << round;
    }
}

TEST(SharedLanguages, ReadsCrLfLinesAsLfLines)
{
    const std::vector<Entry> entries = {{5, "Urdu"},  {7, "Urdu "}, {3, "Urdu"},
                                        {9, "Urdu "}, {4, ""},      {6, ""}};
    const support::Outcome lf = support::runInMemory(run, inputOf(entries, "\n"));
    const support::Outcome crlf = support::runInMemory(run, inputOf(entries, "\r\n"));
    EXPECT_EQ(lf.output, "Urdu\nUrdu ");
    EXPECT_EQ(crlf.output, lf.output);
}

// The running maximum starts at 0 and the running minimum at 100000, so a
// last count of 1 is the largest there is and one of 99999 the smallest,
// while 0 never becomes the largest and 100000 never the smallest; each name
// below is given twice, its second count the one that counts. A name before
// "NINCS" in byte order would win a tie with the starting name whatever the
// starting value, so each case is also run with a name after it.
TEST(SharedLanguages, TheStartingValuesOfTheRunningMaximumAndMinimum)
{
    struct Case {
        int cnt;
        bool isMin;
        bool isMax;
    };
    const std::vector<Case> cases = {
        {1, true, true},     {0, true, false},      {-1, true, false},
        {99999, true, true}, {100000, false, true}, {100001, false, true},
    };
    for (const std::string name : {"Latin", "Zulu", "latin"}) {
        for (const Case& c : cases) {
            const std::string input = inputOf({{7, name}, {c.cnt, name}}, "\n");
            SCOPED_TRACE(input);
            const support::Outcome outcome = support::runInMemory(run, input);
            EXPECT_EQ(outcome.refusal, std::nullopt);
            EXPECT_EQ(outcome.output,
                      (c.isMin ? name : "NINCS") + "\n" + (c.isMax ? name : "NINCS"));
        }
    }
}

// Names that tie on the largest and on the smallest count, given in
// either order: the first in byte-wise order wins, bytes compared as
// unsigned (0xC3 after 'z') and a name before the longer names it begins,
// also where one is kept in pieces and the other, long, in the table. The
// ties are at a count between the limits and at each limit's own side of
// it, 1 and 99999, where the tie-break must take a real name.
TEST(SharedLanguages, TiesGoToTheFirstNameInByteOrderWhicheverCameFirst)
{
    const std::string shortName(longFrom - 1, 'b');
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"z", "\xC3\xA9"},
        {"a", "ab"},
        {"", "a"},
        {"B", "a"},
        {shortName, shortName + "b"},
        {std::string(longFrom, 'a'), shortName}};
    for (const auto& [first, second] : pairs) {
        for (const bool swapped : {false, true}) {
            const std::string& early = swapped ? second : first;
            const std::string& late = swapped ? first : second;
            for (const int cnt : {9, 1, 99999}) {
                SCOPED_TRACE(early + " then " + late + ", both " + std::to_string(cnt));
                const std::vector<Entry> entries = {
                    {4, early}, {cnt, early}, {4, late}, {cnt, late}};
                const support::Outcome outcome = support::runInMemory(run, inputOf(entries, "\n"));
                EXPECT_EQ(outcome.refusal, std::nullopt);
                EXPECT_EQ(outcome.output, first + "\n" + first);
            }
        }
    }
}

// A name qualifies only when it occurs exactly twice, however often it
// occurs otherwise: once, twice, three times, and at and around 256 and
// 258 times, where a count kept in a byte without a ceiling would wrap
// round to 0 or 2.
TEST(SharedLanguages, ExactlyTwiceAmongNamesGivenManyTimes)
{
    // A short name, kept in pieces, and a long one, kept in the table.
    for (const std::string& name : {std::string("Hindi"), std::string(longFrom, 'H')}) {
        for (const int times : {1, 2, 3, 4, 255, 256, 257, 258, 259, 514}) {
            SCOPED_TRACE(std::to_string(times) + " times " + name);
            std::vector<Entry> entries = {{5, "Urdu"}, {6, "Urdu"}};
            for (int i = 0; i < times; ++i) {
                entries.push_back({1 + i % 7, name});
            }
            const support::Outcome outcome = support::runInMemory(run, inputOf(entries, "\n"));
            EXPECT_EQ(outcome.refusal, std::nullopt);
            EXPECT_EQ(outcome.output, times == 2 ? name + "\nUrdu" : "Urdu\nUrdu");
        }
    }
}

TEST(SharedLanguages, FromAPipeOfUnknownSize)
{
    const std::vector<Entry> entries = withDeciders(fillerOf(300'000, 5000, 9));
    const std::string input = inputOf(entries, "\n");
    const support::Outcome outcome = testfd::runFromPipe(run, input);
    ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
    EXPECT_EQ(outcome.output, "\n" + std::string(300, 'x'));
    EXPECT_EQ(outcome.output, answerWithMaps(entries));
}

} // namespace
