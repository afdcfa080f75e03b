// The latest-first walk: n words read in the order they came, then every
// distinct word handed back once, at its latest occurrence, the latest
// first, as a walk from the last word to the first gives them when it skips
// each word it has met before. One entry point, LatestFirstWords, which
// picks its own way from the input's size and the length of its words: a
// hash table of the distinct words (open addressing), or radix
// partitioning by hash into cache-sized pieces, and then each word put at
// its last position in cache-sized bands of a direct-address array.
//
//     readFrom(input) ─ the way ─► short table  each distinct word held whole with
//                      (below)                  its last position (last_seen.hpp);
//                          │                    it gives up on a longer word, past its
//                          │                    most words, or at a check where too
//                          │                    many were new: on in the pieces
//                          ├─────────► one table  every word numbered, the list of
//                          │                      numbers kept (latest_first/one_table.hpp)
//                          └─────────► pieces     cache-sized pieces by hash, each word
//                                                 with its larger position (partition.hpp),
//                                                 read on threads from a file
//                                                 (read_on_threads.hpp)
//
//     linesLatestFirst(end, write) ──► write(lines), each word followed by `end`:
//       short table, pieces: each word at its last position, written band by band
//                            of positions (positioned.hpp), the pieces taken on threads
//       one table:           its list walked from the last number, the numbers met
//                            kept in a bitset
//
// Which way (LatestFirstTuning::wayFor), b the bytes left per word:
//
//     | input                                        | way                   |
//     |----------------------------------------------|-----------------------|
//     | a pipe, or no words: n <= tableWordsAtMost   | one table             |
//     | a pipe: more words                           | pieces                |
//     | b <= shortWordBytes                          | short table, 8 bytes  |
//     | b <= midShortWordBytes                       | short table, 16 bytes |
//     | b >= longWordBytes                           | one table             |
//     | b >= midWordBytes and n <= tableWordsAtMost  | one table             |
//     | otherwise                                    | pieces                |
//
// Every way hands back the same bytes (its blocks cut where it likes), so
// a caller's own output pass, its separator and what it writes around the
// lines, shows on every input, from a file or a pipe alike. A test or a
// benchmark forces a way, and makes the tuning's limits small, through
// LatestFirstHook. The limits are measured on bench/run's recent-users
// shapes (LatestFirstTuning says which); bench/micro/latest_first.cpp times
// each way forced side by side in one process (latest-first/*).
#pragma once

#include "support/input.hpp"
#include "support/jobs/latest_first/one_table.hpp"
#include "support/threads.hpp"
#include "support/words/hash.hpp"
#include "support/words/last_seen.hpp"
#include "support/words/partition.hpp"
#include "support/words/positioned.hpp"
#include "support/words/read_on_threads.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <variant>

namespace support {

// The ways the words can go (the table above).
enum class LatestFirstWay { shortTable, midTable, oneTable, pieces };

// The job's tuning, in one place, with the selectors that read it.
struct LatestFirstTuning {
    // A look, once `at` words are read, at whether more than `mostNew` of
    // them were new.
    struct Check {
        int at;
        std::size_t mostNew;
    };

    // Words of shortWordBytes or fewer on average, separators included, are
    // mostly of at most 8 bytes, which a slot holds whole (last_seen.hpp):
    // where they mostly repeat, that table of the distinct words alone stays
    // in the last cache, and an occurrence costs a probe and no copy. It
    // gives up on a word longer than it keeps, or past shortTableWordsAtMost
    // distinct words (a table of 4 MB); what it holds and the words still
    // to come then go to the pieces.
    // The pieces, taken on several threads and their memory then reused for
    // the bands of positions, beat the one table on other short words at
    // 10^6 words as at 10^7, but they copy every occurrence and read it
    // back, so the longer the words, the more the table gains: up to
    // tableWordsAtMost words (a table that fits the last cache), it wins on
    // words of midWordBytes or more, and beyond, where it costs a trip to
    // memory for each new word, on words of longWordBytes or more. A pipe's
    // bytes cannot be known: up to tableWordsAtMost words, the table, whose
    // cost grows with the words read alone. (Measured side by side, each
    // way: bench/run's recent-users shapes at 10^6 and 10^7 items, alone and
    // right after a run that let go of much memory; long-words and
    // long-prefix for the long words; short-words for the short ones.)
    std::size_t shortWordBytes = 6;
    std::size_t shortTableWordsAtMost = std::size_t{1} << 17U;
    int tableWordsAtMost = 1 << 20;
    std::size_t midWordBytes = 16;
    std::size_t longWordBytes = 64;

