// The words in exactly one of two sets against std::set, every way of it
// (pieces in byte order, memory given back together, pieces on threads)
// turned on and off in turn, on one piece, on several and on a size not
// known, on the same words: random words, short ones that each piece sorts,
// words that crowd one range of leading bytes, and lines that cross the
// records' blocks.

#include "support/jobs/in_exactly_one.hpp"
#include "tests/support/two_lists.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testlists::Lists;

// `count` words of 1 to `longest` letters of "abcd" after `prefix`, each
// into one list or the other, so that many stand in both.
Lists randomLists(std::size_t count, std::size_t longest, const std::string& prefix, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickLength(1, longest);
    std::uniform_int_distribution<int> pickByte('a', 'd');
    std::bernoulli_distribution toFirst(0.5);
    Lists lists;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word = prefix;
        for (std::size_t length = pickLength(random); length > 0; --length) {
            word += static_cast<char>(pickByte(random));
        }
        (toFirst(random) ? lists.first : lists.second).push_back(word);
    }
    return lists;
}

std::string inExactlyOne(const Lists& lists, std::optional<std::size_t> bytes,
                         support::InExactlyOneWays ways)
{
    support::TwoWordSets stores(bytes, ways);
    support::TwoWordSets::Set store1 = stores.first();
    support::TwoWordSets::Set store2 = stores.second();
    for (const std::string& word : lists.first) {
        store1.insert(word);
    }
    for (const std::string& word : lists.second) {
        store2.insert(word);
    }
    std::string text;
    support::inExactlyOne(store1, store2, [&](const support::WordLines& out) {
        text = std::to_string(out.size()) + "\n";
        out.inByteOrder([&](std::string_view lines) { text += lines; });
    });
    return text;
}

std::vector<support::InExactlyOneWays> everyWay()
{
    std::vector<support::InExactlyOneWays> ways;
    for (unsigned bits = 0; bits < 8; ++bits) {
        ways.push_back({.piecesInByteOrder = (bits & 1U) != 0,
                        .memoryTogether = (bits & 2U) != 0,
                        .piecesOnThreads = (bits & 4U) != 0});
    }
    return ways;
}

std::string named(const support::InExactlyOneWays& ways)
{
    return std::string(ways.piecesInByteOrder ? "in byte order" : "by hash") +
           (ways.memoryTogether ? ", memory together" : ", memory by piece") +
           (ways.piecesOnThreads ? ", on threads" : ", here");
}

TEST(InExactlyOne, EveryWayGivesTheSetsWordsOnTheSameWords)
{
    using Partition = support::WordPartition;
    const std::size_t many = 3 * Partition::sampleRecords;
    struct Case {
        const char* what;
        Lists lists;
    };
    const std::string block(Partition::blockSize, 'q');
    const std::vector<Case> cases = {
        {"no words", {}},
        {"the worked example", {{"apple", "pear", "plum"}, {"plum", "fig"}}},
        {"the same words in both", {{"b", "a", "b"}, {"a", "a", "b"}}},
        {"letter case", {{"Apple", "apple"}, {"APPLE"}}},
        {"few words", randomLists(3000, 20, "", 1)},
        {"many words", randomLists(many, 20, "", 2)},
        {"short words, each piece sorted", randomLists(many, Partition::shortKeyed, "", 3)},
        {"one range of leading bytes", randomLists(many, 10, std::string(60, 'p'), 4)},
        {"lines across blocks",
         {{"a" + block, "b" + block, "c", "d" + block}, {"b" + block, "e" + block + block}}},
    };
    const std::array<std::optional<std::size_t>, 3> sizes = {
        std::optional<std::size_t>(1000), std::optional<std::size_t>(1U << 30U), std::nullopt};
    for (const auto& [what, lists] : cases) {
        const std::string expected = testlists::answerWithSets(lists);
        for (const support::InExactlyOneWays& ways : everyWay()) {
            for (const std::optional<std::size_t> bytes : sizes) {
                EXPECT_EQ(inExactlyOne(lists, bytes, ways), expected)
                    << what << ", " << named(ways) << ", " << bytes.value_or(0) << " bytes";
            }
        }
    }
}

TEST(InExactlyOne, OnlyOfTheTwoSetsOfOne)
{
    support::TwoWordSets stores(100);
    support::TwoWordSets others(100);
    const auto never = [](const support::WordLines& /*out*/) { FAIL() << "no lines"; };
    EXPECT_THROW(support::inExactlyOne(stores.first(), others.second(), never), std::logic_error);
    EXPECT_THROW(support::inExactlyOne(stores.first(), stores.first(), never), std::logic_error);
}

} // namespace
