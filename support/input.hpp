// The reader: standard input (or bytes in memory) taken as tokens, strict
// integers, words, the rest of a line and stretches of whole words for
// threads, with one clear error for whatever is missing or malformed.
//
//     input/bytes.hpp      the bytes read and not yet taken (ByteSource)
//     input/scan.hpp       where words and lines end (whitespace masks, SWAR)
//     input/integers.hpp   what a strict integer is, and its refusal
//     input/stretches.hpp  stretches of whole words for threads, given back
//     input.hpp            every way of taking a token from the bytes
//
//     token      way                                   where
//     word       the next of the words marked in a     a block of 64 bytes read
//                block (whitespace mask)
//                byte by byte, 8 bytes a step          a word past a block
//     integer    sign and digits, 8 a step (SWAR)      wholly in the bytes read
//                byte by byte, each let go once passed  any other token
//
// A view handed out (a word, the rest of a line) points into the bytes
// read, so it lasts until the next call. An integer that runs on past the
// bytes read is read on byte by byte as they come, each let go once passed,
// so that a token of endless digits, zeros or other bytes never fills the
// storage: it is refused as soon as it can no longer be an integer, and
// leading zeros are only counted past. Measured: bench/micro/reading.cpp,
// and bench/micro, parse.
#pragma once

#include "support/failure.hpp"
#include "support/input/bytes.hpp"
#include "support/input/integer_token.hpp"
#include "support/input/integers.hpp"
#include "support/input/scan.hpp"
#include "support/input/stretches.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace support {

class Input {
  public:
    // Bytes asked of each read (see ByteSource).
    static constexpr std::size_t defaultChunkSize = detail::ByteSource::defaultChunkSize;

    // Reads the file descriptor `fd` in chunks of about `chunkSize` bytes,
    // each only when the bytes before it are used up.
    explicit Input(int fd, std::size_t chunkSize = defaultChunkSize) : source_(fd, chunkSize)
    {
    }

    // Reads `bytes`, a whole input held in memory by the caller, which must
    // outlive the reader (unit tests and fuzz targets).
    explicit Input(std::string_view bytes) : source_(bytes)
    {
    }

    // Neither copied nor moved: a copy would point into the other's bytes.
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() = default;

    // The integer that is due: a whole token of an optional + or - and
    // decimal digits, within the signed 32-bit range. Anything else (no
    // token, 4.5, 0x10, 12abc, 2147483648) is bad input naming the item.
    int integer(std::string_view what, std::int64_t number = 0, std::string_view tail = {})
    {
        int value = 0;
        if (quickInteger(value)) {
            return value;
        }
        // quickInteger has dropped the marked words.
        return detail::integerFromToken(source_, what, number, tail);
    }

    // A count that is due: an integer as above, refused unless it is at
    // least `minimum` ("the coin count n must be 1 or more, not 0").
    int count(std::string_view what, int minimum)
    {
        const int value = integer(what);
        if (value < minimum) {
            throw BadInput(std::string(what) + " must be " + std::to_string(minimum) +
                           " or more, not " + std::to_string(value));
        }
        return value;
    }

    // The word that is due; bad input naming the item when only whitespace
    // is left. The view is valid until the next call to the reader.
    std::string_view word(std::string_view what, std::int64_t number = 0,
                          std::string_view tail = {})
    {
        const std::string_view token = nextToken();
        if (token.empty()) {
            detail::endedBefore(what, number, tail);
        }
        return token;
    }

    // The next word, or the empty word when only whitespace is left: for the
    // programs where a missing word is simply empty. Valid until the next call.
    std::string_view wordOrEmpty()
    {
        return nextToken();
    }

