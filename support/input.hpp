// The reader: standard input (or bytes in memory) taken as tokens, strict
// integers, words, the rest of a line and stretches of whole words for
// threads, with one clear error for whatever is missing or malformed.
//
//     storage_: | taken | next_ ... end_ (read, not yet taken) | room |
//     fill():   the unread bytes move to the front, storage_ doubles when
//               they fill it, and one read() appends after them
//
//     input/scan.hpp      where words and lines end (whitespace masks, SWAR)
//     input/integers.hpp  what a strict integer is, and its refusal
//     input.hpp           the bytes read and taken, and every way of taking them
//
// A view handed out (a word, the rest of a line) points into storage_, so
// it lasts until the next call. Words are found 64 bytes at a time from a
// whitespace mask, several marked at once; an integer in the bytes read is
// parsed eight digits at a time. An integer that runs on past them is read
// on byte by byte as they come, each let go once passed, so that a token
// of endless digits, zeros or other bytes never fills the storage: it is
// refused as soon as it can no longer be an integer, and leading zeros are
// only counted past. At the end of a run the bytes read but not taken go
// back to a descriptor that can seek (leaveUnread), and a caller that took
// a stretch and used only its start gives back the rest (putBack).
#pragma once

#include "failure.hpp"
#include "support/input/integers.hpp"
#include "support/input/scan.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace support {

class Input {
  public:
    // Enough bytes per read that a large input costs few system calls, few
    // enough that a program that needs one word reads little past it.
    static constexpr std::size_t defaultChunkSize = std::size_t{1} << 17;

    // Reads the file descriptor `fd` in chunks of about `chunkSize` bytes,
    // each only when the bytes before it are used up.
    explicit Input(int fd, std::size_t chunkSize = defaultChunkSize)
        : storage_(chunkSize == 0 ? 1 : chunkSize), fd_(fd), chunkSize_(storage_.size())
    {
        next_ = storage_.data();
        end_ = next_;
    }

    // Reads `bytes`, a whole input held in memory by the caller, which must
    // outlive the reader (unit tests and fuzz targets).
    explicit Input(std::string_view bytes) : next_(bytes.data()), end_(bytes.data() + bytes.size())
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
        return integerFromToken(what, number, tail);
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
            endedBefore(what, number, tail);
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
            const char* const found = lineFeedFrom(next_ + scanned);
            if (found != nullptr) {
                std::string_view line(next_, static_cast<std::size_t>(found - next_));
                next_ = found + 1;
                if (!line.empty() && line.back() == '\r') {
                    line.remove_suffix(1);
                }
                return line;
            }
            scanned = static_cast<std::size_t>(end_ - next_);
            if (!fill()) {
                const std::string_view line(next_, scanned);
                next_ = end_;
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
        makeRoomFor(bytes);
        while (static_cast<std::size_t>(end_ - next_) < bytes && fill()) {
        }
        auto length = std::min(bytes, static_cast<std::size_t>(end_ - next_));
        for (;;) {
            // fill() keeps the bytes from next_ on, though it may move them.
            length = static_cast<std::size_t>(tokenEnd(next_ + length) - next_);
            if (next_ + length != end_ || !fill()) {
                break;
            }
        }
        const std::string_view words(next_, length);
        next_ += length;
        return words;
    }

    // Gives back `unused`, the end of the stretch that wholeWords just
    // returned, which the caller did not need: the next call reads from its
    // start, and at the end of a run it is left unread like any byte not
    // taken. Valid only before any other call to the reader.
    void putBack(std::string_view unused)
    {
        if (unused.data() + unused.size() != next_) {
            throw std::logic_error("putBack: not the end of the last stretch");
        }
        next_ = unused.data();
    }

    // Moves the offset of a descriptor that can seek (a file; a pipe or a
    // terminal cannot) back over the bytes read but not taken, so that what
    // follows the last item taken is left to the next reader of the
    // descriptor, as POSIX asks of a utility that stops before the end of
    // its input: `{ prog; cat; } < file` hands the rest to cat. Nothing is
    // read after it.
    void leaveUnread()
    {
        const std::ptrdiff_t unread = end_ - next_;
        marks_.starts = 0; // the marked words are dropped
        end_ = next_;
        ended_ = true;
        if (fd_ >= 0 && unread > 0) {
            // A pipe or a terminal refuses (ESPIPE): what it gave cannot go back.
            ::lseek(fd_, -off_t{unread}, SEEK_CUR);
        }
    }

