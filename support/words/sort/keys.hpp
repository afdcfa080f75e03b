// The word sort's keys: eight bytes of a word at a depth as one number
// whose order is the bytes' order (keyAt), and the length of the prefix two
// words share, found eight bytes at a time (sharedBytes), which lets the
// sort skip a prefix all its words share instead of keying every step of it.
//
//     word:   | b0 ... b(d-1) | bd bd+1 ... bd+7 | ...
//     key:    bd << 56 | bd+1 << 48 | ... | bd+7, zeros past the word's end
//
// A big-endian load (byte swap on this machine), as radix sorts of strings
// key their digits; the prefix by word-wise comparison with a trailing-zero
// count. Measured with the sort: bench/micro/words.cpp, sort/distinct.
#pragma once

#include "support/words/detail/bytes.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace support::detail {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "a key's bytes are laid out one way or the other");

// Bytes `depth` to `depth` + 7 of `word` as one number, the first byte most
// significant and zeros past the end, so that comparing two such numbers
// compares those bytes as std::string_view does (unsigned, byte by byte).
inline std::uint64_t keyAt(std::string_view word, std::size_t depth)
{
    std::uint64_t bytes = 0;
    if (depth < word.size()) {
        std::memcpy(&bytes, word.data() + depth, std::min<std::size_t>(8, word.size() - depth));
    }
    if constexpr (std::endian::native == std::endian::little) {
        bytes = __builtin_bswap64(bytes);
    }
    return bytes;
}

// How many bytes `a` and `b` have alike from their start, at most `most`
// (both are at least that long): eight bytes at a time, the first that
// differ found from the lowest byte of their difference, since a byte at a
// time costs a long shared prefix a branch for each byte.
inline std::size_t sharedBytes(const char* a, const char* b, std::size_t most)
{
    std::size_t at = 0;
    for (; at + 8 <= most; at += 8) {
        const std::uint64_t differ = load64(a + at) ^ load64(b + at);
        if (differ != 0) {
            const auto zeros = std::endian::native == std::endian::little
                                   ? std::countr_zero(differ)
                                   : std::countl_zero(differ);
            return at + static_cast<std::size_t>(zeros) / 8;
        }
    }
    while (at < most && a[at] == b[at]) {
        ++at;
    }
    return at;
}

} // namespace support::detail
