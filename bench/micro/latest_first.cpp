// The latest-first walk (support/jobs/latest_first.hpp), each of its ways
// forced through its hook beside the plain form, the one table: every word
// numbered as it comes, and the list of numbers walked from the last. The
// ways: the short table of 8-byte keys (short-table) and of 16-byte keys
// with its checks (mid-table), each going on in the pieces where it gives
// up; the pieces, read and taken on helper threads (pieces); and the way
// the tuning takes for that input (chosen). On the shapes the tuning
// chooses among: words of four bytes, drawn from 10^5 (short-words);
// words of about ten bytes that mostly repeat (typical) or never do
// (distinct); words of 68 bytes that share their first 60 (long-prefix).
// The words are read from memory, whose size is known, as a file's is.
#include "data.hpp"
#include "harness.hpp"

#include "support/input.hpp"
#include "support/jobs/latest_first.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using micro::add;
using micro::countItems;
using micro::Text;
using Way = support::LatestFirstWay;

// `count` words of four letters drawn at random from `distinct` of them.
Text shortWords(std::size_t count, std::size_t distinct)
{
    micro::Random random(0x5EED4444U + distinct);
    std::vector<std::string> vocabulary(distinct);
    for (std::string& word : vocabulary) {
        for (int letter = 0; letter < 4; ++letter) {
            word += random.letter();
        }
    }
    Text text;
    for (std::size_t i = 0; i < count; ++i) {
        text.bytes += vocabulary[random.below(distinct)];
        text.bytes += '\n';
    }
    return text;
}

// The lines of the words of `bytes`, `count` of them, the way `way` (none:
// the tuning's choice); their size, so that nothing is left unused.
std::size_t linesOf(std::string_view bytes, std::size_t count, std::optional<Way> way,
                    std::string& out)
{
    out.clear();
    support::Input input(bytes);
    support::LatestFirstWords words(static_cast<int>(count), {.way = way, .tuning = {}});
    words.readFrom(input);
    words.linesLatestFirst('\n', [&](std::string_view lines) { out += lines; });
    return out.size();
}

// The ways on the text that `textOf` makes, once, on first use: a text of
// 10^7 words takes longer to make than to time.
void addWays(const std::string& group, const std::function<const Text&()>& textOf,
             std::size_t count)
{
    const auto body = [=](std::optional<Way> way) {
        return [=](benchmark::State& state) {
            const Text& text = textOf();
            std::string out;
            out.reserve(text.bytes.size());
            for ([[maybe_unused]] auto _ : state) {
                benchmark::DoNotOptimize(linesOf(text.bytes, count, way, out));
            }
            countItems(state, count);
        };
    };
    add(group, "plain", body(Way::oneTable));
    add(group, "short-table", body(Way::shortTable));
    add(group, "mid-table", body(Way::midTable));
    add(group, "pieces", body(Way::pieces));
    add(group, "chosen", body(std::nullopt));
}

} // namespace

void micro::addLatestFirstBenchmarks()
{
    const auto texts = std::make_shared<micro::Texts>();
    for (const std::size_t count : std::array<std::size_t, 2>{1'000'000, 10'000'000}) {
        const std::string size = std::to_string(count);
        const auto shortText = std::make_shared<std::unique_ptr<Text>>();
        addWays(
            "latest-first/short-words/" + size,
            [=]() -> const Text& {
                if (!*shortText) {
                    *shortText = std::make_unique<Text>(shortWords(count, 100'000));
                }
                return **shortText;
            },
            count);
        for (const Shape shape : {Shape::typical, Shape::distinct, Shape::longPrefix}) {
            addWays(
                std::string("latest-first/") + nameOf(shape) + "/" + size,
                [=]() -> const Text& { return texts->text(shape, count); }, count);
        }
    }
}