    // At most how many more bytes there are to read: those read and not yet
    // taken, and, when standard input is a regular file, what is left of it;
    // nothing when that cannot be known (a pipe, a terminal). It lets a
    // program size a list once instead of letting it double, copying
    // everything each time and leaving the old pages behind.
    [[nodiscard]] std::optional<std::size_t> bytesLeftAtMost() const
    {
        const auto unread = static_cast<std::size_t>(end_ - next_);
        if (!reading()) {
            return unread;
        }
        struct stat file {};
        if (::fstat(fd_, &file) != 0 || !S_ISREG(file.st_mode)) {
            return std::nullopt;
        }
        const off_t offset = ::lseek(fd_, 0, SEEK_CUR);
        if (offset < 0 || offset > file.st_size) {
            return std::nullopt;
        }
        return unread + static_cast<std::size_t>(file.st_size - offset);
    }

  private:
    // The refusal of an item that the input ended before. Out of line, so
    // that word(), with only the common path left in it, is inlined into a
    // program's loop over its words.
    [[noreturn, gnu::noinline]] static void endedBefore(std::string_view what, std::int64_t number,
                                                        std::string_view tail)
    {
        throw BadInput("input ended before " + itemName(what, number, tail));
    }

    // Every token that the quick path does not take, read byte by byte as
    // the input comes, each byte let go once passed (fill() then keeps
    // none), so that a token of any length costs no memory: only its first
    // bytes are kept, for the message. A token is refused at the first byte
    // after which it can no longer be an integer: a byte that is no digit,
    // or an eleventh significant digit; ten digits out of range are refused
    // at its end. Kept out of integer() so that its common call is a few
    // instructions, with no registers to save for this rarer work.
    [[gnu::noinline]] int integerFromToken(std::string_view what, std::int64_t number,
                                           std::string_view tail)
    {
        marks_.starts = 0; // the marked words are dropped
        if (!skipSpaces()) {
            endedBefore(what, number, tail);
        }
        detail::TokenStart start;
        const bool negative = *next_ == '-';
        if (negative || *next_ == '+') {
            start.add(*next_);
            ++next_;
        }
        bool anyDigit = false;
        std::size_t significant = 0;
        std::int64_t magnitude = 0;
        for (; inToken(); ++next_) {
            const char c = *next_;
            if (!detail::isDigit(c)) {
                refuseInteger(start, detail::IntegerFault::notAnInteger, what, number, tail);
            }
            start.add(c);
            anyDigit = true;
            if (magnitude == 0 && c == '0') {
                continue; // a leading zero
            }
            if (++significant > detail::mostDigits) {
                ++next_;
                refuseInteger(start, detail::IntegerFault::outOfRange, what, number, tail);
            }
            magnitude = magnitude * 10 + (c - '0');
        }
        if (!anyDigit) {
            refuseInteger(start, detail::IntegerFault::notAnInteger, what, number, tail);
        }
        if (magnitude > detail::largestMagnitude(negative)) {
            refuseInteger(start, detail::IntegerFault::outOfRange, what, number, tail);
        }
        return static_cast<int>(negative ? -magnitude : magnitude);
    }

    // The refusal of the integer token whose first bytes are in `start`,
    // read on from next_ as far as the message shows it. A token too large
    // whose shown bytes turn out not to be all digits is called what they
    // show it is: no integer ("12345678901x").
    [[noreturn]] void refuseInteger(detail::TokenStart& start, detail::IntegerFault fault,
                                    std::string_view what, std::int64_t number,
                                    std::string_view tail)
    {
        for (; !start.full() && inToken(); ++next_) {
            if (!detail::isDigit(*next_)) {
                fault = detail::IntegerFault::notAnInteger;
            }
            start.add(*next_);
        }
        detail::refuseToken(itemName(what, number, tail), start, fault);
    }

    // Whether next_ is at a byte of the token being read, reading on where
    // the bytes read end.
    bool inToken()
    {
        return (next_ != end_ || fill()) && !isSpace(*next_);
    }

