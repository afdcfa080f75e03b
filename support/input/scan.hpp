// The scans over the bytes read that find where tokens and lines end: the
// whitespace table, the whitespace of 64 bytes at once as a mask and the
// whole words it marks, the first whitespace byte after a word, and the
// first line feed. The reader (input.hpp) holds the bytes; these only look.
//
//     bytes:   "ab  cde\tf..."        (64 of them from `at`)
//     spaces:  0011000100...          bit i set where byte i is whitespace
//     starts:  1000100010...          wordMarks: where each whole word starts
//     ends:    0010000100...          and the whitespace byte just after it
//
//     scan                  how                                   where it pays
//     whitespace of 64      SSE2, 16 bytes a compare (x86-64);    words of every length
//                           portable SWAR, 8 bytes a register
//     a word's end          SWAR "has less than" over 8 bytes     words past a block
//     a line feed           16 bytes tested at once, then memchr  short lines
//
// Measured: bench/micro/reading.cpp (words/*, lines/*).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace support {

// The bytes that separate tokens, as `>>` skips them: space, tab, line feed,
// vertical tab, form feed and carriage return. A table, so that the scan over
// a word costs one load and one test per byte.
inline constexpr std::array<bool, 256> spaceTable = [] {
    std::array<bool, 256> table{};
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

constexpr bool isSpace(char c)
{
    return spaceTable[static_cast<unsigned char>(c)];
}

namespace detail {

// The whitespace among 64 bytes from `at`, one bit each (bit i for at[i]),
// found a block of bytes at a time. The bytes are classified exactly, so a
// control byte, which belongs to a word, costs no more than a letter.
//
// The portable kind: eight bytes in a 64-bit integer at a time (SWAR, SIMD
// within a register).
struct SwarLanes {
    static std::uint64_t spaces(const char* at)
    {
        std::uint64_t mask = 0;
        for (std::size_t block = 0; block < 8; ++block) {
            mask |= spacesOfEight(at + 8 * block) << (8 * block);
        }
        return mask;
    }

    // The eight bytes from `at`, bit i for at[i].
    static std::uint64_t spacesOfEight(const char* at)
    {
        std::uint64_t bytes = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&bytes, at, sizeof bytes);
        } else {
            for (std::size_t i = 0; i < 8; ++i) {
                bytes |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
            }
        }
        // With each byte's top bit cleared, no addition below carries into
        // the next byte, so every byte's answer is its own, in its top bit.
        constexpr std::uint64_t seven = 0x7F7F'7F7F'7F7F'7F7FU;
        const std::uint64_t lowBits = bytes & seven;
        // Set where the low seven bits are not those of ' '.
        const std::uint64_t notBlank = (lowBits ^ 0x2020'2020'2020'2020U) + seven;
        // Set where the low seven bits are at least '\t', and where they are
        // above '\r'.
        const std::uint64_t fromTab = lowBits + 0x7777'7777'7777'7777U;
        const std::uint64_t aboveReturn = lowBits + 0x7272'7272'7272'7272U;
        // A byte with its top bit set is never whitespace.
        const std::uint64_t flags =
            (~notBlank | (fromTab & ~aboveReturn)) & ~bytes & 0x8080'8080'8080'8080U;
        // Byte i's flag, moved to bit 8i, lands in bit 56 + i of the product,
        // and no two flags add up in the same bit.
        return ((flags >> 7U) * 0x0102'0408'1020'4080U) >> 56U;
    }
};

#if defined(__SSE2__)
// Sixteen bytes in an SSE2 register at a time (every x86-64 has SSE2).
struct Sse2Lanes {
    static std::uint64_t spaces(const char* at)
    {
        std::uint64_t mask = 0;
        for (std::size_t block = 0; block < 4; ++block) {
            mask |= spacesOfSixteen(at + 16 * block) << (16 * block);
        }
        return mask;
    }

    static std::uint64_t spacesOfSixteen(const char* at)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // '\t' to '\r' are the bytes at most 4 above '\t', counted without
        // a sign, so that the bytes below '\t' come out far above.
        const __m128i fromTab = _mm_sub_epi8(bytes, _mm_set1_epi8('\t'));
        const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab);
        const __m128i blanks = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(controls, blanks)));
    }
};
using FastLanes = Sse2Lanes;
#else
using FastLanes = SwarLanes;
#endif

// The whole words among 64 bytes of whitespace mask `spaces` (bit i for
// byte i), the first byte being the start of a word or whitespace: a bit in
// `starts` for each word's first byte, and in `ends` for the whitespace
// byte just after it, in pairs. A word that runs past the 64 bytes is in
// neither.
struct WordMarks {
    std::uint64_t starts = 0;
    std::uint64_t ends = 0;
};

constexpr WordMarks wordMarks(std::uint64_t spaces)
{
    const std::uint64_t inWords = ~spaces;
    const std::uint64_t starts = inWords & ~(inWords << 1U);
    const std::uint64_t ends = spaces & (inWords << 1U);
    // A start after the last end is of a word that runs past the block.
    return {starts & (ends == 0 ? 0 : std::bit_floor(ends) - 1), ends};
}

// The first line feed in [at, end), or nullptr. A short line is found
// without a call: its first 16 bytes are tested at once (SSE2), since
// memchr's call costs more than such a line (shared-languages, whose names
// are the rest of each line; bench/micro/reading.cpp: lines/*); memchr
// takes the rest, so that a long line pays one test more than it alone.
inline const char* lineFeed(const char* at, const char* const end)
{
#if defined(__SSE2__)
    if (end - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const auto feeds = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
        if (feeds != 0) {
            return at + std::countr_zero(feeds);
        }
        at += 16;
    }
#endif
    if (at == end) {
        return nullptr; // memchr must not be handed a null pointer
    }
    return static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
}

// The first whitespace byte in [at, end), or end. Eight bytes are tested
// at a time (SWAR "has less than"): one subtraction flags the bytes below
// '!', among which all whitespace is, so a short word costs one test
// instead of one per byte, and the loop's exit is rarely mispredicted.
inline const char* tokenEnd(const char* at, const char* const end)
{
    if constexpr (std::endian::native == std::endian::little) {
        while (end - at >= 8) {
            std::uint64_t bytes = 0;
            std::memcpy(&bytes, at, sizeof bytes);
            // A borrow only spoils the bytes after the first flagged one,
            // so the lowest flag is exact.
            const std::uint64_t low =
                (bytes - 0x2121'2121'2121'2121U) & ~bytes & 0x8080'8080'8080'8080U;
            if (low == 0) {
                at += 8;
                continue;
            }
            at += std::countr_zero(low) / 8;
            if (isSpace(*at)) {
                return at;
            }
            ++at; // a control byte, which belongs to the word
        }
    }
    while (at != end && !isSpace(*at)) {
        ++at;
    }
    return at;
}

} // namespace detail

// The six whitespace bytes and no other; a word's bytes around one whitespace
// byte are marked as two words, and a word running past the block not at all.
static_assert(isSpace(' ') && isSpace('\t') && isSpace('\n') && isSpace('\v') && isSpace('\f') &&
              isSpace('\r') && !isSpace('\0') && !isSpace('\x1c') && !isSpace('\x7f') &&
              !isSpace('\xa0'));
// Bytes 0-1 and 3 are a word's (bit i for byte i):
static_assert(detail::wordMarks(~std::uint64_t{0b1011}).starts == 0b0'1001 &&
              detail::wordMarks(~std::uint64_t{0b1011}).ends == 0b1'0100);
static_assert(detail::wordMarks(0).starts == 0, "a block that is one word holds no whole word");

} // namespace support
