// The general road for an integer: every token that the reader's quick path
// does not take (one that runs on past the bytes read, or is no integer),
// read byte by byte as the input comes, each byte let go once passed, so
// that a token of any length costs no memory: only its first bytes are
// kept, for the message.
//
//     "-000...0002147483648 "   sign | zeros counted past | digits checked
//                                 one by one, refused at the first byte
//                                 after which it can be no integer
//
// A streaming (single-pass, constant-memory) parse; the rules it applies
// are integers.hpp's. Measured with the quick path: bench/micro, parse.
#pragma once

#include "support/input/bytes.hpp"
#include "support/input/integers.hpp"
#include "support/input/scan.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace support::detail {

// The significant digits kept, at most mostDigits of them, never overflow
// the magnitude they add up to.
static_assert(mostDigits < std::numeric_limits<std::int64_t>::digits10);

// Whether `source` is at a byte of the token being read, reading on where
// the bytes read end.
inline bool inToken(ByteSource& source)
{
    return (source.next != source.end() || source.fill()) && !isSpace(*source.next);
}

// The refusal of the integer token whose first bytes are in `start`, read
// on from `source` as far as the message shows it. A token too large whose
// shown bytes turn out not to be all digits is called what they show it
// is: no integer ("12345678901x").
[[noreturn]] inline void refuseInteger(ByteSource& source, TokenStart& start, IntegerFault fault,
                                       std::string_view what, std::int64_t number,
                                       std::string_view tail)
{
    for (; !start.full() && inToken(source); ++source.next) {
        if (!isDigit(*source.next)) {
            fault = IntegerFault::notAnInteger;
        }
        start.add(*source.next);
    }
    refuseToken(itemName(what, number, tail), start, fault);
}

// The integer token that is due in `source` (fill() then keeps none of its
// bytes once passed). A token is refused at the first byte after which it
// can no longer be an integer: a byte that is no digit, or an eleventh
// significant digit; ten digits out of range are refused at its end. Out of
// line so that the reader's common call is a few instructions, with no
// registers to save for this rarer work.
[[gnu::noinline]] inline int integerFromToken(ByteSource& source, std::string_view what,
                                              std::int64_t number, std::string_view tail)
{
    if (!source.skipSpaces()) {
        endedBefore(what, number, tail);
    }
    TokenStart start;
    const bool negative = *source.next == '-';
    if (negative || *source.next == '+') {
        start.add(*source.next);
        ++source.next;
    }
    bool anyDigit = false;
    std::size_t significant = 0;
    std::int64_t magnitude = 0;
    for (; inToken(source); ++source.next) {
        const char c = *source.next;
        if (!isDigit(c)) {
            refuseInteger(source, start, IntegerFault::notAnInteger, what, number, tail);
        }
        start.add(c);
        anyDigit = true;
        if (magnitude == 0 && c == '0') {
            continue; // a leading zero
        }
        if (++significant > mostDigits) {
            ++source.next;
            refuseInteger(source, start, IntegerFault::outOfRange, what, number, tail);
        }
        magnitude = magnitude * 10 + (c - '0');
    }
    if (!anyDigit) {
        refuseInteger(source, start, IntegerFault::notAnInteger, what, number, tail);
    }
    if (magnitude > largestMagnitude(negative)) {
        refuseInteger(source, start, IntegerFault::outOfRange, what, number, tail);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace support::detail