    // Words of up to 16 bytes in a table like that of the short words, its
    // slots wider, where they average at most midShortWordBytes bytes with
    // their separators. Its slots are made first for firstMidWords words,
    // since most such inputs name far fewer users than they have words.
    // Where the words repeat too seldom for the table to gain, they go to
    // the pieces before it grows: where more than seven in eight of the
    // first 2^12 were new, or more than seven in sixteen of the first 2^14
    // (a hundred thousand users drawn unevenly have about two in five new
    // there, and half of the words new stays above it). The checks stand
    // in order of `at`.
    std::size_t midShortWordBytes = 12;
    std::size_t firstMidWords = std::size_t{1} << 14U;
    std::array<Check, 2> midChecks = {{
        {.at = 1 << 12, .mostNew = (std::size_t{1} << 12U) / 8 * 7},
        {.at = 1 << 14, .mostNew = (std::size_t{1} << 14U) / 16 * 7},
    }};

    // The pieces' helper threads: at most helpersAtMost, and one for each
    // recordsPerHelper records held, since a thread's start costs about
    // what taking that many does; words that mostly repeat leave few
    // records.
    unsigned helpersAtMost = mostHelperThreads;
    std::size_t recordsPerHelper = std::size_t{1} << 14U;

    // Reading into the pieces on several threads, where the input is a
    // file (a pipe's reader would wait for a whole stretch that may never
    // come): one helper for each readingBytesPerHelper bytes still to read,
    // up to helpersAtMost, the input taken in stretches of
    // readingWindowBytes. Reading the words into the pieces was half of the
    // whole run on one thread (recent-mix at 10^6).
    std::size_t readingBytesPerHelper = std::size_t{1} << 18U;
    std::size_t readingWindowBytes = std::size_t{1} << 21U;

    // The way for `n` words in at most `bytes` bytes (a pipe: nullopt).
    [[nodiscard]] constexpr LatestFirstWay wayFor(int n, std::optional<std::size_t> bytes) const
    {
        if (!bytes || n <= 0) {
            return n <= tableWordsAtMost ? LatestFirstWay::oneTable : LatestFirstWay::pieces;
        }
        const std::size_t perWord = *bytes / static_cast<std::size_t>(n);
        if (perWord <= shortWordBytes) {
            return LatestFirstWay::shortTable;
        }
        if (perWord <= midShortWordBytes) {
            return LatestFirstWay::midTable;
        }
        if (perWord >= longWordBytes || (n <= tableWordsAtMost && perWord >= midWordBytes)) {
            return LatestFirstWay::oneTable;
        }
        return LatestFirstWay::pieces;
    }

    // The helper threads that read into the pieces with `bytesLeft` bytes
    // still to read: none from a pipe.
    [[nodiscard]] unsigned readingHelpers(std::optional<std::size_t> bytesLeft) const
    {
        return bytesLeft ? helpersHere(*bytesLeft / readingBytesPerHelper, helpersAtMost) : 0;
    }

