// The rules of a strict integer and the pieces its reading is made of: an
// optional sign, then decimal digits, at most ten after any leading zeros,
// of a value within the signed 32-bit range; the digits of eight bytes at
// once; the refusal that quotes a token's first bytes, kept while the
// token itself is let go as it is read, and that of an item the input
// ended before (input.hpp and integer_token.hpp read; this decides).
//
//     "+0000000000000002147483647"   sign | leading zeros (not counted) |
//                                           ten significant digits at most
//
//     refused as            when
//     not an integer        a byte that is no digit (after the sign), or no
//                           digit at all; also a token too large whose shown
//                           bytes hold one
//     outside the range     an eleventh significant digit, or at its end a
//                           value past 2147483647 (2147483648 when negative)
//
// leadingDigits takes eight digits with three multiplications and no
// branch on each byte (SWAR); against std::from_chars: bench/micro, parse.
#pragma once

#include "support/failure.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace support {

// What a value that is due is called in a message: `what`, then `number`
// when it is not 0, then `tail` ("word 3 of the first list"). Built only
// when a message is, so that reading a million values builds none.
inline std::string itemName(std::string_view what, std::int64_t number, std::string_view tail)
{
    std::string name(what);
    if (number != 0) {
        name += ' ';
        name += std::to_string(number);
    }
    name += tail;
    return name;
}

namespace detail {

// The refusal of an item that the input ended before. Out of line, so that
// a reader's call, with only its common path left beside it, is inlined into
// a program's loop over its words.
[[noreturn, gnu::noinline]] inline void endedBefore(std::string_view what, std::int64_t number,
                                                    std::string_view tail)
{
    throw BadInput("input ended before " + itemName(what, number, tail));
}

// As in 2147483647: an integer has at most this many digits after its
// leading zeros.
inline constexpr std::size_t mostDigits = 10;

// The largest magnitude of a 32-bit integer of either sign.
constexpr std::int64_t largestMagnitude(bool negative)
{
    return std::int64_t{std::numeric_limits<int>::max()} + (negative ? 1 : 0);
}

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal digits at the start of eight bytes, the first byte lowest in
// `bytes`: how many there are before the first byte that is no digit, and
// their value.
struct Digits {
    std::size_t length = 0;
    std::uint64_t value = 0;
};

// Always inlined: left to the compiler, the call stayed out of line in the
// loops that read integers, which then ran about 6 instructions more per
// integer (callgrind, bench/gen.cpp's lesson-grid equal at 10^6).
[[gnu::always_inline]] constexpr Digits leadingDigits(std::uint64_t bytes)
{
    // Each digit becomes its value, 0 to 9, in its own byte; in any other
    // byte the test sets the top bit. A carry from a byte that is not a
    // digit only spoils the bytes after it.
    const std::uint64_t values = bytes ^ 0x3030'3030'3030'3030U;
    const std::uint64_t notDigits =
        ((values + 0x7676'7676'7676'7676U) | values) & 0x8080'8080'8080'8080U;
    const auto length =
        notDigits == 0 ? std::size_t{8} : static_cast<std::size_t>(std::countr_zero(notDigits) / 8);
    if (length == 0) {
        return {};
    }
    // The digits moved to the top bytes, first digit first, after zeros;
    // then pairs, fours and eights of digits are joined into numbers.
    std::uint64_t number = values << (64 - 8 * length);
    number = ((number & 0x0F0F'0F0F'0F0F'0F0FU) * (10 * 256 + 1)) >> 8U;
    number = ((number & 0x00FF'00FF'00FF'00FFU) * (100 * 65536 + 1)) >> 16U;
    number = ((number & 0x0000'FFFF'0000'FFFFU) * (10000 * 4294967296U + 1)) >> 32U;
    return {length, number};
}

// Eight bytes of text as leadingDigits takes them, the first lowest.
constexpr std::uint64_t lowFirst(std::string_view eight)
{
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < 8 && i < eight.size(); ++i) {
        bytes |= std::uint64_t{static_cast<unsigned char>(eight[i])} << (8 * i);
    }
    return bytes;
}

// The first bytes of a token whose bytes are let go as it is read: as
// many as a message shows, and one more, so that it knows to cut them.
class TokenStart {
  public:
    void add(char c)
    {
        if (size_ < bytes_.size()) {
            bytes_[size_] = c;
            ++size_;
        }
    }

    [[nodiscard]] bool full() const
    {
        return size_ == bytes_.size();
    }

    [[nodiscard]] std::string_view bytes() const
    {
        return {bytes_.data(), size_};
    }

  private:
    std::array<char, quotedBytes + 1> bytes_{};
    std::size_t size_ = 0;
};

enum class IntegerFault { notAnInteger, outOfRange };

// Refuses the integer token whose first bytes `start` holds, due as the
// item `name`.
[[noreturn]] inline void refuseToken(const std::string& name, const TokenStart& start,
                                     IntegerFault fault)
{
    throw BadInput(name + ": " + quoted(start.bytes()) +
                   (fault == IntegerFault::notAnInteger ? " is not an integer"
                                                        : " is outside the signed 32-bit range"));
}

static_assert(mostDigits == std::numeric_limits<int>::digits10 + 1);
static_assert(largestMagnitude(false) == 2147483647 && largestMagnitude(true) == 2147483648);
static_assert(leadingDigits(lowFirst("12345678")).length == 8 &&
              leadingDigits(lowFirst("12345678")).value == 12345678);
static_assert(leadingDigits(lowFirst("90 12345")).length == 2 &&
              leadingDigits(lowFirst("90 12345")).value == 90);
static_assert(leadingDigits(lowFirst("/:000000")).length == 0,
              "'/' and ':' are next to the digits");

} // namespace detail
} // namespace support
