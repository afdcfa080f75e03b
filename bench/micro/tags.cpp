// A word's last count and how often it came, as the tag of the word pieces
// (support/words/partition.hpp) that shared-languages keeps its names in:
// plain, an int and a byte, which the int's alignment pads to eight bytes
// a record; five-bytes, the int kept as its four bytes, so that every
// record is three bytes shorter and a text of distinct words fills that
// much less fresh memory.
#include "data.hpp"
#include "harness.hpp"

#include "support/words/hash.hpp"
#include "support/words/partition.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::uint64_t seed = 0x5EED;
constexpr std::uint8_t moreThanTwice = 3;

std::uint8_t timesAfter(std::uint8_t first, std::uint8_t later)
{
    return static_cast<std::uint8_t>(std::min<int>(moreThanTwice, first + later));
}

struct PaddedTags {
    struct Tag {
        int count;
        std::uint8_t times;
    };
    static Tag entry(int count)
    {
        return {count, 1};
    }
    static int countOf(const Tag& tag)
    {
        return tag.count;
    }
    static void combine(Tag& first, const Tag& later)
    {
        first.count = later.count;
        first.times = timesAfter(first.times, later.times);
    }
};

struct FiveByteTags {
    using CountBytes = std::array<char, sizeof(int)>;
    struct Tag {
        CountBytes count;
        std::uint8_t times;
    };
    static Tag entry(int count)
    {
        return {std::bit_cast<CountBytes>(count), 1};
    }
    static int countOf(const Tag& tag)
    {
        return std::bit_cast<int>(tag.count);
    }
    static void combine(Tag& first, const Tag& later)
    {
        first.count = later.count;
        first.times = timesAfter(first.times, later.times);
    }
};

// The largest last count among the words given exactly twice, each word's
// count its place in the text.
template <class Tags>
int largestTwice(const micro::Text& text)
{
    using Pieces = support::BasicWordPartition<support::WordHash, Tags>;
    Pieces words(Pieces::pieceBitsFor(text.bytes.size()), support::WordHash(seed));
    int count = 0;
    for (const std::string_view word : text.words) {
        words.add(word, Tags::entry(count++));
    }
    int largest = 0;
    words.takePieces([&](std::string_view, const typename Tags::Tag& tag) {
        if (tag.times == 2) {
            largest = std::max(largest, Tags::countOf(tag));
        }
    });
    return largest;
}

} // namespace

void micro::addTagBenchmarks()
{
    for (const Shape shape : {Shape::typical, Shape::distinct}) {
        for (const std::size_t count : std::array<std::size_t, 2>{1'000'000, 10'000'000}) {
            const std::string group =
                std::string("tags/") + nameOf(shape) + "/" + std::to_string(count);
            const auto body = [=](auto find) {
                return [=](benchmark::State& state) {
                    const Text text = makeText(shape, count);
                    for ([[maybe_unused]] auto _ : state) {
                        benchmark::DoNotOptimize(find(text));
                    }
                    countItems(state, count);
                };
            };
            add(group, "plain", body(largestTwice<PaddedTags>));
            add(group, "five-bytes", body(largestTwice<FiveByteTags>));
        }
    }
}