    // The helper threads that take `pieces` pieces of `records` records.
    [[nodiscard]] unsigned takingHelpers(std::size_t pieces, std::size_t records) const
    {
        return helpersHere(std::min(pieces - 1, records / recordsPerHelper), helpersAtMost);
    }
};

static_assert(LatestFirstTuning{}.midChecks.front().at < LatestFirstTuning{}.midChecks.back().at,
              "the checks stand in order");
static_assert(LatestFirstTuning{}.midChecks.back().at <= int{LatestFirstTuning{}.firstMidWords},
              "no check after the wider table grows");
static_assert(LatestFirstTuning{}.shortWordBytes < LatestFirstTuning{}.midShortWordBytes &&
                  LatestFirstTuning{}.midShortWordBytes < LatestFirstTuning{}.midWordBytes &&
                  LatestFirstTuning{}.midWordBytes < LatestFirstTuning{}.longWordBytes,
              "the bands of bytes per word follow one another");

// A test's or a benchmark's hold on the job, as WordSortTricks is the
// sort's: one way forced whatever the input (none: the tuning's choice),
// and the tuning's limits set small enough for small inputs to meet them.
struct LatestFirstHook {
    std::optional<LatestFirstWay> way;
    LatestFirstTuning tuning;
};

namespace detail {

// A word's tag in the pieces: where it stood, the larger position kept, so
// that each distinct word comes out of the pieces with its last one, in
// whatever order the stretches of input read on several threads join.
struct LastPosition {
    using Tag = PositionedWords::Position;
    static void combine(Tag& first, const Tag& later)
    {
        first = std::max(first, later);
    }
};

static_assert(std::is_same_v<LastPosition::Tag, BasicShortWordsLast<WordHash>::Position>,
              "the short table's positions are the pieces' tags");
static_assert(std::uint64_t{std::numeric_limits<LastPosition::Tag>::max()} >= INT_MAX,
              "a position holds every word's index");

} // namespace detail

// The words of one run of the job: readFrom() once, then
// linesLatestFirst() once. `Hash` is a parameter so that the tests can give
// every word the same hash value.
template <class Hash>
class BasicLatestFirstWords {
  public:
    // Room for `n` words (0 or more), nothing taken before they come: the
    // containers grow as the words arrive, so a count that the input does
    // not back up costs nothing before the input runs out.
    explicit BasicLatestFirstWords(int n, LatestFirstHook hook = {}, const Hash& hash = Hash())
        : n_(n), hook_(hook), hash_(hash)
    {
        if (n < 0) {
            throw std::invalid_argument("a negative count of words");
        }
    }

    // Reads the n words from `input`, refusing input that ends before them.
    void readFrom(Input& input)
    {
        const std::optional<std::size_t> bytes = input.bytesLeftAtMost();
        // The pieces are sized for the whole input, most of which is still
        // to come where a short table gives up.
        pieceBits_ = Pieces::pieceBitsFor(bytes);
        const LatestFirstTuning& tuning = hook_.tuning;
        switch (hook_.way.value_or(tuning.wayFor(n_, bytes))) {
        case LatestFirstWay::shortTable:
            readShort<8>(input, tuning.shortTableWordsAtMost, {});
            break;
        case LatestFirstWay::midTable:
            readShort<16>(input, tuning.firstMidWords, tuning.midChecks);
            break;
        case LatestFirstWay::oneTable:
            held_.template emplace<OneTable>(hash_).readFrom(input, n_);
            break;
        case LatestFirstWay::pieces:
            readPieces(input, held_.template emplace<Pieces>(piecesOf()), 0);
            break;
        }
    }

    // `write(lines)` with every distinct word read, latest occurrence
    // first, each followed by `end`, in a few blocks of many lines each
    // (the lines end where the blocks do); the views last until `write`
    // returns. Nothing is held afterwards.
    template <class Write>
    void linesLatestFirst(char end, Write write)
    {
        if (auto* sorrend = std::get_if<PositionedWords>(&held_)) {
            sorrend->writeLatestFirst(end, write);
        } else if (auto* table = std::get_if<OneTable>(&held_)) {
            table->writeLatestFirst(end, write);
        } else if (auto* users = std::get_if<Pieces>(&held_)) {
            writeFromPieces(*users, end, write);
        }
        held_ = std::monostate{};
    }

  private:
    using Tag = detail::LastPosition::Tag;
    using Pieces = BasicWordPartition<Hash, detail::LastPosition>;
    using OneTable = latest_first::OneTable<Hash>;