    // Everything from here to the end of the line, without its line feed
    // (which is taken) and without a carriage return just before it, so that
    // a file written with CR LF lines reads like one written with LF; or to
    // the end of input when no line feed follows. Valid until the next call.
    std::string_view restOfLine()
    {
        marks_.starts = 0; // the marked words are dropped
        std::size_t scanned = 0;
        for (;;) {
            const char* const found = lineFeedFrom(source_.next + scanned);
            if (found != nullptr) {
                std::string_view line(source_.next, static_cast<std::size_t>(found - source_.next));
                source_.next = found + 1;
                if (!line.empty() && line.back() == '\r') {
                    line.remove_suffix(1);
                }
                return line;
            }
            scanned = source_.unread();
            if (!source_.fill()) {
                const std::string_view line(source_.next, scanned);
                source_.next = source_.end();
                return line;
            }
        }
    }

    // The bytes not yet taken, at least `bytes` of them where the input
    // holds that many, and on to the end of the word they stop in, so that
    // no word is split between them and what follows; all of them taken
    // (empty only at the end of input). For a reader that splits the
    // stretch among threads. Valid until the next call to the reader.
    std::string_view wholeWords(std::size_t bytes)
    {
        marks_.starts = 0; // the marked words are dropped
        return detail::wholeWords(source_, bytes);
    }

    // Gives back `unused`, the end of the stretch that wholeWords just
    // returned, which the caller did not need: the next call reads from its
    // start, and at the end of a run it is left unread like any byte not
    // taken. Valid only before any other call to the reader.
    void putBack(std::string_view unused)
    {
        detail::putBack(source_, unused);
    }

    // Moves the offset of a descriptor that can seek (a file; a pipe or a
    // terminal cannot) back over the bytes read but not taken, so that what
    // follows the last item taken is left to the next reader of the
    // descriptor, as POSIX asks of a utility that stops before the end of
    // its input: `{ prog; cat; } < file` hands the rest to cat. Nothing is
    // read after it.
    void leaveUnread()
    {
        marks_.starts = 0; // the marked words are dropped
        source_.leaveUnread();
    }

    // At most how many more bytes there are to read: those read and not yet
    // taken, and, when standard input is a regular file, what is left of it;
    // nothing when that cannot be known (a pipe, a terminal). It lets a
    // program size a list once instead of letting it double, copying
    // everything each time and leaving the old pages behind.
    [[nodiscard]] std::optional<std::size_t> bytesLeftAtMost() const
    {
        return source_.bytesLeftAtMost();
    }

  private:
    // The integer that is due, put in `value`, when its token is of the
    // common kind and lies wholly in the bytes read: a sign or none, then one
    // to ten digits of a value in range, then whitespace. Anything else gives
    // false and is left to integer()'s general road, which then reads the
    // same token. A bool and a reference, not an optional, so that the value
    // comes back in a register instead of through memory.
    //
    // The token is read in one pass instead of being found and then parsed.
    // Eight bytes are taken at a time: one test finds where the digits end,
    // and three multiplications add up as many as eight of them, with no
    // branch on each byte (SWAR: SIMD within a register); only a ninth and
    // tenth digit are added one by one. Against std::from_chars:
    // bench/micro, parse.
    bool quickInteger(int& value)
    {
        // The whitespace is stepped over with a local pointer, stored once
        // (see ByteSource::skipSpaces).
        marks_.starts = 0; // the marked words are dropped
        const char* at = source_.next;
        while (at != source_.end() && isSpace(*at)) {
            ++at;
        }
        source_.next = at;
        if (at == source_.end()) {
            return false;
        }
        const bool negative = *at == '-';
        if (negative || *at == '+') {
            ++at;
        }
        const char* const digits = at;
        std::int64_t magnitude = 0;
        if constexpr (std::endian::native == std::endian::little) {
            if (source_.end() - at >= 8) {
                std::uint64_t bytes = 0;
                std::memcpy(&bytes, at, sizeof bytes);
                const detail::Digits leading = detail::leadingDigits(bytes);
                if (leading.length == 0) {
                    return false;
                }
                magnitude = static_cast<std::int64_t>(leading.value); // below 10^8
                at += leading.length;
                if (leading.length < 8) {
                    if (!isSpace(*at)) {
                        return false;
                    }
                    source_.next = at;
                    value = static_cast<int>(negative ? -magnitude : magnitude);
                    return true;
                }
            }
        }
        while (at != source_.end() && at - digits < std::ptrdiff_t{detail::mostDigits} &&
               detail::isDigit(*at)) {
            magnitude = magnitude * 10 + (*at - '0');
            ++at;
        }
        if (at == digits || at == source_.end() || !isSpace(*at) ||
            magnitude > detail::largestMagnitude(negative)) {
            return false;
        }
        source_.next = at;
        value = static_cast<int>(negative ? -magnitude : magnitude);
        return true;
    }

