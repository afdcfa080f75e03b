// The whole program against the plain algorithm, a map of each word's last
// position, from a file and from a pipe: the same words spaced out so that
// each way of the latest-first walk takes them, so that the program's own
// output pass shows on every input; the short words and the words of up to
// 16 bytes, each beside the limits of their table; the most words the one
// table takes and one more; repeats of recent words. Each way on its own is
// tested with the walk (tests/support/latest_first_test.cpp).

#include "recent-users.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include "support/in_memory.hpp"
#include "tests/support/descriptors.hpp"
#include "tests/support/latest_first_inputs.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using latest::inputOf;
using latest::randomWords;
using latest::wordsOf;
using support::LatestFirstWay;

// What the program writes for `words`: an empty line, then the lines.
std::string answerWithAMap(const std::vector<std::string>& words)
{
    return "\n" + latest::linesWithAMap(words);
}

// The way the walk takes for `input` from a file: by its words and the
// bytes after the count.
LatestFirstWay wayOf(const std::vector<std::string>& words, const std::string& input)
{
    return support::LatestFirstTuning{}.wayFor(static_cast<int>(words.size()),
                                               input.size() - input.find('\n'));
}

void expectTheAnswer(const std::vector<std::string>& words, const std::string& input,
                     const std::string& what)
{
    for (const bool pipe : {false, true}) {
        const support::Outcome outcome =
            pipe ? testfd::runFromPipe(run, input) : support::runInMemory(run, input);
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words)) << what << " " << pipe;
    }
}

TEST(RecentUsers, EveryWayThroughTheProgram)
{
    // The same words, with more and more space after each, from a file
    // take every way in turn, and from a pipe the one table: the output
    // is the same on each. The first word once, so that the walk reaches
    // it; a word early and again last; words that differ in case alone.
    const std::vector<std::vector<std::string>> inputs = {
        {"x", "y", "x", "z", "y"},
        {"first", "b", "c", "b", "Last", "last", "c"},
        wordsOf(3, 40, 300),
    };
    for (const std::vector<std::string>& words : inputs) {
        std::set<LatestFirstWay> taken;
        for (std::size_t gap = 1; gap <= 80; ++gap) {
            const std::string input = inputOf(words, std::string(gap, ' '));
            taken.insert(wayOf(words, input));
            expectTheAnswer(words, input, std::to_string(gap));
        }
        EXPECT_EQ(taken.size(), 4U) << words.size();
    }
}

TEST(RecentUsers, WiderWordsThroughTheProgram)
{
    // The program's own way for words of up to 16 bytes: few users, which
    // stay in the table; nearly every word new, which goes to the pieces
    // at the first check; each word twice in a row, half of them new, at
    // the second; and the longest words the table keeps, then one a byte
    // too long, which sends it and the words after it there.
    constexpr auto check =
        static_cast<std::size_t>(support::LatestFirstTuning{}.midChecks.back().at);
    std::vector<std::string> twice;
    for (const std::string& word : wordsOf(8, 4 * check, 4 * check)) {
        twice.insert(twice.end(), 2, word);
    }
    std::vector<std::vector<std::string>> inputs = {wordsOf(8, 1000, 3 * check),
                                                    wordsOf(8, 4 * check, 4 * check), twice,
                                                    wordsOf(7, 1000, 3000)};
    const std::vector<std::string> longest = wordsOf(16, 50, 100);
    inputs.back().insert(inputs.back().begin() + 1000, longest.begin(), longest.end());
    inputs.back().insert(inputs.back().begin() + 1500, std::string(17, 'z'));
    for (const std::vector<std::string>& words : inputs) {
        const std::string input = inputOf(words);
        ASSERT_EQ(wayOf(words, input), LatestFirstWay::midTable);
        expectTheAnswer(words, input, std::to_string(words.size()));
    }
}

TEST(RecentUsers, ShortWordsThroughTheProgram)
{
    // The program's own way for short words, with more distinct words than
    // its table holds and fewer.
    const std::size_t most = support::LatestFirstTuning{}.shortTableWordsAtMost;
    for (const std::size_t distinct : {std::size_t{1000}, most + 1}) {
        const std::vector<std::string> words = wordsOf(4, distinct, 2 * distinct + 10);
        const std::string input = inputOf(words);
        ASSERT_EQ(wayOf(words, input), LatestFirstWay::shortTable);
        expectTheAnswer(words, input, std::to_string(distinct));
    }
}

TEST(RecentUsers, OnEachSideOfTheTablesWords)
{
    // The whole program at the most words one table takes, and one more,
    // which the pieces take: a few thousand distinct words, long enough for
    // the table, repeated out of their order.
    constexpr support::LatestFirstTuning tuning;
    for (const int count : {tuning.tableWordsAtMost, tuning.tableWordsAtMost + 1}) {
        std::vector<std::string> words;
        words.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::string word(tuning.midWordBytes, 'v');
            word += std::to_string(static_cast<std::size_t>(i) * 7919 % 5003);
            words.push_back(word);
        }
        const std::string input = inputOf(words);
        EXPECT_EQ(wayOf(words, input), count <= tuning.tableWordsAtMost ? LatestFirstWay::oneTable
                                                                        : LatestFirstWay::pieces);
        const support::Outcome outcome = support::runInMemory(run, input);
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words)) << count;
    }
}

TEST(RecentUsers, RepeatsOfRecentWords)
{
    for (const std::size_t bytes : {std::size_t{5'000}, std::size_t{3'000'000}}) {
        const std::vector<std::string> words = randomWords(bytes, 7, true);
        const support::Outcome outcome = support::runInMemory(run, inputOf(words));
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words)) << bytes;
    }
}

} // namespace
