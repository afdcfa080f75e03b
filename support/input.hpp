// The reader: standard input (or bytes in memory) taken as tokens, strict
// integers, words and the rest of a line, with one clear error for whatever
// is missing or malformed.
//
//     storage_: | taken | next_ ... end_ (read, not yet taken) | room |
//     fill():   the unread bytes move to the front, storage_ doubles when
//               they fill it, and one read() appends after them
//
// A view handed out (a word, the rest of a line) points into storage_, so
// it lasts until the next call. An integer that runs on past the bytes read
// is read on byte by byte as they come, each let go once passed, so that a
// token of endless digits, zeros or other bytes never fills the storage: it
// is refused as soon as it can no longer be an integer (a byte that is no
// digit, an eleventh significant digit), and leading zeros are only counted
// past. At the end of a run the bytes read but not taken are handed back to
// a descriptor that can seek (leaveUnread). Words are found 64 bytes at a time: a mask
// of the whitespace among them (SSE2, or a portable form in 64-bit
// integers) marks where each word starts and ends; a word longer than that
// ends at the first whitespace byte, found eight bytes at a time (SWAR "has
// less than": one subtraction flags every byte below '!'). Integers are
// parsed eight digits at a time.
#pragma once

#include "failure.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/stat.h>
#include <unistd.h>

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

} // namespace detail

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
    // that makes it no integer, and where it is too large then too, at its
    // eleventh significant digit; it is too large at its end where its
    // value is out of range. Kept out of integer() so that its common call
    // is a few instructions, with no registers to save for this rarer work.
    [[gnu::noinline]] int integerFromToken(std::string_view what, std::int64_t number,
                                           std::string_view tail)
    {
        marks_.starts = 0; // the marked words are dropped
        if (!skipSpaces()) {
            endedBefore(what, number, tail);
        }
        TokenStart start;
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
            if (!isDigit(c)) {
                refuseInteger(start, IntegerFault::notAnInteger, what, number, tail);
            }
            start.add(c);
            anyDigit = true;
            if (magnitude == 0 && c == '0') {
                continue; // a leading zero
            }
            if (++significant > mostDigits) {
                ++next_;
                refuseInteger(start, IntegerFault::outOfRange, what, number, tail);
            }
            magnitude = magnitude * 10 + (c - '0');
        }
        if (!anyDigit) {
            refuseInteger(start, IntegerFault::notAnInteger, what, number, tail);
        }
        if (magnitude > largestMagnitude(negative)) {
            refuseInteger(start, IntegerFault::outOfRange, what, number, tail);
        }
        return static_cast<int>(negative ? -magnitude : magnitude);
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

    // The refusal of the integer token whose first bytes are in `start`,
    // read on from next_ as far as the message shows it. A token too large
    // whose shown bytes turn out not to be all digits is called what they
    // show it is: no integer ("2147483648abc").
    [[noreturn]] void refuseInteger(TokenStart& start, IntegerFault fault, std::string_view what,
                                    std::int64_t number, std::string_view tail)
    {
        for (; !start.full() && inToken(); ++next_) {
            if (!isDigit(*next_)) {
                fault = IntegerFault::notAnInteger;
            }
            start.add(*next_);
        }
        throw BadInput(itemName(what, number, tail) + ": " + quoted(start.bytes()) +
                       (fault == IntegerFault::notAnInteger
                            ? " is not an integer"
                            : " is outside the signed 32-bit range"));
    }

    // As in 2147483647: an integer has at most this many digits after its
    // leading zeros.
    static constexpr std::size_t mostDigits = 10;

    // The largest magnitude of a 32-bit integer of either sign.
    static constexpr std::int64_t largestMagnitude(bool negative)
    {
        return std::int64_t{std::numeric_limits<int>::max()} + (negative ? 1 : 0);
    }

    static constexpr bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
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
                // Each digit becomes its value, 0 to 9, in its own byte; in
                // any other byte the test sets the top bit. A carry from a
                // byte that is not a digit only spoils the bytes after it.
                const std::uint64_t values = bytes ^ 0x3030'3030'3030'3030U;
                const std::uint64_t notDigits =
                    ((values + 0x7676'7676'7676'7676U) | values) & 0x8080'8080'8080'8080U;
                const auto length = notDigits == 0
                                        ? std::size_t{8}
                                        : static_cast<std::size_t>(std::countr_zero(notDigits) / 8);
                if (length == 0) {
                    return false;
                }
                // The digits moved to the top bytes, first digit first,
                // after zeros; then pairs, fours and eights of digits are
                // joined into numbers.
                std::uint64_t number = values << (64 - 8 * length);
                number = ((number & 0x0F0F'0F0F'0F0F'0F0FU) * (10 * 256 + 1)) >> 8U;
                number = ((number & 0x00FF'00FF'00FF'00FFU) * (100 * 65536 + 1)) >> 16U;
                number = ((number & 0x0000'FFFF'0000'FFFFU) * (10000 * 4294967296U + 1)) >> 32U;
                magnitude = static_cast<std::int64_t>(number); // below 10^8
                at += length;
                if (length < 8) {
                    if (!isSpace(*at)) {
                        return false;
                    }
                    next_ = at;
                    value = static_cast<int>(negative ? -magnitude : magnitude);
                    return true;
                }
            }
        }
        while (at != end_ && at - digits < std::ptrdiff_t{mostDigits} && isDigit(*at)) {
            magnitude = magnitude * 10 + (*at - '0');
            ++at;
        }
        if (at == digits || at == end_ || !isSpace(*at) || magnitude > largestMagnitude(negative)) {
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

    // The first whitespace byte from `at` on, or end_. Eight bytes are
    // tested at a time (SWAR "has less than"): one subtraction flags the
    // bytes below '!', among which all whitespace is, so a short word costs one test instead of one
    // per byte, and the loop's exit is rarely mispredicted.
    const char* tokenEnd(const char* at) const
    {
        if constexpr (std::endian::native == std::endian::little) {
            while (end_ - at >= 8) {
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
        while (at != end_ && !isSpace(*at)) {
            ++at;
        }
        return at;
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
