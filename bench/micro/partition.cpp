// The word pieces (support/words/partition.hpp) beside their plain form:
// the distinct words of a text and the tags each was added with, found with
// one word table over all of them (plain: WordIds and a byte of tags a
// number, as the programs did before), with the pieces, and with the
// pieces' plain path of one piece, which an input that fits the cache takes.
// The pieces by leading bytes beside them (leading-bytes), whose front
// table goes where it takes in few words and whose large tables are probed
// in batches. And the ordered words (support/words/ordered.hpp) beside
// theirs: the distinct words of a text collected and walked in byte order,
// as keys that hold the short ones whole, or (plain) in a WordStore sorted
// by sortedByWord and walked through their records; the long ones left
// where they lie in the text (lasting), or views of them sorted by the word
// sort alone, which then finds their shared prefix itself (views). And the two together
// as store-difference uses them (in-one-list/*): the words in one list made
// into lines in byte order, from pieces by hash and one sort of all the
// words (plain), or from pieces by leading bytes, each sorted and made into
// lines on a thread of its own (leading-bytes). And few distinct words,
// every one a repeat (front/vocab-1k/*), where all but a thousand words
// are found in the front table, whose slots hold the short words whole
// and their tags, so that a repeat reads no record. And words of four
// bytes (pieces/short-words/*, in-one-list/short-words/*), for which the
// sample of pieces by leading bytes doubles the pieces.
//
// What these showed for the partition's tuning (support/words/partition/
// tuning.hpp), each beside the form without it:
//   shortKeyed, a piece of short words sorted rather than hashed:
//     in-one-list/short-words/1000000 23.5 ms to 20; pieces/short-words/
//     1000000/leading-bytes 26 ms to 22.
//   mostDoubledBits, the pieces doubled for short words up to 2^5: on the
//     four-byte words, 16 pieces to 32 3% faster, 128 to 256 20% slower.
#include "data.hpp"
#include "harness.hpp"

#include "support/words/hash.hpp"
#include "support/words/id.hpp"
#include "support/words/in_order.hpp"
#include "support/words/ordered.hpp"
#include "support/words/partition.hpp"
#include "support/words/sort.hpp"
#include "support/words/store.hpp"
#include "support/words/table.hpp"
#include "support/words/word_lines.hpp"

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

// Each word's tag: the first half of the text one list, the rest the other.
std::uint8_t tagOf(std::size_t at, std::size_t count)
{
    return at < count / 2 ? 1 : 2;
}

// The words in exactly one list, counted: a table over all the words.
std::size_t withTable(const micro::Text& text)
{
    support::WordIds words{support::WordHash(seed)};
    std::vector<std::uint8_t> tags;
    for (std::size_t at = 0; at < text.words.size(); ++at) {
        const support::WordId id = words.intern(text.words[at]);
        if (id == tags.size()) {
            tags.push_back(0);
        }
        tags[id] |= tagOf(at, text.words.size());
    }
    std::size_t once = 0;
    for (const std::uint8_t tag : tags) {
        once += tag != 3 ? 1 : 0;
    }
    return once;
}

// The same with the pieces, `bits` of them (0: the plain path of one).
std::size_t withPieces(const micro::Text& text, unsigned bits,
                       support::PieceOrder order = support::PieceOrder::byHash)
{
    support::WordPartition words(bits, order, support::WordHash(seed));
    for (std::size_t at = 0; at < text.words.size(); ++at) {
        words.add(text.words[at], tagOf(at, text.words.size()));
    }
    std::size_t once = 0;
    words.takePieces(
        [&](std::string_view /*word*/, std::uint8_t tag) { once += tag != 3 ? 1 : 0; });
    return once;
}

// The distinct words of a text (each first time it comes) walked in byte
// order, their lengths added up: through a store and the word sort.
std::size_t sortedInStore(const micro::Text& text, const std::vector<std::size_t>& firsts)
{
    support::WordStore store;
    support::WordIdList ids;
    for (const std::size_t at : firsts) {
        ids.push_back(static_cast<support::WordId>(store.size()));
        store.add(text.words[at]);
    }
    std::size_t total = 0;
    for (const std::string_view word :
         support::WordsInOrder(store, support::sortedByWord(store, std::move(ids)))) {
        total += word.size();
    }
    return total;
}

