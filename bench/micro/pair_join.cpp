// The pair pieces (support/words/pair_join.hpp) beside their plain form:
// the distinct first words of the pairs whose second word is some pair's
// first word, counted, with one word table of the first words (plain: the
// first words numbered as they come, every second word looked up once all
// are known, as animal-eaters did before), with the pieces, and with the
// pieces' plain path of one piece. The pairs are a text's words two by two.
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

// The same with the pieces, `bits` of them (0: the plain path of one).
std::size_t withPieces(const micro::Text& text, unsigned bits)
{
    support::PairJoin pairs(bits, support::WordHash(seed));
    for (std::size_t at = 0; at + 1 < text.words.size(); at += 2) {
        pairs.addFirst(text.words[at]);
        pairs.addSecond(text.words[at + 1]);
    }
    std::size_t count = 0;
    pairs.takeJoined([&](std::string_view /*word*/) { ++count; });
    return count;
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
            add(group, "one-piece", body([](const Text& text) { return withPieces(text, 0); }));
        }
    }
}
