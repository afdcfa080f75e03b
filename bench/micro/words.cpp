// The word tricks beside their plain forms: the hash, numbering words one at
// a time and in batches, the word sort and the walk in byte order. And the
// halves that a short word's front key and hash are made of
// (halves/mixed-3-12/*): loads of 8 or of 4 bytes picked by branches on the
// length (plain) beside detail::shortHalves's four loads of 4 bytes placed
// without one, on words of 3 to 12 bytes in random order.
#include "data.hpp"
#include "harness.hpp"

#include "support/words.hpp"
#include "support/words/detail/bytes.hpp"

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
    bool operator==(const Input&) const = default;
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

// ---------------------------------------------------------------- the inputs

// The words of a text in a table, their numbers in the order read (repeats
// included), and those numbers in byte order.
struct Numbered {
    support::WordIds table{support::WordHash(seed)};
    support::WordIdList ids;
    support::WordIdList sorted;
};

// The input of the benchmark running now, kept for the next while that
// takes the same: the variants of a group, and the repetitions of each, then
// work on the very same memory, and it is made once, not at every call. The
// same walk over a table laid out anew can take much more or less time
// (where its pages lie, and whether they are huge), which would swamp the
// difference between two walks. One input at a time, so that the largest
// alone decides the memory a run takes.
class Inputs {
  public:
    const Text& text(Input in)
    {
        keepOnly(in);
        if (!text_) {
            text_ = std::make_unique<Text>(micro::makeText(in.shape, in.count));
        }
        return *text_;
    }

    const Numbered& numbered(Input in)
    {
        keepOnly(in);
        if (!numbered_) {
            const Text text = micro::makeText(in.shape, in.count);
            numbered_ = std::make_unique<Numbered>();
            numbered_->ids.resize(in.count);
            numbered_->table.intern(text.words, numbered_->ids);
            numbered_->sorted = support::sortedByWord(numbered_->table, numbered_->ids);
        }
        return *numbered_;
    }

  private:
    void keepOnly(Input in)
    {
        if (!(in == made_)) {
            text_.reset();
            numbered_.reset();
            made_ = in;
        }
    }

    Input made_{};
    std::unique_ptr<Text> text_;
    std::unique_ptr<Numbered> numbered_;
};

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

