// The word tricks beside their plain forms: the hash, numbering words one at
// a time and in batches, the word sort and the walk in byte order.
#include "data.hpp"
#include "harness.hpp"

#include "support/words.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using micro::Shape;
using micro::Text;
using support::WordId;

constexpr std::uint64_t seed = 0x5EED;

// The words a benchmark works on.
struct Input {
    Shape shape;
    std::size_t count;
};

// Each shape at 10^4, 10^6 and 10^7 words; without `allLarge`, 10^7 for
// the distinct shape only, for the time a run takes.
std::vector<Input> inputs(bool allLarge)
{
    std::vector<Input> all;
    for (const Shape shape : {Shape::typical, Shape::distinct, Shape::longPrefix}) {
        for (const std::size_t count : std::array<std::size_t, 3>{10'000, 1'000'000, 10'000'000}) {
            if (allLarge || count < 10'000'000 || shape == Shape::distinct) {
                all.push_back({shape, count});
            }
        }
    }
    return all;
}

// ---------------------------------------------------------------- the hash
// A hash variant: a type whose `const` call takes a std::string_view and
// returns a number.

struct OurHash {
    support::WordHash hash{seed};
    std::uint64_t operator()(std::string_view word) const
    {
        return hash(word);
    }
};

using PlainHash = std::hash<std::string_view>;

// Hashes 4096 words of `length` bytes, few enough that they stay in the
// cache, so the time is the hash's and not memory's. The hashes are summed,
// so that one word's hash need not wait for the one before, as in a batch
// of lookups.
template <class Hash>
void hashWords(benchmark::State& state, std::size_t length)
{
    constexpr std::size_t count = 4096;
    micro::Random random(length);
    std::string bytes(count * length, ' ');
    for (char& c : bytes) {
        c = random.letter();
    }
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < count; ++i) {
        words.emplace_back(bytes.data() + i * length, length);
    }
    const Hash hash{};
    for ([[maybe_unused]] auto _ : state) {
        std::uint64_t sum = 0;
        for (const std::string_view word : words) {
            sum += hash(word);
        }
        benchmark::DoNotOptimize(sum);
    }
    micro::countItems(state, count);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// ---------------------------------------------------------------- numbering words
// A numbering variant: a type made empty for each iteration whose
// number(words, ids) puts each word's number in `ids`, 0 for the first
// distinct word, 1 for the next.

struct OursOneByOne {
    support::WordIds table{support::WordHash(seed)};
    void number(std::span<const std::string_view> words, std::span<WordId> ids)
    {
        for (std::size_t i = 0; i < words.size(); ++i) {
            ids[i] = table.intern(words[i]);
        }
    }
};

struct OursBatch {
    support::WordIds table{support::WordHash(seed)};
    void number(std::span<const std::string_view> words, std::span<WordId> ids)
    {
        table.intern(words, ids);
    }
};

// The standard containers: the words copied, since a reader's views do not
// last, each into a string of its own, and a map from views of the copies.
struct PlainMap {
    std::deque<std::string> kept;
    std::unordered_map<std::string_view, WordId> numbers;
    void number(std::span<const std::string_view> words, std::span<WordId> ids)
    {
        for (std::size_t i = 0; i < words.size(); ++i) {
            const auto found = numbers.find(words[i]);
            if (found != numbers.end()) {
                ids[i] = found->second;
                continue;
            }
            const auto id = static_cast<WordId>(kept.size());
            numbers.emplace(kept.emplace_back(words[i]), id);
            ids[i] = id;
        }
    }
};

// Numbers the words of a text into a container made for the iteration; its
// freeing is left out of the time.
template <class Numbering>
void numberWords(benchmark::State& state, Input in)
{
    const Text text = micro::makeText(in.shape, in.count);
    std::vector<WordId> ids(in.count);
    for ([[maybe_unused]] auto _ : state) {
        auto numbering = std::make_unique<Numbering>();
        numbering->number(text.words, ids);
        benchmark::DoNotOptimize(ids.data());
        benchmark::ClobberMemory();
        state.PauseTiming();
        numbering.reset();
        state.ResumeTiming();
    }
    micro::countItems(state, in.count);
}

// ---------------------------------------------------------------- the word sort
// A sort variant: a function of the table and a list of its numbers that
// returns them ordered by their words, byte-wise.

support::WordIdList ourSort(const support::WordIds& table, support::WordIdList ids)
{
    return support::sortedByWord(table, std::move(ids));
}

support::WordIdList plainSort(const support::WordIds& table, support::WordIdList ids)
{
    std::sort(ids.begin(), ids.end(), [&table](WordId a, WordId b) { return table[a] < table[b]; });
    return ids;
}

using Sort = support::WordIdList (*)(const support::WordIds&, support::WordIdList);

// The words of a text in a table, and their numbers in the order read
// (repeats included).
struct Numbered {
    support::WordIds table{support::WordHash(seed)};
    support::WordIdList ids;
};

std::unique_ptr<Numbered> numbered(Input in)
{
    const Text text = micro::makeText(in.shape, in.count);
    auto result = std::make_unique<Numbered>();
    result->ids.resize(in.count);
    result->table.intern(text.words, result->ids);
    return result;
}

// Sorts the numbers of a text's words; the copy of the list sorted is made
// outside the time.
void sortWords(benchmark::State& state, Sort sort, Input in)
{
    const std::unique_ptr<Numbered> words = numbered(in);
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        support::WordIdList ids = words->ids;
        state.ResumeTiming();
        const support::WordIdList sorted = sort(words->table, std::move(ids));
        benchmark::DoNotOptimize(sorted.data());
    }
    micro::countItems(state, in.count);
}

