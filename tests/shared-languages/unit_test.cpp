// The whole program on many small inputs, against the two ordered maps of
// the plain algorithm; CR LF input against the same input with LF; and
// inputs on each side of the size from which the names are spread into
// pieces, and from a pipe, whose size cannot be known.

#include "shared-languages.cpp"

#include "support/in_memory.hpp"
#include "support/words/partition.hpp"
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

struct Entry {
    int cnt;
    std::string lang;
};

// The input of `entries`, all in the first list, each line ending in `end`.
std::string inputOf(const std::vector<Entry>& entries, const std::string& end)
{
    std::string text = std::to_string(entries.size()) + " 0" + end;
    for (const Entry& entry : entries) {
        text += std::to_string(entry.cnt) + " " + entry.lang + end;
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
        languages[entry.lang] = entry.cnt;
        ++appearance[entry.lang];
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
// below is given twice, its second count the one that counts.
TEST(SharedLanguages, TheStartingValuesOfTheRunningMaximumAndMinimum)
{
    struct Case {
        std::vector<Entry> entries;
        std::string output;
    };
    const std::vector<Case> cases = {
        {{{7, "Latin"}, {1, "Latin"}}, "Latin\nLatin"},
        {{{7, "Latin"}, {0, "Latin"}}, "Latin\nNINCS"},
        {{{7, "Latin"}, {-1, "Latin"}}, "Latin\nNINCS"},
        {{{7, "Latin"}, {99999, "Latin"}}, "Latin\nLatin"},
        {{{7, "Latin"}, {100000, "Latin"}}, "NINCS\nLatin"},
        {{{7, "Latin"}, {100001, "Latin"}}, "NINCS\nLatin"},
    };
    for (const Case& c : cases) {
        const std::string input = inputOf(c.entries, "\n");
        SCOPED_TRACE(input);
        const support::Outcome outcome = support::runInMemory(run, input);
        EXPECT_EQ(outcome.refusal, std::nullopt);
        EXPECT_EQ(outcome.output, c.output);
    }
}

// Names that tie on the largest and on the smallest count, given in
// either order: the first in byte-wise order wins, bytes compared as
// unsigned (0xC3 after 'z') and a name before the longer names it begins,
// also where one is kept in pieces and the other, long, in the table.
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
            SCOPED_TRACE(early + " then " + late);
            const std::vector<Entry> entries = {{4, early}, {9, early}, {4, late}, {9, late}};
            const support::Outcome outcome = support::runInMemory(run, inputOf(entries, "\n"));
            EXPECT_EQ(outcome.refusal, std::nullopt);
            EXPECT_EQ(outcome.output, first + "\n" + first);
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

// Names that decide the answer, among many that do not: each would win
// if one of its entries were lost or counted twice, or if its earlier count
// were kept, where its entries fall in different pieces or are taken in
// the front table and the pieces' tables alike. The smallest count goes to
// the empty name, the largest to a name of 300 bytes.
std::vector<Entry> withDeciders(const std::vector<Entry>& filler)
{
    const std::string longName(300, 'x');
    const std::vector<Entry> early = {
        {99999, ""},      {50, longName},  {10, "THRICE"}, {3, "FOURTIMES"},
        {5, "FOURTIMES"}, {99999, "ONCE"}, {1, "LATER"},   {20, "THRICE"},
    };
    const std::vector<Entry> late = {
        {2, "FOURTIMES"},  {99500, "THRICE"}, {7, ""},
        {99000, longName}, {60000, "LATER"},  {1, "FOURTIMES"},
    };
    std::vector<Entry> entries = early;
    entries.insert(entries.end(), filler.begin(), filler.end());
    entries.insert(entries.end(), late.begin(), late.end());
    return entries;
}

// Entries of `vocabulary` random names (1 to 20 bytes of a to d, and a few
// of 254 to 256 bytes, about the one-byte length's end) with counts that
// decide nothing, until their input has at least `bytes`.
std::vector<Entry> fillerOf(std::size_t bytes, std::size_t vocabulary, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickLength(1, 20);
    std::uniform_int_distribution<int> pickByte('a', 'd');
    std::vector<std::string> names;
    for (std::size_t name = 0; name < vocabulary; ++name) {
        std::string word;
        const std::size_t length = name % 100 == 0 ? 254 + name / 100 % 3 : pickLength(random);
        for (std::size_t at = 0; at < length; ++at) {
            word += static_cast<char>(pickByte(random));
        }
        names.push_back(word);
    }
    std::uniform_int_distribution<std::size_t> pickName(0, vocabulary - 1);
    std::uniform_int_distribution<int> pickCount(1000, 2000);
    std::vector<Entry> entries;
    for (std::size_t size = 0; size < bytes;) {
        entries.push_back({pickCount(random), names[pickName(random)]});
        size += 6 + entries.back().lang.size();
    }
    return entries;
}

// The names handed from the table to the pieces at its look after one
// batch, where its limits would keep them; and never handed.
constexpr TableLimits handOverAtOnce = {.firstLookAt = SIZE_MAX,
                                        .checkAt = support::WordIds::batch,
                                        .mostRecentQuarters = 4,
                                        .mostNewSixteenths = 0,
                                        .recentNames = 0,
                                        .namesAtMost = tableLimits.namesAtMost};
constexpr TableLimits neverHandOver = {.firstLookAt = SIZE_MAX,
                                       .checkAt = SIZE_MAX,
                                       .mostRecentQuarters = 4,
                                       .mostNewSixteenths = 16,
                                       .recentNames = 0,
                                       .namesAtMost = SIZE_MAX};

// The answer with the names in the table as `limits` say.
template <TableLimits limits>
void answerWith(support::Input& input, support::Output& output)
{
    answer(input, output, limits);
}

// The table's look after each batch: whether it hands its names to the
// pieces, on each side of each of its limits. At the second look its names
// are 10000 of the 16384 entries (61%), with 2000 of the 6384 repeats of
// recent names, unless a case says otherwise; at the first, 1000 of 4096.
TEST(SharedLanguages, TheTableHandsOverOnEachSideOfItsLimits)
{
    constexpr TableLimits limits = {.firstLookAt = 4096,
                                    .checkAt = 16384,
                                    .mostRecentQuarters = 3,
                                    .mostNewSixteenths = 15,
                                    .recentNames = 1024,
                                    .namesAtMost = 20000};
    struct Case {
        const char* what;
        std::size_t entries;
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
        {"all new, after the looks", 16640, 16640, 0, false},
        {"names at the most", 40000, 20000, 0, false},
        {"names past the most", 40000, 20001, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NumberedNames names;
        names.entries = c.entries;
        names.counts.resize(c.distinct);
        names.recentRepeats = c.recentRepeats;
        EXPECT_EQ(limits.outgrown(names), c.outgrown);
    }
}

// Which repeats count as recent: those of one of the latest recentNames
// names numbered, and no older one.
TEST(SharedLanguages, ARepeatIsRecentAmongTheLatestNamesNumbered)
{
    NumberedNames names;
    names.recentNames = 2;
    // Names 0, 1, 2, then a repeat of each: 2 and 1 are among the latest
    // two, 0 is not.
    const std::vector<support::WordId> numbered = {0, 1, 2, 2, 1, 0};
    names.waiting = {1, 2, 3, 4, 5, 6};
    names.take(numbered);
    EXPECT_EQ(names.entries, 6U);
    EXPECT_EQ(names.counts, (std::vector<int>{6, 5, 4}));
    EXPECT_EQ(names.recentRepeats, 2U);
}

// Names whose entries fall on both sides of the table's hand-over keep
// their tags: the answer is that of the two maps where the names go to the
// pieces after one batch, at the look after 2^14 entries (names drawn
// from 20000, mostly new) and at the first look, after 2^12 (50 names,
// whose repeats are all recent), when the table holds too many, and
// never.
TEST(SharedLanguages, NamesHandedToThePiecesKeepTheirCountsSoFar)
{
    struct Case {
        support::Program program;
        std::size_t vocabulary;
    };
    constexpr TableLimits newAtTheLook = {.firstLookAt = 1 << 12,
                                          .checkAt = 1 << 14,
                                          .mostRecentQuarters = 4,
                                          .mostNewSixteenths = 8,
                                          .recentNames = 0,
                                          .namesAtMost = tableLimits.namesAtMost};
    constexpr TableLimits recentAtTheFirstLook = {.firstLookAt = 1 << 12,
                                                  .checkAt = 1 << 14,
                                                  .mostRecentQuarters = 3,
                                                  .mostNewSixteenths = 16,
                                                  .recentNames = 1024,
                                                  .namesAtMost = tableLimits.namesAtMost};
    constexpr TableLimits tooMany = {.firstLookAt = SIZE_MAX,
                                     .checkAt = SIZE_MAX,
                                     .mostRecentQuarters = 4,
                                     .mostNewSixteenths = 16,
                                     .recentNames = 0,
                                     .namesAtMost = 5000};
    const std::vector<Case> cases = {
        {answerWith<handOverAtOnce>, 20000}, {answerWith<handOverAtOnce>, 50},
        {answerWith<newAtTheLook>, 20000},   {answerWith<recentAtTheFirstLook>, 50},
        {answerWith<tooMany>, 20000},        {answerWith<neverHandOver>, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vocabulary) + " names");
        const std::vector<Entry> entries =
            withDeciders(fillerOf(600'000, c.vocabulary, static_cast<unsigned>(c.vocabulary)));
        const support::Outcome outcome = support::runInMemory(c.program, inputOf(entries, "\n"));
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, "\n" + std::string(300, 'x'));
        EXPECT_EQ(outcome.output, answerWithMaps(entries));
    }
}

// One piece (the plain path), two and eight; names few enough that the
// front table takes in nearly every repeat, and too many for it; the names
// in the table as its limits say, and in the pieces from the start.
TEST(SharedLanguages, OnEachSideOfThePieceSize)
{
    constexpr std::size_t piece = Names::pieceBytes;
    struct Case {
        std::size_t bytes;
        unsigned bits;
    };
    const std::vector<Case> cases = {{piece - 2000, 0}, {piece + 100, 1}, {7 * piece + 100, 3}};
    for (const Case& c : cases) {
        for (const std::size_t vocabulary : {std::size_t{50}, std::size_t{20000}}) {
            SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(vocabulary) +
                         " names");
            const std::vector<Entry> entries =
                withDeciders(fillerOf(c.bytes, vocabulary, static_cast<unsigned>(c.bytes)));
            const std::string input = inputOf(entries, "\n");
            ASSERT_EQ(Names::pieceBitsFor(input.size()), c.bits) << input.size();
            for (const support::Program program : {run, answerWith<handOverAtOnce>}) {
                const support::Outcome outcome = support::runInMemory(program, input);
                ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
                EXPECT_EQ(outcome.output, "\n" + std::string(300, 'x'));
                EXPECT_EQ(outcome.output, answerWithMaps(entries));
            }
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