// The same through the ordered words; where `lasting`, each word added as
// lasting (it lies in the text until the walk is over): the long ones
// sorted where they lie, none copied, and the prefix they share counted as
// they come.
template <bool lasting>
std::size_t sortedThroughOrdered(const micro::Text& text, const std::vector<std::size_t>& firsts)
{
    support::OrderedWords ordered;
    for (const std::size_t at : firsts) {
        if constexpr (lasting) {
            ordered.addLasting(text.words[at]);
        } else {
            ordered.add(text.words[at]);
        }
    }
    std::size_t total = 0;
    ordered.inByteOrder([&](std::string_view word) { total += word.size(); });
    return total;
}

// Views of the words sorted where they lie by the word sort alone, which
// finds the prefix they share in a pass of its own over all of them.
std::size_t sortedViews(const micro::Text& text, const std::vector<std::size_t>& firsts)
{
    std::vector<std::string_view> views;
    views.reserve(firsts.size());
    for (const std::size_t at : firsts) {
        views.push_back(text.words[at]);
    }
    std::size_t total = 0;
    for (const support::WordId id : support::sortedByWord(views)) {
        total += views[id].size();
    }
    return total;
}

// The words of `text` in one list as lines in byte order, their bytes
// counted (word_lines.hpp's linesInByteOrder), on `bits` pieces by `order`:
// by hash, sorted as one; by leading bytes, each piece on its own.
std::size_t linesInOneList(const micro::Text& text, unsigned bits, support::PieceOrder order)
{
    support::WordPartition words(bits, order, support::WordHash(seed));
    for (std::size_t at = 0; at < text.words.size(); ++at) {
        words.add(text.words[at], tagOf(at, text.words.size()));
    }
    std::size_t total = 0;
    support::linesInByteOrder(
        words, [](std::uint8_t tag) { return tag != 3; }, [](std::size_t /*count*/) {},
        [&](std::string_view lines) { total += lines.size(); });
    return total;
}

// `count` words drawn evenly from a vocabulary of 1000, as the programs'
// vocab-1k input is.
micro::Text fewWords(std::size_t count)
{
    micro::Random random(seed);
    const std::vector<std::string> vocabulary = micro::vocabulary(random, 1000);
    micro::Text text;
    std::vector<std::pair<std::size_t, std::size_t>> places;
    places.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& word = vocabulary[random.below(vocabulary.size())];
        places.emplace_back(text.bytes.size(), word.size());
        text.bytes += word;
        text.bytes += '\n';
    }
    text.words.reserve(count);
    for (const auto& [start, size] : places) {
        text.words.emplace_back(text.bytes.data() + start, size);
    }
    return text;
}

// `count` words of four letters or digits, most of them distinct: the
// sample of pieces by leading bytes then doubles the pieces.
micro::Text shortWords(std::size_t count)
{
    static constexpr std::string_view letters =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    micro::Random random(seed);
    micro::Text text;
    text.bytes.reserve(5 * count);
    for (std::size_t i = 0; i < count; ++i) {
        for (int letter = 0; letter < 4; ++letter) {
            text.bytes += letters[random.below(letters.size())];
        }
        text.bytes += '\n';
    }
    text.words.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        text.words.emplace_back(text.bytes.data() + 5 * i, 4);
    }
    return text;
}

// Where each distinct word of `text` first comes.
std::vector<std::size_t> firstPlaces(const micro::Text& text)
{
    support::WordIds words{support::WordHash(seed)};
    std::vector<std::size_t> firsts;
    for (std::size_t at = 0; at < text.words.size(); ++at) {
        if (words.intern(text.words[at]) == firsts.size()) {
            firsts.push_back(at);
        }
    }
    return firsts;
}

