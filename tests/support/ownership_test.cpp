// Who owns what: the reader and the writer are never copied (a copy would
// share the other's bytes), a word table moved from is empty and usable,
// and an ordered walk cannot be made over a table that is about to go.

#include "support/input.hpp"
#include "support/output.hpp"
#include "support/words/in_order.hpp"
#include "support/words/table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

static_assert(!std::is_copy_constructible_v<support::Input> &&
                  !std::is_copy_assignable_v<support::Input>,
              "a copied reader would point into the other's bytes");
static_assert(!std::is_copy_constructible_v<support::Output> &&
                  !std::is_copy_assignable_v<support::Output>,
              "a copied writer would write the same bytes twice");
static_assert(!std::is_copy_constructible_v<support::WordIds>,
              "a table's words are named by where they lie");

template <class Words>
concept Walkable = requires(Words&& words)
{
    support::inByteOrder(std::forward<Words>(words), support::WordIdList{});
};
static_assert(Walkable<const support::WordIds&> && Walkable<support::WordIds&>);
static_assert(!Walkable<support::WordIds> && !Walkable<const support::WordIds>,
              "a walk over a temporary table would outlive it");
static_assert(
    !std::is_constructible_v<support::WordsInOrder, support::WordStore, support::WordIdList>,
    "a walk over a temporary store would outlive it");

// Enough words to have begun several blocks, so that a moved-from table
// that kept its block counters would write into blocks it no longer has.
std::vector<std::string> someWords()
{
    std::vector<std::string> words;
    for (int i = 0; i < 5000; ++i) {
        words.push_back("word" + std::to_string(i));
    }
    return words;
}

TEST(WordIds, MovedFromIsEmptyAndUsable)
{
    const std::vector<std::string> words = someWords();
    for (const bool assign : {false, true}) {
        SCOPED_TRACE(assign ? "move-assigned" : "move-constructed");
        support::WordIds from;
        for (const std::string& word : words) {
            from.intern(word);
        }
        support::WordIds to;
        to.intern("a word of its own, replaced");
        if (assign) {
            to = std::move(from);
        } else {
            std::destroy_at(&to);
            std::construct_at(&to, std::move(from));
        }
        ASSERT_EQ(to.size(), words.size());
        EXPECT_EQ(to.intern(words[1234]), 1234U);
        EXPECT_EQ(to[4999], words[4999]);

        EXPECT_EQ(from.size(), 0U); // NOLINT(bugprone-use-after-move): the state checked
        for (std::size_t i = 0; i < words.size(); ++i) {
            ASSERT_EQ(from.intern(words[words.size() - 1 - i]), i);
        }
        EXPECT_EQ(from[0], words.back());
        EXPECT_EQ(from.intern(words.back()), 0U);
    }
}

} // namespace
