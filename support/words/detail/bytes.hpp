// Byte helpers for the word containers: unaligned loads and stores, and the
// copy and comparison of short words in a few overlapping loads.
//
// A word shorter than 16 bytes is handled as at most two loads of 8 (or 4)
// bytes, one from each end, which overlap when the word is shorter than
// twice the load:
//
//     a word of 11 bytes:  a b c d e f g h i j k
//     the first 8 bytes:   a b c d e f g h
//     the last 8 bytes:          d e f g h i j k
//
// That is a few instructions where memcpy or memcmp for a length they
// cannot know costs a call and a loop.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace support::detail {

inline std::uint64_t load64(const char* bytes)
{
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline std::uint32_t load32(const char* bytes)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <class Value>
void store(char* bytes, Value value)
{
    std::memcpy(bytes, &value, sizeof value);
}

// The longest word that two loads of 8 bytes hold whole.
inline constexpr std::size_t shortest16 = 16;

// A word of at most 16 bytes in two numbers: for a word of 4 bytes or
// more, four loads of 4 bytes, from its start, from 4 bytes on (or its
// last 4), from 8 bytes before its end (or its start) and from its last 4,
// which overlap as they must to cover every byte of it; for a shorter word
// its first, middle and last byte. With the length, they tell the word
// apart from every other of that length. The loads' places are picked
// without a branch on the length: words of mixed lengths made the branches
// between loads of 8 and of 4 bytes mispredicted about every other word.
struct Halves {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
};

inline Halves shortHalves(std::string_view word)
{
    const char* const bytes = word.data();
    const std::size_t size = word.size();
    if (size >= 4) {
        const std::size_t second = std::min<std::size_t>(4, size - 4);
        const std::size_t third = size >= 8 ? size - 8 : 0;
        return {load32(bytes) | (std::uint64_t{load32(bytes + second)} << 32U),
                load32(bytes + third) | (std::uint64_t{load32(bytes + size - 4)} << 32U)};
    }
    if (size > 0) {
        const auto byte = [&](std::size_t at) {
            return std::uint64_t{static_cast<unsigned char>(bytes[at])};
        };
        return {byte(0) | (byte(size / 2) << 8U) | (byte(size - 1) << 16U), 0};
    }
    return {};
}

// Copies `word` to `to`, writing no byte past to + word.size().
inline void copyWord(char* to, std::string_view word)
{
    const char* const from = word.data();
    const std::size_t size = word.size();
    if (size >= 16) {
        std::memcpy(to, from, size);
    } else if (size >= 8) {
        const std::uint64_t head = load64(from);
        const std::uint64_t tail = load64(from + size - 8);
        store(to, head);
        store(to + size - 8, tail);
    } else if (size >= 4) {
        const std::uint32_t head = load32(from);
        const std::uint32_t tail = load32(from + size - 4);
        store(to, head);
        store(to + size - 4, tail);
    } else if (size > 0) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}

// a == b, as std::string_view compares them.
inline bool sameWord(std::string_view a, std::string_view b)
{
    const std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    const char* const x = a.data();
    const char* const y = b.data();
    if (size >= 16) {
        return std::memcmp(x, y, size) == 0;
    }
    if (size >= 8) {
        return ((load64(x) ^ load64(y)) | (load64(x + size - 8) ^ load64(y + size - 8))) == 0;
    }
    if (size >= 4) {
        return ((load32(x) ^ load32(y)) | (load32(x + size - 4) ^ load32(y + size - 4))) == 0;
    }
    return size == 0 || (x[0] == y[0] && x[size / 2] == y[size / 2] && x[size - 1] == y[size - 1]);
}

} // namespace support::detail
