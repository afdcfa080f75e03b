// Packed words: each length on both sides of the one-byte length, packed
// back to back into a block of exactly their size (so that the sanitizer
// build sees any byte written or read past it), read back in order.

#include "support/words/packed.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using support::packed::longLength;

TEST(PackedWords, TheLengthTakesOneByteBelowTheLongLengthAndNineFromIt)
{
    EXPECT_EQ(support::packed::sizeFor(0), 1U);
    EXPECT_EQ(support::packed::sizeFor(longLength - 1), longLength);
    EXPECT_EQ(support::packed::sizeFor(longLength), 1 + 8 + longLength);
    EXPECT_EQ(support::packed::sizeFor(longLength + 1), 1 + 8 + longLength + 1);
}

TEST(PackedWords, WordsOfEveryKindOfLengthComeBackInOrder)
{
    std::vector<std::string> words;
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{16}, longLength - 1,
          longLength, longLength + 1, std::size_t{1000}}) {
        std::string word(length, 'a');
        for (std::size_t i = 0; i < length; ++i) {
            // Zero bytes and 0xFF bytes among the others: a length byte of
            // 255 must come from the length alone.
            word[i] = static_cast<char>((i * 37 + length) % 256);
        }
        words.push_back(word);
    }
    std::size_t total = 0;
    for (const std::string& word : words) {
        total += support::packed::sizeFor(word.size());
    }
    const auto block = std::make_unique<char[]>(total);
    char* to = block.get();
    for (const std::string& word : words) {
        support::packed::put(to, word);
        to += support::packed::sizeFor(word.size());
    }
    ASSERT_EQ(to, block.get() + total);

    const char* from = block.get();
    for (const std::string& word : words) {
        const std::string_view back = support::packed::wordAt(from);
        EXPECT_EQ(back, word) << "a word of " << word.size() << " bytes";
        from += support::packed::sizeFor(back.size());
    }
    EXPECT_EQ(from, block.get() + total);
}

} // namespace
