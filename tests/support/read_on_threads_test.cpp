// Words added to partitions on threads, each at its position: the same
// words and positions on no helper, one and several, in stretches shorter
// than a word and longer than the input; the count on each side of the
// words already read (none left to add, one) and of the input's end (the
// word after the nth left to the reader, the words ending one short: the
// one-by-one reader's refusal).

#include "support/words/read_on_threads.hpp"

#include "support/failure.hpp"
#include "support/input.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A partition that keeps every word with its tag, in any order.
struct Kept {
    using Tag = std::uint32_t;
    std::vector<std::pair<std::string, Tag>> words;

    void add(std::string_view word, Tag tag)
    {
        words.emplace_back(word, tag);
    }
    void absorb(Kept&& other)
    {
        words.insert(words.end(), other.words.begin(), other.words.end());
    }
};

// The words of `text` from the `from`th to the nth with their positions,
// those before `from` read first as a caller would, and the word the reader
// gives next (empty at the end).
struct Added {
    std::vector<std::pair<std::string, Kept::Tag>> words;
    std::string next;
};

Added addedFrom(std::string_view text, int from, int n, support::ReadingOnThreads reading)
{
    support::Input input(text);
    for (int i = 0; i < from; ++i) {
        input.word("word", i + 1);
    }
    Kept kept;
    support::addWordsOnThreads(input, kept, from, n, reading, [] { return Kept{}; });
    std::sort(kept.words.begin(), kept.words.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    return {.words = kept.words, .next = std::string(input.wordOrEmpty())};
}

TEST(AddWordsOnThreads, EachWordAtItsPosition)
{
    std::vector<std::string> words;
    std::string text;
    for (int i = 0; i < 500; ++i) {
        words.push_back(std::to_string(i * 7919 % 1000));
        text += words.back();
        text += i % 3 == 0 ? '\n' : ' ';
    }
    const int all = static_cast<int>(words.size());
    for (const int from : {0, 1, all / 2, all - 1, all}) {
        for (const int n : {from, from + 1, all / 2 + 1, all - 1, all}) {
            if (n < from || n > all) {
                continue;
            }
            Added expected;
            for (int i = from; i < n; ++i) {
                expected.words.emplace_back(words[static_cast<std::size_t>(i)],
                                            static_cast<Kept::Tag>(i));
            }
            expected.next = n < all ? words[static_cast<std::size_t>(n)] : "";
            for (const unsigned helpers : {0U, 1U, 3U}) {
                for (const std::size_t stretch : {std::size_t{1}, std::size_t{64}, text.size()}) {
                    const Added added =
                        addedFrom(text, from, n, {.helpers = helpers, .stretchBytes = stretch});
                    SCOPED_TRACE(testing::Message()
                                 << from << ".." << n << " on " << helpers << " by " << stretch);
                    EXPECT_EQ(added.words, expected.words);
                    EXPECT_EQ(added.next, expected.next);
                }
            }
        }
    }
}

TEST(AddWordsOnThreads, WordsEndingOneShortRefusedAsOneByOne)
{
    const std::string text = "one two three four five six seven";
    const auto refusal = [&](unsigned helpers) -> std::optional<std::string> {
        try {
            addedFrom(text, 2, 8, {.helpers = helpers, .stretchBytes = 5});
        } catch (const support::BadInput& problem) {
            return problem.what();
        }
        return std::nullopt;
    };
    const std::optional<std::string> plain = refusal(0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(refusal(1), plain);
    EXPECT_EQ(refusal(3), plain);
    EXPECT_EQ(addedFrom(text, 2, 7, {.helpers = 3, .stretchBytes = 5}).words.size(), 5U);
}

} // namespace
