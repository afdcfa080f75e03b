// The table of short words held whole (support/words/last_seen.hpp) beside
// its plain form, the word pieces (partition.hpp), on short words that
// mostly repeat: each distinct word's last position found, then the words
// written latest first (positioned.hpp), as recent-users does it. Plain:
// every occurrence copied into its piece by hash, the pieces taken on up to
// seven helper threads, each distinct word put at its last position.
// Table: each occurrence probed in one table of the distinct words, made
// at once for the most words, its home slot fetched a few words ahead.
// On words of 3 to 12 bytes (last-seen/mid-words/*), the same with keys of
// 16 bytes, the slots made first for 2^15 words and grown once.
#include "harness.hpp"

#include "support/threads.hpp"
#include "support/words/hash.hpp"
#include "support/words/last_seen.hpp"
#include "support/words/partition.hpp"
#include "support/words/positioned.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct LastPosition {
    using Tag = std::uint32_t;
    static void combine(Tag& first, const Tag& later)
    {
        first = later;
    }
};

// `count` words of `shortest` to `longest` letters drawn at random from
// `distinct` of them, as views into one text.
struct ShortWords {
    std::string bytes;
    std::vector<std::string_view> words;
};

ShortWords shortWords(std::size_t count, std::size_t distinct, std::size_t shortest = 4,
                      std::size_t longest = 4)
{
    std::mt19937_64 random(0x5EED4444U + distinct);
    std::vector<std::string> vocabulary(distinct);
    for (std::string& word : vocabulary) {
        for (std::size_t k = shortest + random() % (longest - shortest + 1); k > 0; --k) {
            word += static_cast<char>('A' + random() % 58);
        }
    }
    ShortWords text;
    std::vector<std::size_t> starts;
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < count; ++i) {
        which.push_back(random() % distinct);
        starts.push_back(text.bytes.size());
        text.bytes += vocabulary[which.back()];
        text.bytes += '\n';
    }
    for (std::size_t i = 0; i < count; ++i) {
        text.words.emplace_back(text.bytes.data() + starts[i], vocabulary[which[i]].size());
    }
    return text;
}

std::size_t inPieces(const ShortWords& text, std::string& out)
{
    using Partition = support::BasicWordPartition<support::WordHash, LastPosition>;
    const support::WordHash hash;
    Partition users(Partition::pieceBitsFor(text.bytes.size()), hash);
    for (std::size_t i = 0; i < text.words.size(); ++i) {
        users.add(text.words[i], static_cast<std::uint32_t>(i));
    }
    const unsigned helpers = support::helpersHere(users.pieces() - 1, 7);
    support::PositionedWords sorrend(text.words.size(), helpers + 1);
    out.clear();
    users.takePiecesOnThreads(
        helpers,
        [&](unsigned me, std::string_view user, std::uint32_t last) {
            sorrend.add(me, last, user);
        },
        [&](unsigned me, std::size_t /*piece*/, const Partition::PieceMemory& memory) {
            for (const auto& block : memory.blocks()) {
                sorrend.lend(me, block.begin(), block.end());
            }
        },
        [&] { sorrend.writeLatestFirst('\n', [&](std::string_view lines) { out += lines; }); });
    return out.size();
}

template <std::size_t longest = 8, std::size_t firstWords = std::size_t{1} << 17U>
std::size_t inTable(const ShortWords& text, std::string& out)
{
    const support::WordHash hash;
    support::BasicShortWordsLast<support::WordHash, longest> seen(std::size_t{1} << 17U, hash,
                                                                  firstWords);
    for (std::size_t i = 0; i < text.words.size(); ++i) {
        if (!seen.add(text.words[i], static_cast<std::uint32_t>(i))) {
            return 0;
        }
    }
    support::PositionedWords sorrend(text.words.size());
    seen.forEach([&](std::string_view user, std::uint32_t last) { sorrend.add(last, user); });
    out.clear();
    sorrend.writeLatestFirst('\n', [&](std::string_view lines) { out += lines; });
    return out.size();
}

} // namespace

void micro::addLastSeenBenchmarks()
{
    struct Size {
        std::size_t count;
        std::size_t distinct;
        std::size_t shortest;
        std::size_t longest;
        const char* name;
    };
    const auto body = [](const Size size, auto way) {
        return [=](benchmark::State& state) {
            const ShortWords text =
                shortWords(size.count, size.distinct, size.shortest, size.longest);
            std::string out;
            out.reserve(text.bytes.size());
            for ([[maybe_unused]] auto _ : state) {
                benchmark::DoNotOptimize(way(text, out));
            }
            countItems(state, size.count);
        };
    };
    for (const Size size : std::array<Size, 2>{
             {{100'000, 10'000, 4, 4, "10^5"}, {1'000'000, 100'000, 4, 4, "10^6"}}}) {
        const std::string group = std::string("last-seen/short-words/") + size.name;
        add(group, "plain", body(size, inPieces));
        add(group, "table", body(size, inTable<>));
    }
    for (const Size size : std::array<Size, 2>{{{1'000'000, 1'000, 3, 12, "10^6-1k-users"},
                                                {1'000'000, 100'000, 3, 12, "10^6-100k-users"}}}) {
        const std::string group = std::string("last-seen/mid-words/") + size.name;
        add(group, "plain", body(size, inPieces));
        add(group, "table", body(size, inTable<16, std::size_t{1} << 15U>));
    }
}
