// The positioned words (support/words/positioned.hpp) beside their plain
// form: distinct words, each with a position of its own, coming in the
// order of their hash as the word pieces hand them on, written latest
// position first. Plain: each word copied to one buffer as it comes and a
// direct array of every position naming it there, then walked from the
// top, a scattered read for each word. Bands: the words copied into
// cache-sized bands of positions, each band put in order in the cache, on
// helper threads ahead of the writing. Lent: the same, the bands over
// memory written before, as the word pieces' is once taken.
#include "data.hpp"
#include "harness.hpp"

#include "support/words/hash.hpp"
#include "support/words/positioned.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Each distinct word of a text with its last position, in hash order.
using Positioned = std::vector<std::pair<std::uint32_t, std::string_view>>;

Positioned lastPositions(const micro::Text& text)
{
    std::unordered_map<std::string_view, std::uint32_t> last;
    for (std::size_t at = 0; at < text.words.size(); ++at) {
        last[text.words[at]] = static_cast<std::uint32_t>(at);
    }
    Positioned words;
    words.reserve(last.size());
    for (const auto& [word, at] : last) {
        words.emplace_back(at, word);
    }
    const support::WordHash hash(0x5EED);
    std::sort(words.begin(), words.end(),
              [&](const auto& a, const auto& b) { return hash(a.second) < hash(b.second); });
    return words;
}

// The text written, into `out`, cleared first.
std::size_t withDirectArray(const Positioned& words, std::size_t positions, std::string& out)
{
    std::vector<char> bytes;
    std::vector<std::uint64_t> slots(positions, 0); // offset in bytes + 1, 0 for none
    for (const auto& [at, word] : words) {
        slots[at] = bytes.size() + 1;
        bytes.push_back(static_cast<char>(word.size()));
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    out.clear();
    for (std::size_t at = positions; at-- > 0;) {
        if (slots[at] != 0) {
            const char* const word = bytes.data() + slots[at];
            out.append(word, static_cast<unsigned char>(word[-1]));
            out += '\n';
        }
    }
    return out.size();
}

std::size_t withBands(const Positioned& words, std::size_t positions, std::string& out)
{
    support::PositionedWords bands(positions);
    for (const auto& [at, word] : words) {
        bands.add(at, word);
    }
    out.clear();
    bands.writeLatestFirst('\n', [&](std::string_view text) { out += text; });
    return out.size();
}

// As withBands, the records in `memory`, lent to them: bytes written
// before, as a word piece's are once it is taken, rather than fresh pages.
std::size_t withLentBands(const Positioned& words, std::size_t positions, std::string& out,
                          std::vector<char>& memory)
{
    support::PositionedWords bands(positions);
    bands.lend(0, memory.data(), memory.data() + memory.size());
    for (const auto& [at, word] : words) {
        bands.add(at, word);
    }
    out.clear();
    bands.writeLatestFirst('\n', [&](std::string_view text) { out += text; });
    return out.size();
}

} // namespace

void micro::addPositionedBenchmarks()
{
    for (const Shape shape : {Shape::typical, Shape::distinct}) {
        for (const std::size_t count : std::array<std::size_t, 2>{1'000'000, 10'000'000}) {
            const std::string group =
                std::string("positioned/") + nameOf(shape) + "/" + std::to_string(count);
            const auto body = [=](auto write) {
                return [=](benchmark::State& state) {
                    const Text text = makeText(shape, count);
                    const Positioned words = lastPositions(text);
                    std::string out;
                    out.reserve(text.bytes.size() + count);
                    for ([[maybe_unused]] auto _ : state) {
                        benchmark::DoNotOptimize(write(words, count, out));
                    }
                    countItems(state, words.size());
                };
            };
            add(group, "plain", body(withDirectArray));
            add(group, "bands", body(withBands));
            add(group, "lent", [=](benchmark::State& state) {
                const Text text = makeText(shape, count);
                const Positioned words = lastPositions(text);
                // As much as the word pieces' records of the same words.
                std::vector<char> memory(text.bytes.size() + (6 * words.size()), 1);
                std::string out;
                out.reserve(text.bytes.size() + count);
                for ([[maybe_unused]] auto _ : state) {
                    benchmark::DoNotOptimize(withLentBands(words, count, out, memory));
                }
                countItems(state, words.size());
            });
        }
    }
}