// The bodies of benchmarks over one text of `count` words, made by `make`
// when the first of them runs (so that listing the benchmarks makes none):
// body(find) times find(text).
auto bodiesOver(micro::Text (*make)(std::size_t), std::size_t count)
{
    const auto text = std::make_shared<micro::Text>();
    return [=](auto find) {
        return [=](benchmark::State& state) {
            if (text->words.empty()) {
                *text = make(count);
            }
            for ([[maybe_unused]] auto _ : state) {
                benchmark::DoNotOptimize(find(*text));
            }
            micro::countItems(state, count);
        };
    };
}

// A group's variants that find each word's first place: a table alone,
// pieces by hash of `bits` bits, and pieces by leading bytes; body(find)
// times find(text).
template <class Body>
void addFinders(const std::string& group, const Body& body, unsigned bits)
{
    micro::add(group, "plain", body([](const micro::Text& text) { return withTable(text); }));
    micro::add(group, "pieces",
               body([bits](const micro::Text& text) { return withPieces(text, bits); }));
    micro::add(group, "leading-bytes", body([bits](const micro::Text& text) {
                   return withPieces(text, bits, support::PieceOrder::byLeadingBytes);
               }));
}

} // namespace

void micro::addPartitionBenchmarks()
{
    const auto texts = std::make_shared<micro::Texts>();
    {
        constexpr std::size_t count = 1'000'000;
        const auto body = bodiesOver(fewWords, count);
        const unsigned bits = support::WordPartition::pieceBitsFor(9 * count);
        const std::string group = "front/vocab-1k/" + std::to_string(count);
        addFinders(group, body, bits);
    }
    {
        constexpr std::size_t count = 1'000'000;
        const auto body = bodiesOver(shortWords, count);
        const unsigned bits = support::WordPartition::pieceBitsFor(5 * count);
        const std::string group = "pieces/short-words/" + std::to_string(count);
        addFinders(group, body, bits);
        add("in-one-list/short-words/" + std::to_string(count), "leading-bytes",
            body([bits](const Text& text) {
                return linesInOneList(text, bits, support::PieceOrder::byLeadingBytes);
            }));
    }
    for (const Shape shape : {Shape::typical, Shape::distinct, Shape::longPrefix}) {
        for (const std::size_t count : std::array<std::size_t, 2>{1'000'000, 10'000'000}) {
            const std::string group =
                std::string("pieces/") + nameOf(shape) + "/" + std::to_string(count);
            const auto body = [=](auto find) {
                return [=](benchmark::State& state) {
                    const Text& text = texts->text(shape, count);
                    for ([[maybe_unused]] auto _ : state) {
                        benchmark::DoNotOptimize(find(text));
                    }
                    countItems(state, count);
                };
            };
            const unsigned bits = support::WordPartition::pieceBitsFor(9 * count);
            addFinders(group, body, bits);
            add(group, "one-piece", body([](const Text& text) { return withPieces(text, 0); }));

            const std::string linesGroup =
                std::string("in-one-list/") + nameOf(shape) + "/" + std::to_string(count);
            add(linesGroup, "plain", body([bits](const Text& text) {
                    return linesInOneList(text, bits, support::PieceOrder::byHash);
                }));
            add(linesGroup, "leading-bytes", body([bits](const Text& text) {
                    return linesInOneList(text, bits, support::PieceOrder::byLeadingBytes);
                }));

            const std::string orderedGroup =
                std::string("ordered/") + nameOf(shape) + "/" + std::to_string(count);
            const auto orderedBody = [=](auto walk) {
                return [=](benchmark::State& state) {
                    const Text& text = texts->text(shape, count);
                    const std::vector<std::size_t> firsts = firstPlaces(text);
                    for ([[maybe_unused]] auto _ : state) {
                        benchmark::DoNotOptimize(walk(text, firsts));
                    }
                    countItems(state, firsts.size());
                };
            };
            add(orderedGroup, "plain", orderedBody(sortedInStore));
            add(orderedGroup, "keys", orderedBody(sortedThroughOrdered<false>));
            add(orderedGroup, "lasting", orderedBody(sortedThroughOrdered<true>));
            add(orderedGroup, "views", orderedBody(sortedViews));
        }
    }
}