    // The pieces of the words, in 2^pieceBits_ pieces by hash. They are
    // taken on threads, after which their memory goes back at once, so
    // their blocks are cut from a few regions, which go back in a few
    // calls (partition.hpp).
    [[nodiscard]] Pieces piecesOf() const
    {
        return Pieces(pieceBits_, PieceOrder::byHash, hash_, PieceRelease::together);
    }

    // Short words in a table that holds each distinct one whole with its
    // last position (last_seen.hpp), then put in order of those positions;
    // where the table gives up, what it holds and the words still to come
    // go to the pieces. The table holds at most shortTableWordsAtMost
    // words, and no more than the count; it is made at once for
    // `firstWords` of them. At each of the `checks`, in order of their word
    // counts, the table's words and those still to come go to the pieces
    // if too many of those read were new.
    template <std::size_t longest>
    void readShort(Input& input, std::size_t firstWords,
                   std::span<const LatestFirstTuning::Check> checks)
    {
        BasicShortWordsLast<Hash, longest> seen(
            std::min(hook_.tuning.shortTableWordsAtMost, static_cast<std::size_t>(n_)), hash_,
            firstWords);
        const auto toPieces = [&](int from, std::optional<std::string_view> user) {
            Pieces& users = held_.template emplace<Pieces>(piecesOf());
            seen.forEach([&](std::string_view word, Tag last) { users.add(word, last); });
            if (user) {
                users.add(*user, static_cast<Tag>(from));
                ++from;
            }
            readPieces(input, users, from);
        };
        for (int i = 0; i < n_; ++i) {
            if (!checks.empty() && i == checks.front().at) {
                if (seen.words() > checks.front().mostNew) {
                    toPieces(i, std::nullopt);
                    return;
                }
                checks = checks.subspan(1);
            }
            const std::string_view user = input.word("word", i + 1);
            if (!seen.add(user, static_cast<Tag>(i))) {
                toPieces(i, user);
                return;
            }
        }
        auto& sorrend = held_.template emplace<PositionedWords>(static_cast<std::size_t>(n_));
        seen.forEach([&](std::string_view user, Tag last) { sorrend.add(last, user); });
    }

    // The words from the `from`th on added to `users`, on this thread and
    // the reading helpers, from a file in stretches of whole words
    // (read_on_threads.hpp). Out of line: inlined into readShort, it took
    // registers from the short table's loop, five instructions more for
    // each word (callgrind, 10^5 words of 3 to 6 bytes from a file).
    [[gnu::noinline]] void readPieces(Input& input, Pieces& users, int from) const
    {
        const LatestFirstTuning& tuning = hook_.tuning;
        const ReadingOnThreads reading = {.helpers = tuning.readingHelpers(input.bytesLeftAtMost()),
                                          .stretchBytes = tuning.readingWindowBytes};
        addWordsOnThreads(input, users, from, n_, reading, [this] { return piecesOf(); });
    }

    // The pieces come out in hash order, each taken on one of a few
    // threads; sorrend puts each word at its last position, in bands of
    // positions that fit the cache (positioned.hpp), each thread filling
    // its own lists of them, over the memory of the pieces it took before.
    template <class Write>
    void writeFromPieces(Pieces& users, char end, Write& write) const
    {
        const unsigned helpers = hook_.tuning.takingHelpers(users.pieces(), users.records());
        PositionedWords sorrend(static_cast<std::size_t>(n_), helpers + 1);
        users.takePiecesOnThreads(
            helpers,
            [&](unsigned me, std::string_view user, Tag last) { sorrend.add(me, last, user); },
            [&](unsigned me, std::size_t /*piece*/, const typename Pieces::PieceMemory& memory) {
                for (const auto& block : memory.blocks()) {
                    sorrend.lend(me, block.begin(), block.last());
                }
            },
            [&] { sorrend.writeLatestFirst(end, write); });
    }

    int n_;
    LatestFirstHook hook_;
    Hash hash_;
    unsigned pieceBits_ = 0;
    // What the reading left for the walk: each word at its last position,
    // the one table, or the pieces.
    std::variant<std::monostate, PositionedWords, OneTable, Pieces> held_;
};

using LatestFirstWords = BasicLatestFirstWords<WordHash>;

} // namespace support