// ---------------------------------------------------------------- the walk in byte order
// A walk variant: a function of the table and a list of its numbers in byte
// order that visits each word in turn and returns the sum of their lengths.

std::size_t ourWalk(const support::WordIds& table, support::WordIdList&& sorted)
{
    std::size_t total = 0;
    for (const std::string_view word : support::WordsInOrder(table, std::move(sorted))) {
        total += word.size();
    }
    return total;
}

std::size_t plainWalk(const support::WordIds& table, support::WordIdList&& sorted)
{
    std::size_t total = 0;
    for (const WordId id : sorted) {
        total += table[id].size();
    }
    return total;
}

using Walk = std::size_t (*)(const support::WordIds&, support::WordIdList&&);

// Walks a text's words in byte order, sorted before the timed loop; the copy
// of the list handed to the walk is made outside the time.
void walkWords(benchmark::State& state, Walk walk, Input in)
{
    const std::unique_ptr<Numbered> words = numbered(in);
    const support::WordIdList sorted = support::sortedByWord(words->table, words->ids);
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        support::WordIdList ids = sorted;
        state.ResumeTiming();
        benchmark::DoNotOptimize(walk(words->table, std::move(ids)));
    }
    micro::countItems(state, in.count);
}

// A variant's benchmark body, and the name it is registered under.
struct Variant {
    const char* name;
    void (*body)(benchmark::State&, Input);
};

// Registers each variant on each input of inputs(allLarge), as
// <what>/<shape>/<count>/<variant>.
void addEach(const char* what, bool allLarge, std::initializer_list<Variant> variants)
{
    for (const Input in : inputs(allLarge)) {
        const std::string group =
            std::string(what) + "/" + micro::nameOf(in.shape) + "/" + std::to_string(in.count);
        for (const Variant variant : variants) {
            micro::add(group, variant.name,
                       [in, body = variant.body](benchmark::State& s) { body(s, in); });
        }
    }
}

} // namespace

void micro::addWordBenchmarks()
{
    for (const std::size_t length : std::array<std::size_t, 5>{4, 9, 16, 48, 100}) {
        const std::string what = "hash/" + std::to_string(length) + "-byte/4096";
        add(
            what, "plain", [=](benchmark::State& s) { hashWords<PlainHash>(s, length); },
            benchmark::kMicrosecond);
        add(
            what, "WordHash", [=](benchmark::State& s) { hashWords<OurHash>(s, length); },
            benchmark::kMicrosecond);
    }

    // One line a variant: a name and a body of the kind its section takes.
    addEach(
        "number", true,
        {{"plain", [](benchmark::State& s, Input in) { numberWords<PlainMap>(s, in); }},
         {"intern-one", [](benchmark::State& s, Input in) { numberWords<OursOneByOne>(s, in); }},
         {"intern-batch", [](benchmark::State& s, Input in) { numberWords<OursBatch>(s, in); }}});
    addEach("sort", false,
            {{"plain", [](benchmark::State& s, Input in) { sortWords(s, plainSort, in); }},
             {"sortedByWord", [](benchmark::State& s, Input in) { sortWords(s, ourSort, in); }}});
    addEach("walk", false,
            {{"plain", [](benchmark::State& s, Input in) { walkWords(s, plainWalk, in); }},
             {"inByteOrder", [](benchmark::State& s, Input in) { walkWords(s, ourWalk, in); }}});
}