    // Steps over whitespace, reading on as needed; false at the end of input.
    bool skipSpaces()
    {
        for (;;) {
            // A local pointer: a byte read through next_ might for all the
            // compiler knows be part of next_ itself, which it would then
            // store before every byte.
            const char* at = next_;
            while (at != end_ && isSpace(*at)) {
                ++at;
            }
            next_ = at;
            if (next_ != end_) {
                return true;
            }
            if (!fill()) {
                return false;
            }
        }
    }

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
        // (see skipSpaces).
        marks_.starts = 0; // the marked words are dropped
        const char* at = next_;
        while (at != end_ && isSpace(*at)) {
            ++at;
        }
        next_ = at;
        if (at == end_) {
            return false;
        }
        const bool negative = *at == '-';
        if (negative || *at == '+') {
            ++at;
        }
        const char* const digits = at;
        std::int64_t magnitude = 0;
        if constexpr (std::endian::native == std::endian::little) {
            if (end_ - at >= 8) {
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
                    next_ = at;
                    value = static_cast<int>(negative ? -magnitude : magnitude);
                    return true;
                }
            }
        }
        while (at != end_ && at - digits < std::ptrdiff_t{detail::mostDigits} &&
               detail::isDigit(*at)) {
            magnitude = magnitude * 10 + (*at - '0');
            ++at;
        }
        if (at == digits || at == end_ || !isSpace(*at) ||
            magnitude > detail::largestMagnitude(negative)) {
            return false;
        }
        next_ = at;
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
        next_ = stop;
        return {first, static_cast<std::size_t>(stop - first)};
    }

    // Marks the words of the 64 bytes from next_; false where fewer are
    // read or they hold no whole word.
    bool markBlock()
    {
        constexpr std::ptrdiff_t blockSize = 64;
        if (end_ - next_ < blockSize) {
            return false;
        }
        block_ = next_;
        marks_ = detail::wordMarks(detail::FastLanes::spaces(next_));
        return marks_.starts != 0;
    }

    // The next token, one byte or one eight-byte step at a time: where no
    // block holds it whole (a word longer than a block, the last bytes
    // read).
    std::string_view longToken()
    {
        if (!skipSpaces()) {
            return {};
        }
        const char* stop = next_ + 1;
        for (;;) {
            stop = tokenEnd(stop);
            if (stop != end_) {
                break;
            }
            // The token may go on in the bytes not read yet; fill() keeps the
            // bytes from next_ on, though it may move them.
            const auto length = static_cast<std::size_t>(stop - next_);
            if (!fill()) {
                stop = next_ + length;
                break;
            }
            stop = next_ + length;
        }
        const std::string_view token(next_, static_cast<std::size_t>(stop - next_));
        next_ = stop;
        return token;
    }

    // The first line feed from `at` on among the bytes read, or nullptr.
    const char* lineFeedFrom(const char* at) const
    {
        return detail::lineFeed(at, end_);
    }

    // The first whitespace byte from `at` on among the bytes read, or end_.
    const char* tokenEnd(const char* at) const
    {
        return detail::tokenEnd(at, end_);
    }

    // Storage for `bytes` unread bytes and a chunk more, made at once: each
    // doubling on the way would copy the bytes and clear fresh pages
    // (about 4 ms of a 30 ms run, for 2 MB stretches).
    void makeRoomFor(std::size_t bytes)
    {
        if (!reading() || storage_.size() >= bytes + chunkSize_) {
            return;
        }
        std::vector<char> larger(bytes + chunkSize_);
        std::copy(next_, end_, larger.data());
        end_ = larger.data() + (end_ - next_);
        next_ = larger.data();
        storage_ = std::move(larger);
    }

    // Reads more input after the unread bytes, keeping those (they may move
    // to the front of the storage, which grows when they fill it). False at
    // the end of input; a failed read is an InputOutputFailure, never taken
    // for the end.
    bool fill()
    {
        if (!reading()) {
            return false;
        }
        const auto unread = static_cast<std::size_t>(end_ - next_);
        if (next_ != storage_.data()) {
            std::memmove(storage_.data(), next_, unread);
        }
        if (storage_.size() - unread < chunkSize_) {
            storage_.resize(2 * storage_.size());
        }
        next_ = storage_.data();
        end_ = next_ + unread;
        for (;;) {
            const ssize_t got = ::read(fd_, storage_.data() + unread, storage_.size() - unread);
            if (got > 0) {
                end_ += got;
                return true;
            }
            if (got == 0) {
                ended_ = true; // nothing is read after the end, even from a terminal
                return false;
            }
            if (errno != EINTR) {
                throw InputOutputFailure(std::string("cannot read standard input: ") +
                                         std::strerror(errno));
            }
        }
    }

    std::vector<char> storage_;
    const char* next_ = nullptr; // the first byte not yet taken
    // The words not yet taken of the block from block_, when there are any:
    // every other way of taking bytes drops them.
    const char* block_ = nullptr;
    detail::WordMarks marks_;
    const char* end_ = nullptr; // one past the last byte read
    int fd_ = -1;               // -1 for bytes in memory
    bool ended_ = false;        // once the end is reached
    std::size_t chunkSize_ = 0;

    // Whether there may be more to read from the descriptor.
    [[nodiscard]] bool reading() const
    {
        return fd_ >= 0 && !ended_;
    }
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
