// Finding words that may not be in a table (animal-eaters' foods among its
// animals): the table's batch find beside its find of one word at a time,
// and beside std::unordered_set, on a table that holds every other distinct
// word of the text, so that about half of the lookups find nothing.
#include "data.hpp"
#include "harness.hpp"

#include "support/words/hash.hpp"
#include "support/words/id.hpp"
#include "support/words/table.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

using micro::Shape;
using support::WordId;

// A text, and every other distinct word of it in each container.
struct Half {
    micro::Text text;
    support::WordIds table{support::WordHash(0x5EED)};
    std::unordered_set<std::string_view> set;
};

std::unique_ptr<Half> halfOf(Shape shape, std::size_t count)
{
    auto half = std::make_unique<Half>();
    half->text = micro::makeText(shape, count);
    std::unordered_set<std::string_view> seen;
    for (const std::string_view word : half->text.words) {
        if (seen.insert(word).second && seen.size() % 2 == 1) {
            half->table.intern(word);
            half->set.insert(word);
        }
    }
    return half;
}

// A finding variant: a function that puts in `ids` each word's number, or
// anything else for a word not found, and returns how many were found.
std::size_t findOne(const Half& half, std::span<WordId> ids)
{
    std::size_t found = 0;
    for (std::size_t i = 0; i < half.text.words.size(); ++i) {
        ids[i] = half.table.find(half.text.words[i]);
        found += ids[i] != support::WordIds::absent ? 1U : 0U;
    }
    return found;
}

std::size_t findBatch(const Half& half, std::span<WordId> ids)
{
    half.table.find(half.text.words, ids);
    std::size_t found = 0;
    for (const WordId id : ids) {
        found += id != support::WordIds::absent ? 1U : 0U;
    }
    return found;
}

std::size_t findInSet(const Half& half, std::span<WordId> ids)
{
    std::size_t found = 0;
    for (std::size_t i = 0; i < half.text.words.size(); ++i) {
        ids[i] = half.set.contains(half.text.words[i]) ? 1U : 0U;
        found += ids[i];
    }
    return found;
}

template <std::size_t (*find)(const Half&, std::span<WordId>)>
void findWords(benchmark::State& state, const Half& half)
{
    std::vector<WordId> ids(half.text.words.size());
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(find(half, ids));
        benchmark::ClobberMemory();
    }
    micro::countItems(state, half.text.words.size());
}

} // namespace

void micro::addFindBenchmarks()
{
    struct Input {
        Shape shape;
        std::size_t count;
    };
    for (const Input in : std::array<Input, 4>{{{Shape::typical, 1'000'000},
                                                {Shape::distinct, 1'000'000},
                                                {Shape::longPrefix, 1'000'000},
                                                {Shape::distinct, 10'000'000}}}) {
        // Made when the first variant runs, and kept for the others.
        const auto half = std::make_shared<std::unique_ptr<Half>>();
        const auto made = [half, in]() -> const Half& {
            if (!*half) {
                *half = halfOf(in.shape, in.count);
            }
            return **half;
        };
        const std::string group =
            std::string("find/") + micro::nameOf(in.shape) + "/" + std::to_string(in.count);
        add(group, "plain", [made](benchmark::State& s) { findWords<findInSet>(s, made()); });
        add(group, "find-one", [made](benchmark::State& s) { findWords<findOne>(s, made()); });
        add(group, "find-batch", [made](benchmark::State& s) { findWords<findBatch>(s, made()); });
    }
}
