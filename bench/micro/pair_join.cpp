// The pair pieces (support/words/pair_join.hpp) beside their plain form:
// the distinct first words of the pairs whose second word is some pair's
// first word, counted, with one word table of the first words (plain: the
// first words numbered as they come, every second word looked up once all
// are known, as animal-eaters did before), with the pieces, and with the
// pieces' plain path of one piece. The pairs are a text's words two by two.
//
// "pieces-pages-on-writer": the pieces with their records' fresh pages
// made ready by the reading thread's own writes, not ahead of them by a
// helper (support/memory/pages_ahead.hpp).
//
// join/vocab-1k/*: pairs of words of a vocabulary of a thousand, every
// pair about new; "table" the join as the program makes it (its words in
// one small table, FewWords), "pieces" straight into the pieces.
#include "data.hpp"
#include "harness.hpp"

#include "support/words/hash.hpp"
#include "support/words/id.hpp"
#include "support/words/pair_join.hpp"
#include "support/words/table.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t seed = 0x5EED;

// The first words in a table, then each second word looked up in it.
std::size_t withTable(const micro::Text& text)
{
    support::WordIds firsts{support::WordHash(seed)};
    support::WordIdList ofPair;
    for (std::size_t at = 0; at + 1 < text.words.size(); at += 2) {
        ofPair.push_back(firsts.intern(text.words[at]));
    }
    std::vector<bool> chosen(firsts.size());
    std::size_t count = 0;
    for (std::size_t at = 1; at < text.words.size(); at += 2) {
        const support::WordId first = ofPair[at / 2];
        if (firsts.find(text.words[at]) != support::WordIds::absent && !chosen[first]) {
            chosen[first] = true;
            ++count;
        }
    }
    return count;
}

// The same with the pieces, `bits` of them (0: the plain path of one),
// after a table of at most `tableWords` words.
std::size_t withPieces(const micro::Text& text, unsigned bits, std::size_t tableWords = 0,
                       bool readyAhead = true)
{
    support::PairJoin pairs(bits, support::WordHash(seed), tableWords, readyAhead);
    for (std::size_t at = 0; at + 1 < text.words.size(); at += 2) {
        pairs.addFirst(text.words[at]);
        pairs.addSecond(text.words[at + 1]);
    }
    std::size_t count = 0;
    pairs.takeJoined([&](std::string_view /*word*/) { ++count; });
    return count;
}

// `count` words drawn at random from a vocabulary of a thousand.
micro::Text fewWordsText(std::size_t count)
{
    micro::Random random(seed);
    const std::vector<std::string> words = micro::vocabulary(random, 1000);
    micro::Text text;
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < count; ++i) {
        starts.push_back(text.bytes.size());
        text.bytes += words[random.below(words.size())];
        text.bytes += '\n';
    }
    for (const std::size_t start : starts) {
        const std::size_t end = text.bytes.find('\n', start);
        text.words.emplace_back(text.bytes.data() + start, end - start);
    }
    return text;
}

} // namespace

void micro::addPairJoinBenchmarks()
{
    const auto texts = std::make_shared<micro::Texts>();
    for (const Shape shape : {Shape::typical, Shape::distinct, Shape::longPrefix}) {
        for (const std::size_t count : std::array<std::size_t, 2>{1'000'000, 10'000'000}) {
            const std::string group =
                std::string("join/") + nameOf(shape) + "/" + std::to_string(count);
            const auto body = [=](auto join) {
                return [=](benchmark::State& state) {
                    const Text& text = texts->text(shape, count);
                    for ([[maybe_unused]] auto _ : state) {
                        benchmark::DoNotOptimize(join(text));
                    }
                    countItems(state, count / 2);
                };
            };
            add(group, "plain", body([](const Text& text) { return withTable(text); }));
            add(group, "pieces", body([count](const Text& text) {
                    return withPieces(text, support::PairJoin::pieceBitsFor(9 * count));
                }));
            add(group, "pieces-pages-on-writer", body([count](const Text& text) {
                    return withPieces(text, support::PairJoin::pieceBitsFor(9 * count), 0, false);
                }));
            add(group, "one-piece", body([](const Text& text) { return withPieces(text, 0); }));
        }
    }
    for (const std::size_t count : std::array<std::size_t, 2>{1'000'000, 10'000'000}) {
        const std::string group = "join/vocab-1k/" + std::to_string(count);
        // Made on first use, as the texts above are.
        const auto text = std::make_shared<std::optional<Text>>();
        const unsigned bits = support::PairJoin::pieceBitsFor(9 * count);
        const auto body = [=](std::size_t tableWords) {
            return [=](benchmark::State& state) {
                if (!text->has_value()) {
                    text->emplace(fewWordsText(count));
                }
                for ([[maybe_unused]] auto _ : state) {
                    benchmark::DoNotOptimize(withPieces(**text, bits, tableWords));
                }
                countItems(state, count / 2);
            };
        };
        add(group, "table", body(support::PairJoin::fewWords));
        add(group, "pieces", body(0));
    }
}
