// Words packed one after another in memory, each as its length and its
// bytes, for lists of words written once and read back in order (the word
// pieces' records, animal-eaters' foods):
//
//     | length, 1 | bytes ... |                  length < 255
//     | 255 | length, 8 | bytes ... |            length >= 255
//
// A word of nine bytes takes ten, where a view of it would take sixteen
// and a copy of it more. Nothing is aligned, so any byte may start a word.
#pragma once

#include "support/words/detail/bytes.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace support::packed {

// The shortest word whose length takes a 255 and eight bytes more.
inline constexpr std::size_t longLength = 255;
static_assert(longLength <= 255, "a shorter word's length is one byte");
static_assert(sizeof(std::size_t) == sizeof(std::uint64_t), "a long length is 8 bytes");

// The bytes a word of `length` bytes takes packed.
constexpr std::size_t sizeFor(std::size_t length)
{
    return (length < longLength ? 1 : 1 + sizeof(std::size_t)) + length;
}

// Packs `word` at `to`, which has room for sizeFor(word.size()) bytes.
inline void put(char* to, std::string_view word)
{
    if (word.size() < longLength) {
        *to++ = static_cast<char>(word.size());
    } else {
        *to++ = static_cast<char>(longLength);
        detail::store(to, word.size());
        to += sizeof(std::size_t);
    }
    detail::copyWord(to, word);
}

// The word packed at `from`, valid as long as its bytes.
inline std::string_view wordAt(const char* from)
{
    const auto length = static_cast<unsigned char>(*from);
    if (length < longLength) {
        return {from + 1, length};
    }
    return {from + 1 + sizeof(std::size_t), detail::load64(from + 1)};
}

} // namespace support::packed
