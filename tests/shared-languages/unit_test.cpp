// tallyLanguages: each name once, in byte-wise order, with the count of its
// last entry and the number of entries that named it.

#include "shared-languages.cpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Tally = std::tuple<std::string, int, std::size_t>;

std::vector<Tally> tally(const std::vector<Entry>& entries)
{
    std::vector<Tally> result;
    for (const Language& language : tallyLanguages(entries)) {
        result.emplace_back(language.lang, language.cnt, language.appearance);
    }
    return result;
}

struct Case {
    std::vector<Entry> entries;
    std::vector<Tally> expected;
};

TEST(TallyLanguages, KeepsTheLastCountAndCountsTheEntries)
{
    const std::vector<Case> cases = {
        {{}, {}},
        {{{6, "Greek"}, {5, "Korean"}, {4, "Greek"}}, {{"Greek", 4, 2}, {"Korean", 5, 1}}},
        // the last of three entries counts, though the entries of other
        // names stand between them
        {{{1, "b"}, {9, "a"}, {2, "b"}, {8, "a"}, {3, "b"}}, {{"a", 8, 2}, {"b", 3, 3}}},
        // byte-wise order: upper case before lower, a prefix before its
        // extensions, the empty name first, bytes above 127 last
        {{{1, "\xc3\xa9"}, {2, "ab"}, {3, "a"}, {4, "B"}, {5, ""}, {6, " a"}},
         {{"", 5, 1}, {" a", 6, 1}, {"B", 4, 1}, {"a", 3, 1}, {"ab", 2, 1}, {"\xc3\xa9", 1, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tally(c.entries), c.expected) << "with " << c.entries.size() << " entries";
    }
}

// The same tally kept the plain way, in two maps updated entry by entry.
std::vector<Tally> tallyWithMaps(const std::vector<Entry>& entries)
{
    std::map<std::string, int> languages;
    std::map<std::string, std::size_t> appearance;
    for (const Entry& entry : entries) {
        languages[entry.lang] = entry.cnt;
        ++appearance[entry.lang];
    }
    std::vector<Tally> result;
    for (const auto& [lang, cnt] : languages) {
        result.emplace_back(lang, cnt, appearance.at(lang));
    }
    return result;
}

// Lists run to 40 entries of 7 names: past the 16 elements that a sort
// orders by insertion, so a sort that is not stable would mix up which entry
// of a name came last.
TEST(TallyLanguages, AgreesWithTwoMapsOnManySmallLists)
{
    std::mt19937 random(2024);
    const std::vector<std::string> names = {"", "a", "ab", "b", "B", " a", "a\r"};
    std::uniform_int_distribution<std::size_t> pickName(0, names.size() - 1);
    std::uniform_int_distribution<int> pickCount(-3, 100003);
    std::uniform_int_distribution<int> pickLength(0, 40);
    for (int round = 0; round < 2000; ++round) {
        std::vector<Entry> entries;
        const int length = pickLength(random);
        for (int i = 0; i < length; ++i) {
            entries.push_back({pickCount(random), names[pickName(random)]});
        }
        ASSERT_EQ(tally(entries), tallyWithMaps(entries)) << "in round " << round;
    }
}

} // namespace