    // The next token, or an empty view at the end of input: the next of
    // the words marked in a block of 64 bytes, or where none is left, those
    // of the next block, marked at once (detail::wordMarks). The words of a
    // block are known before any is handed out, so that a word's place does
    // not wait on the one before it; each costs two bit counts. Always
    // inlined, so that a program's loop over its words holds this path
    // alone and calls longToken(): left to itself, g++ inlines both, and the
    // loop is slower (animal-eaters on short words).
    [[gnu::always_inline]] std::string_view nextToken()
    {
        if (marks_.starts == 0 && !markBlock()) {
            return longToken();
        }
        const char* const first = block_ + std::countr_zero(marks_.starts);
        const char* const stop = block_ + std::countr_zero(marks_.ends);
        marks_.starts &= marks_.starts - 1;
        marks_.ends &= marks_.ends - 1;
        source_.next = stop;
        return {first, static_cast<std::size_t>(stop - first)};
    }

    // Marks the words of the 64 bytes from source_.next; false where fewer are
    // read or they hold no whole word.
    bool markBlock()
    {
        constexpr std::ptrdiff_t blockSize = 64;
        if (source_.end() - source_.next < blockSize) {
            return false;
        }
        block_ = source_.next;
        marks_ = detail::wordMarks(detail::FastLanes::spaces(source_.next));
        return marks_.starts != 0;
    }

    // The next token, one byte or one eight-byte step at a time: where no
    // block holds it whole (a word longer than a block, the last bytes
    // read).
    std::string_view longToken()
    {
        if (!source_.skipSpaces()) {
            return {};
        }
        const char* stop = source_.next + 1;
        for (;;) {
            stop = tokenEnd(stop);
            if (stop != source_.end()) {
                break;
            }
            // The token may go on in the bytes not read yet; fill() keeps the
            // bytes from source_.next on, though it may move them.
            const auto length = static_cast<std::size_t>(stop - source_.next);
            if (!source_.fill()) {
                stop = source_.next + length;
                break;
            }
            stop = source_.next + length;
        }
        const std::string_view token(source_.next, static_cast<std::size_t>(stop - source_.next));
        source_.next = stop;
        return token;
    }

    // The first line feed from `at` on among the bytes read, or nullptr.
    const char* lineFeedFrom(const char* at) const
    {
        return detail::lineFeed(at, source_.end());
    }

    // The first whitespace byte from `at` on among the bytes read, or source_.end().
    const char* tokenEnd(const char* at) const
    {
        return detail::tokenEnd(at, source_.end());
    }

    detail::ByteSource source_;
    // The words not yet taken of the block from block_, when there are any:
    // every other way of taking bytes drops them.
    const char* block_ = nullptr;
    detail::WordMarks marks_;
};

// Room for `items` more items in `list`, or for as many as the bytes left
// in `input` can hold when that is fewer, at `bytesPerItem` bytes or more
// each: a count in the input is never trusted beyond the bytes behind it.
// Where the bytes left cannot be known, nothing is reserved and the result
// is false; the list then grows as it goes.
template <class List>
bool reserveFor(List& list, const Input& input, std::int64_t items, std::size_t bytesPerItem)
{
    const std::optional<std::size_t> left = input.bytesLeftAtMost();
    if (!left) {
        return false;
    }
    if (items > 0) {
        const std::size_t backed = *left / bytesPerItem + 1;
        list.reserve(list.size() + std::min(static_cast<std::size_t>(items), backed));
    }
    return true;
}

} // namespace support