// The batch without its fetch of the line where a long word ends: the trick
// beside its plain form.
struct OursBatchNoEnds {
    support::WordIds table{support::WordHash(seed)};
    void number(std::span<const std::string_view> words, std::span<WordId> ids)
    {
        table.fetchWordEnds(false);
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
void numberWords(benchmark::State& state, Inputs& from, Input in)
{
    const Text& text = from.text(in);
    std::vector<WordId> ids(text.words.size());
    for ([[maybe_unused]] auto _ : state) {
        auto numbering = std::make_unique<Numbering>();
        numbering->number(text.words, ids);
        benchmark::DoNotOptimize(ids.data());
        benchmark::ClobberMemory();
        state.PauseTiming();
        numbering.reset();
        state.ResumeTiming();
    }
    micro::countItems(state, text.words.size());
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

// The sort with one of its tricks turned off (support::WordSortTricks).
template <bool keysOnThreads, bool fetchBytesAfter, bool wideDigits>
support::WordIdList sortWithout(const support::WordIds& table, support::WordIdList ids)
{
    return support::sortedByWord(table, std::move(ids),
                                 {.keysOnThreads = keysOnThreads,
                                  .fetchBytesAfter = fetchBytesAfter,
                                  .wideDigits = wideDigits});
}

// ---------------------------------------------------------------- the walk in byte order
// A walk variant: a function of the table and a list of its numbers in byte
// order that hands each word in turn to a Visit and returns its result.
//
// Two visits: one that only adds up the lengths, so that the loads of
// successive words do not wait for each other, and one that copies each
// word out with a line feed, as a program writing them does.

struct SumSizes {
    std::size_t total = 0;
    void operator()(std::string_view word)
    {
        total += word.size();
    }
};

struct CopyOut {
    std::string out;
    std::size_t total = 0;
    void operator()(std::string_view word)
    {
        out += word;
        out += '\n';
        // Emptied once large, so that its bytes stay in the cache, as an
        // output buffer's do.
        if (out.size() > (std::size_t{1} << 16U)) {
            total += out.size();
            out.clear();
        }
    }
};

template <class Visit>
std::size_t ourWalk(const support::WordIds& table, support::WordIdList&& sorted)
{
    Visit visit;
    for (const std::string_view word : support::WordsInOrder(table.store(), std::move(sorted))) {
        visit(word);
    }
    return visit.total;
}

template <class Visit>
std::size_t plainWalk(const support::WordIds& table, support::WordIdList&& sorted)
{
    Visit visit;
    for (const WordId id : sorted) {
        visit(table[id]);
    }
    return visit.total;
}

// The body of the sorts and the walks: `run` is handed the table and a copy
// of one list of its numbers (made outside the time), the numbers in the
// order read for a sort and in byte order for a walk.
template <auto run, support::WordIdList Numbered::*list>
void onCopy(benchmark::State& state, Inputs& from, Input in)
{
    const Numbered& words = from.numbered(in);
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        support::WordIdList ids = words.*list;
        state.ResumeTiming();
        const auto result = run(words.table, std::move(ids));
        benchmark::DoNotOptimize(result);
    }
    micro::countItems(state, (words.*list).size());
}

// A variant's benchmark body, and the name it is registered under.
struct Variant {
    const char* name;
    void (*body)(benchmark::State&, Inputs&, Input);
};

// Registers each variant on each input of inputs(allLarge), as
// <what>/<shape>/<count>/<variant>, all taking their inputs from `from`.
void addEach(const std::shared_ptr<Inputs>& from, const char* what, bool allLarge,
             std::initializer_list<Variant> variants)
{
    for (const Input in : inputs(allLarge)) {
        const std::string group =
            std::string(what) + "/" + micro::nameOf(in.shape) + "/" + std::to_string(in.count);
        for (const Variant variant : variants) {
            micro::add(group, variant.name, [from, in, body = variant.body](benchmark::State& s) {
                body(s, *from, in);
            });
        }
    }
}

// The halves of a short word as loads of 8 or of 4 bytes, picked by
// branches on its length: the plain form of detail::shortHalves.
support::detail::Halves branchedHalves(std::string_view word)
{
    const char* const bytes = word.data();
    const std::size_t size = word.size();
    if (size >= 8) {
        return {support::detail::load64(bytes), support::detail::load64(bytes + size - 8)};
    }
    if (size >= 4) {
        return {support::detail::load32(bytes), support::detail::load32(bytes + size - 4)};
    }
    if (size > 0) {
        const auto byte = [&](std::size_t at) {
            return std::uint64_t{static_cast<unsigned char>(bytes[at])};
        };
        return {byte(0) | (byte(size / 2) << 8U) | (byte(size - 1) << 16U), 0};
    }
    return {};
}

template <support::detail::Halves (*halvesOf)(std::string_view)>
void sumHalves(benchmark::State& state, const std::vector<std::string>& words)
{
    for ([[maybe_unused]] auto _ : state) {
        std::uint64_t sum = 0;
        for (const std::string& word : words) {
            const support::detail::Halves halves = halvesOf(word);
            sum += halves.a ^ (halves.b * 3U);
        }
        benchmark::DoNotOptimize(sum);
    }
    micro::countItems(state, words.size());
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

    {
        constexpr std::size_t count = 1'000'000;
        const auto words = std::make_shared<std::vector<std::string>>();
        micro::Random random(0x5EED0200U);
        for (std::size_t i = 0; i < count; ++i) {
            std::string word(3 + random.below(10), ' ');
            for (char& c : word) {
                c = random.letter();
            }
            words->push_back(std::move(word));
        }
        const std::string what = "halves/mixed-3-12/" + std::to_string(count);
        add(what, "plain", [=](benchmark::State& s) { sumHalves<branchedHalves>(s, *words); });
        add(what, "shortHalves",
            [=](benchmark::State& s) { sumHalves<support::detail::shortHalves>(s, *words); });
    }

    // One line a variant: a name and a body of the kind its section takes.
    const auto from = std::make_shared<Inputs>();
    addEach(from, "number", true,
            {{"plain", numberWords<PlainMap>},
             {"intern-one", numberWords<OursOneByOne>},
             {"intern-batch", numberWords<OursBatch>},
             {"intern-batch-no-end-fetch", numberWords<OursBatchNoEnds>}});
    constexpr auto read = &Numbered::ids;
    constexpr auto sorted = &Numbered::sorted;
    addEach(from, "sort", false,
            {{"plain", onCopy<plainSort, read>},
             {"sortedByWord", onCopy<ourSort, read>},
             {"keys-on-one-thread", onCopy<sortWithout<false, true, true>, read>},
             {"no-fetch-after", onCopy<sortWithout<true, false, true>, read>},
             {"byte-digits", onCopy<sortWithout<true, true, false>, read>}});
    addEach(from, "walk", false,
            {{"plain", onCopy<plainWalk<SumSizes>, sorted>},
             {"inByteOrder", onCopy<ourWalk<SumSizes>, sorted>}});
    addEach(from, "walk-copy", false,
            {{"plain", onCopy<plainWalk<CopyOut>, sorted>},
             {"inByteOrder", onCopy<ourWalk<CopyOut>, sorted>}});
}
