// The word reader beside a plain loop over the bytes: words of one length
// each, and the typical mix, taken from bytes in memory one at a time as the
// programs take them. Each variant returns the sum of the words' lengths.
//
//   words/<length>/1000000/plain        a loop over every byte, a table test each
//   words/<length>/1000000/Input::word  the reader: the words of 64 bytes at
//                                       a time marked from a whitespace mask
//   words/<length>/1000000/blocks-swar  that marking alone, the mask made in
//                                       64-bit integers (the portable lanes)
//   words/<length>/1000000/blocks-sse2  the same, the mask made with SSE2
//
// And lines of 3 to 12 bytes after a count, as shared-languages reads its
// entries, taken by the rest of each line:
//
//   lines/mixed-3-12/1000000/memchr    each line's end found by memchr
//   lines/mixed-3-12/1000000/lineFeed  the reader's (detail::lineFeed): the
//                                      first 16 bytes tested at once, then
//                                      memchr
//
// Alone in this loop, where each line's end waits on the one before,
// memchr is the faster (5.2 against 8.8 ms in one run); in
// shared-languages' loop, whose call to memchr made the compiler keep the
// count, the name and the pieces' state in memory around it, vocab-1k
// went from 23.3 ms with eight-byte steps before memchr to 20.0 with the
// 16-byte test (task-clock medians of 41 runs side by side); in another
// run the steps had taken it from 28.2 with memchr alone to 26.5.
#include "data.hpp"
#include "harness.hpp"

#include "support/input.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

// `count` words of `length` random letters, or of the typical mix when
// `length` is 0, each followed by a space or, every other word, a line feed,
// as a list of pairs is written.
std::string wordText(std::size_t length, std::size_t count)
{
    if (length == 0) {
        return micro::makeText(micro::Shape::typical, count).bytes;
    }
    micro::Random random(0x5EED0100U + length);
    std::string text;
    text.reserve((length + 1) * count);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = 0; j < length; ++j) {
            text += random.letter();
        }
        text += i % 2 == 0 ? ' ' : '\n';
    }
    return text;
}

// The next word from `at` found byte by byte, its length added to `total`:
// one past it, or `end` when no word is left.
const char* plainWord(const char* at, const char* end, std::size_t& total)
{
    while (at != end && support::isSpace(*at)) {
        ++at;
    }
    const char* const first = at;
    while (at != end && !support::isSpace(*at)) {
        ++at;
    }
    total += static_cast<std::size_t>(at - first);
    return at;
}

std::size_t plainRead(std::string_view text)
{
    std::size_t total = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        at = plainWord(at, end, total);
    }
    return total;
}

std::size_t readerRead(std::string_view text)
{
    support::Input input(text);
    std::size_t total = 0;
    for (std::string_view word = input.wordOrEmpty(); !word.empty(); word = input.wordOrEmpty()) {
        total += word.size();
    }
    return total;
}

// The reader's marking without the reader: the words of each block of 64
// bytes marked from its whitespace mask, made with the given lanes; a word
// that no block holds whole is scanned byte by byte.
template <class Lanes>
std::size_t blocksRead(std::string_view text)
{
    constexpr std::ptrdiff_t blockSize = 64;
    std::size_t total = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    for (;;) {
        if (end - at >= blockSize) {
            support::detail::WordMarks marks = support::detail::wordMarks(Lanes::spaces(at));
            if (marks.starts != 0) {
                const char* const block = at;
                while (marks.starts != 0) {
                    total += static_cast<std::size_t>(std::countr_zero(marks.ends) -
                                                      std::countr_zero(marks.starts));
                    at = block + std::countr_zero(marks.ends);
                    marks.starts &= marks.starts - 1;
                    marks.ends &= marks.ends - 1;
                }
                continue;
            }
        }
        if (at == end) {
            return total;
        }
        at = plainWord(at, end, total);
    }
}

// `count` lines of a count and a name of 3 to 12 random letters.
std::string lineText(std::size_t count)
{
    micro::Random random(0x5EED0300U);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += std::to_string(random.below(200000));
        text += ' ';
        const std::size_t length = 3 + random.below(10);
        for (std::size_t j = 0; j < length; ++j) {
            text += random.letter();
        }
        text += '\n';
    }
    return text;
}

// The lengths of the lines of `text`, each line's end found by `lineFeed`.
template <const char* (*lineFeed)(const char*, const char*)>
std::size_t sumLines(std::string_view text)
{
    std::size_t total = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        const char* const feed = lineFeed(at, end);
        const char* const stop = feed == nullptr ? end : feed;
        total += static_cast<std::size_t>(stop - at);
        at = feed == nullptr ? end : feed + 1;
    }
    return total;
}

const char* byMemchr(const char* at, const char* end)
{
    return static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
}

using Read = std::size_t (*)(std::string_view);

void readWords(benchmark::State& state, Read read, std::size_t length, std::size_t count)
{
    const std::string text = wordText(length, count);
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(read(text));
    }
    micro::countItems(state, count);
}

} // namespace

void micro::addReadingBenchmarks()
{
    constexpr std::size_t million = 1'000'000;
    constexpr std::array<std::size_t, 6> lengths = {4, 5, 8, 15, 24, 0};
    for (const std::size_t length : lengths) {
        const std::string what =
            "words/" + (length == 0 ? std::string("typical") : std::to_string(length)) + "/1000000";
        add(what, "plain", [=](benchmark::State& s) { readWords(s, plainRead, length, million); });
        add(what, "Input::word",
            [=](benchmark::State& s) { readWords(s, readerRead, length, million); });
        add(what, "blocks-swar", [=](benchmark::State& s) {
            readWords(s, blocksRead<support::detail::SwarLanes>, length, million);
        });
#if defined(__SSE2__)
        add(what, "blocks-sse2", [=](benchmark::State& s) {
            readWords(s, blocksRead<support::detail::Sse2Lanes>, length, million);
        });
#endif
    }
    const std::string lines = "lines/mixed-3-12/" + std::to_string(million);
    const auto text = std::make_shared<std::string>(lineText(million));
    for (const auto& [name, read] :
         {std::pair<const char*, Read>{"memchr", sumLines<byMemchr>},
          std::pair<const char*, Read>{"lineFeed", sumLines<support::detail::lineFeed>}}) {
        add(lines, name, [=, read = read](benchmark::State& s) {
            for ([[maybe_unused]] auto _ : s) {
                benchmark::DoNotOptimize(read(*text));
            }
            micro::countItems(s, million);
        });
    }
}
