// recent-users: reads a counted list of words, each naming a user, in the
// order in which they occurred, and writes every distinct word once, the one
// used most recently first.
//
// Input:  n, then n words (any whitespace).
// Output: an empty line, then each distinct word on a line of its own,
//         ordered by its last occurrence, latest first.

#include "support/run.hpp"
#include "support/threads.hpp"
#include "support/words/hash.hpp"
#include "support/words/id_set.hpp"
#include "support/words/last_seen.hpp"
#include "support/words/partition.hpp"
#include "support/words/positioned.hpp"
#include "support/words/read.hpp"
#include "support/words/table.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace {

constexpr support::About about = {
    .name = "recent-users",
    .summary = "Every distinct word once, the one that occurred last first.",
    .reads = "n, then n words, each naming a user, in the order in which they occurred.",
    .writes = "an empty line, then each distinct word on a line of its own, ordered by its "
              "last occurrence, latest first.",
    .example = "5  x y x z y",
    .exampleOutput = "\ny\nz\nx\n",
};

// A word's tag in the pieces: where it stood, the larger position kept, so
// that each distinct word comes out of the pieces with its last one, in
// whatever order the stretches of input read on several threads join.
struct LastPosition {
    using Tag = support::PositionedWords::Position;
    static void combine(Tag& first, const Tag& later)
    {
        first = std::max(first, later);
    }
};

// Which way the words go: a table of short words held whole, one table
// for all of them, or the pieces. Words of shortWordBytes or fewer on
// average, separators included, are mostly of at most 8 bytes, which a
// slot holds whole (last_seen.hpp): where they mostly repeat, that table of
// the distinct words alone stays in the last cache, and an occurrence costs
// a probe and no copy. It gives up on a word longer than it keeps, or past
// shortTableWordsAtMost distinct words (a table of 4 MB); what it holds and
// the words still to come then go to the pieces.
// The pieces, taken on several threads and their memory then reused for the
// bands of positions, beat the one table on other short words at 10^6
// words as at 10^7, but they copy every occurrence and read it back, so
// the longer the words, the more the table gains: up to tableWordsAtMost
// words (a table that fits the last cache), it wins on words of
// midWordBytes or more, and beyond, where it costs a trip to memory for
// each new word, on words of longWordBytes or more. A pipe's bytes cannot
// be known: up to tableWordsAtMost words, the table, whose cost grows with
// the words read alone. (Measured side by side, each way: bench/run's
// recent-users shapes at 10^6 and 10^7 items, alone and right after a run
// that let go of much memory; long-words and long-prefix for the long
// words; short-words for the short ones.)
constexpr std::size_t shortWordBytes = 6;
constexpr std::size_t shortTableWordsAtMost = std::size_t{1} << 17U;
constexpr int tableWordsAtMost = 1 << 20;
constexpr std::size_t midWordBytes = 16;
constexpr std::size_t longWordBytes = 64;
// The pieces' helper threads: at most mostHelpers, and one for each
// recordsPerHelper records held, since a thread's start costs about what
// taking that many does; words that mostly repeat leave few records.
constexpr unsigned mostHelpers = support::mostHelperThreads;
constexpr std::size_t recordsPerHelper = std::size_t{1} << 14U;
// Reading into the pieces on several threads, where standard input is a
// file (a pipe's reader would wait for a whole stretch that may never
// come): one helper for each readingBytesPerHelper bytes still to read, up
// to mostHelpers, the input taken in stretches of readingWindowBytes.
constexpr std::size_t readingBytesPerHelper = std::size_t{1} << 18U;
constexpr std::size_t readingWindowBytes = std::size_t{1} << 21U;

// Words of up to 16 bytes in a table like that of the short words, its
// slots wider, where they average at most midShortWordBytes bytes with
// their separators. Its slots are made first for firstMidWords words, since
// most such inputs name far fewer users than they have words. Where the
// words repeat too seldom for the table to gain, they go to the pieces
// before it grows: where more than seven in eight of the first 2^12 were
// new, or more than seven in sixteen of the first 2^14 (a hundred thousand
// users drawn unevenly have about two in five new there, and half of the
// words new stays above it).
constexpr std::size_t midShortWordBytes = 12;
constexpr std::size_t firstMidWords = std::size_t{1} << 14U;

// A look, once `at` words are read, at whether more than `mostNew` of them
// were new.
struct Check {
    int at;
    std::size_t mostNew;
};
constexpr std::array<Check, 2> midChecks = {{
    {.at = 1 << 12, .mostNew = (std::size_t{1} << 12U) / 8 * 7},
    {.at = 1 << 14, .mostNew = (std::size_t{1} << 14U) / 16 * 7},
}};
static_assert(midChecks.back().at <= int{firstMidWords}, "no check after the table grows");

enum class Way { shortTable, midTable, oneTable, pieces };

Way wayFor(int n, std::optional<std::size_t> bytes)
{
    if (!bytes || n == 0) {
        return n <= tableWordsAtMost ? Way::oneTable : Way::pieces;
    }
    const std::size_t perWord = *bytes / static_cast<std::size_t>(n);
    if (perWord <= shortWordBytes) {
        return Way::shortTable;
    }
    if (perWord <= midShortWordBytes) {
        return Way::midTable;
    }
    if (perWord >= longWordBytes || (n <= tableWordsAtMost && perWord >= midWordBytes)) {
        return Way::oneTable;
    }
    return Way::pieces;
}

template <class Hash>
using Users = support::BasicWordPartition<Hash, LastPosition>;

// The pieces of the words, in 2^pieceBits pieces by hash. They are taken on
// threads, after which their memory goes back at once, so their blocks are
// cut from a few regions, which go back in a few calls (partition.hpp).
template <class Hash>
Users<Hash> piecesOf(unsigned pieceBits, const Hash& hash)
{
    return Users<Hash>(pieceBits, support::PieceOrder::byHash, hash,
                       support::PieceRelease::together);
}

// The words from the `from`th on added to `users`, each at its position.
template <class Hash>
void addWords(support::Input& input, Users<Hash>& users, int from, int n)
{
    for (int i = from; i < n; ++i) {
        users.add(input.word("word", i + 1), static_cast<LastPosition::Tag>(i));
    }
}

// The helper threads that read into the pieces, at most `helpersAtMost`:
// none from a pipe.
inline unsigned readingHelpers(const support::Input& input, unsigned helpersAtMost)
{
    const std::optional<std::size_t> bytes = input.bytesLeftAtMost();
    return bytes ? support::helpersHere(*bytes / readingBytesPerHelper, helpersAtMost) : 0;
}

// The words of `stretch` (whole words, whitespace around them) in order.
template <class Visit>
void forEachWord(std::string_view stretch, Visit visit)
{
    support::Input words(stretch);
    for (std::string_view word = words.wordOrEmpty(); !word.empty(); word = words.wordOrEmpty()) {
        visit(word);
    }
}

// `stretch` cut at word ends into `parts` parts of about equal size (some
// empty where it holds few words).
std::vector<std::string_view> partsOf(std::string_view stretch, std::size_t parts)
{
    std::vector<std::string_view> cut;
    std::size_t begin = 0;
    for (std::size_t part = 1; part <= parts; ++part) {
        std::size_t end = std::max(begin, stretch.size() * part / parts);
        while (end < stretch.size() && !support::isSpace(stretch[end])) {
            ++end;
        }
        cut.push_back(stretch.substr(begin, end - begin));
        begin = end;
    }
    return cut;
}

// addWords on this thread and `helpers` more: the input taken in stretches
// of whole words, of windowBytes or so, each cut into a part for each
// thread; the parts' words counted, and then, their positions known from
// the counts of the parts before, each part's added to a partition of its
// own (the first part's to `users`), which `users` takes in at the end
// (the tags then combine out of input order, which the larger position
// does not mind). The threads are started once for all the stretches
// (support::inSteps). Reading the words into the pieces was half of the
// whole run on one thread (recent-mix at 10^6).
template <class Hash>
void addWordsOnThreads(support::Input& input, Users<Hash>& users, unsigned pieceBits,
                       const Hash& hash, int from, int n, unsigned helpers,
                       std::size_t windowBytes = readingWindowBytes)
{
    if (helpers == 0) {
        addWords(input, users, from, n);
        return;
    }
    std::vector<Users<Hash>> others;
    others.reserve(helpers);
    for (unsigned helper = 0; helper < helpers; ++helper) {
        others.push_back(piecesOf(pieceBits, hash));
    }
    const std::size_t threads = std::size_t{helpers} + 1;
    std::vector<std::size_t> counts(threads);
    std::vector<std::string_view> parts;
    bool counting = false;
    bool endedEarly = false;
    // The last stretch taken, and where in it the nth word ends: the rest
    // goes back to the reader, so that it is left unread.
    std::string_view stretch;
    const char* usedEnd = nullptr;
    support::inSteps(
        helpers,
        [&]() -> std::size_t {
            if (counting) {
                counting = false;
                return threads; // the parts' words added
            }
            for (const std::size_t count : counts) {
                from += static_cast<int>(std::min(count, static_cast<std::size_t>(n - from)));
            }
            std::fill(counts.begin(), counts.end(), 0);
            if (from == n) {
                return 0;
            }
            stretch = input.wholeWords(windowBytes);
            if (stretch.empty()) {
                endedEarly = true;
                return 0;
            }
            parts = partsOf(stretch, threads);
            counting = true;
            return threads;
        },
        [&](std::size_t part) {
            if (counting) {
                std::size_t count = 0;
                forEachWord(parts[part], [&](std::string_view /*word*/) { ++count; });
                counts[part] = count;
                return;
            }
            // The positions of this part's words, of which those past the
            // nth are left out.
            auto at = static_cast<std::size_t>(from);
            for (std::size_t before = 0; before < part; ++before) {
                at += counts[before];
            }
            Users<Hash>& mine = part == 0 ? users : others[part - 1];
            const auto end = static_cast<std::size_t>(n);
            forEachWord(parts[part], [&](std::string_view word) {
                if (at < end) {
                    mine.add(word, static_cast<LastPosition::Tag>(at));
                    ++at;
                    if (at == end) {
                        usedEnd = word.data() + word.size(); // by one thread only
                    }
                }
            });
        });
    if (endedEarly) {
        addWords(input, users, from, n); // its refusal
    } else if (usedEnd != nullptr) {
        input.putBack(stretch.substr(static_cast<std::size_t>(usedEnd - stretch.data())));
    }
    for (Users<Hash>& other : others) {
        users.absorb(std::move(other));
    }
}

template <class Hash>
void writeFromPieces(support::Output& output, Users<Hash>& users, int n, unsigned helpersAtMost)
{
    // The pieces come out in hash order, each taken on one of a few
    // threads; sorrend puts each word at its last position, in bands of
    // positions that fit the cache (positioned.hpp), each thread filling
    // its own lists of them, over the memory of the pieces it took before.
    const unsigned helpers = support::helpersHere(
        std::min(users.pieces() - 1, users.records() / recordsPerHelper), helpersAtMost);
    support::PositionedWords sorrend(static_cast<std::size_t>(n), helpers + 1);
    users.takePiecesOnThreads(
        helpers,
        [&](unsigned me, std::string_view user, LastPosition::Tag last) {
            sorrend.add(me, last, user);
        },
        [&](unsigned me, std::size_t /*piece*/, const typename Users<Hash>::PieceMemory& memory) {
            for (const auto& block : memory.blocks()) {
                sorrend.lend(me, block.begin(), block.end());
            }
        },
        [&] {
            output << '\n';
            sorrend.writeLatestFirst('\n', [&](std::string_view lines) { output << lines; });
        });
}

// The words of the input in pieces by hash (partition.hpp), taken on up to
// `helpersAtMost` helper threads: `Hash` is a parameter so that the tests
// can give every word the same hash value.
template <class Hash>
void inPieces(support::Input& input, support::Output& output, int n, const Hash& hash,
              unsigned helpersAtMost = mostHelpers)
{
    // users holds each distinct word once, with its last position, found
    // piece by piece in the cache. It grows as the words arrive, so a count
    // that the input does not back up costs nothing before the input runs
    // out.
    const unsigned pieceBits = Users<Hash>::pieceBitsFor(input.bytesLeftAtMost());
    Users<Hash> users = piecesOf(pieceBits, hash);
    addWordsOnThreads(input, users, pieceBits, hash, 0, n, readingHelpers(input, helpersAtMost));
    writeFromPieces(output, users, n, helpersAtMost);
}

// Short words in a table that holds each distinct one whole with its last
// position (last_seen.hpp), then put in order of those positions; where the
// table gives up, what it holds and the words still to come go to the
// pieces. The table holds at most `mostWords` words, and no more than the
// count; it is made at once for `firstWords` of them. At each of the
// `checks`, in order of their word counts, the table's words and those
// still to come go to the pieces if too many of those read were new.
template <std::size_t longest, class Hash>
void inShortTable(support::Input& input, support::Output& output, int n, const Hash& hash,
                  std::size_t mostWords = shortTableWordsAtMost,
                  unsigned helpersAtMost = mostHelpers,
                  std::size_t firstWords = shortTableWordsAtMost,
                  std::span<const Check> checks = {})
{
    // The pieces are sized for the whole input, most of which is then
    // still to come.
    const unsigned pieceBits = Users<Hash>::pieceBitsFor(input.bytesLeftAtMost());
    support::BasicShortWordsLast<Hash, longest> seen(
        std::min(mostWords, static_cast<std::size_t>(n)), hash, firstWords);
    const auto toPieces = [&](int from, std::optional<std::string_view> user) {
        Users<Hash> users = piecesOf(pieceBits, hash);
        seen.forEach([&](std::string_view word, LastPosition::Tag last) { users.add(word, last); });
        if (user) {
            users.add(*user, static_cast<LastPosition::Tag>(from));
            ++from;
        }
        addWordsOnThreads(input, users, pieceBits, hash, from, n,
                          readingHelpers(input, helpersAtMost));
        writeFromPieces(output, users, n, helpersAtMost);
    };
    for (int i = 0; i < n; ++i) {
        if (!checks.empty() && i == checks.front().at) {
            if (seen.words() > checks.front().mostNew) {
                toPieces(i, std::nullopt);
                return;
            }
            checks = checks.subspan(1);
        }
        const std::string_view user = input.word("word", i + 1);
        if (!seen.add(user, static_cast<LastPosition::Tag>(i))) {
            toPieces(i, user);
            return;
        }
    }
    support::PositionedWords sorrend(static_cast<std::size_t>(n));
    seen.forEach([&](std::string_view user, LastPosition::Tag last) { sorrend.add(last, user); });
    output << '\n';
    sorrend.writeLatestFirst('\n', [&](std::string_view lines) { output << lines; });
}

// The words of the input numbered in one table, and the list of every
// occurrence's number walked from the last.
template <class Hash>
void inOneTable(support::Input& input, support::Output& output, int n, const Hash& hash)
{
    // sorrend holds each word as its number in `names`, which keeps every
    // distinct word once. It grows as the words arrive, so a count that the
    // input does not back up costs nothing before the input runs out. The
    // table is not made for the count at once, but doubles as the distinct
    // words come: most words repeat, and a table made for them all is
    // spread over eight times the pages its words need, each of them
    // faulted in twice, read and then written (long-words at 10^6, 10^5
    // distinct: 2 MB against 16 MB).
    support::BasicWordIds<Hash> names(hash);
    std::vector<support::WordId> sorrend;
    support::reserveFor(sorrend, input, n, 2);
    support::WordBatch batch(names, 1, [&](std::span<const support::WordId> ids) {
        sorrend.insert(sorrend.end(), ids.begin(), ids.end());
    });
    for (int i = 0; i < n; ++i) {
        batch.add(input.word("word", i + 1));
    }
    batch.number();

    // Walking from the last word to the first meets every word first at its
    // latest occurrence; users remembers which words are written already.
    output << '\n';
    support::IdSet users;
    for (auto i = std::ssize(sorrend) - 1; i >= 0; --i) {
        const support::WordId user = sorrend[static_cast<std::size_t>(i)];
        if (!users.contains(user)) {
            output << names[user] << '\n';
            users.insert(user);
        }
    }
}

void run(support::Input& input, support::Output& output)
{
    const int n = input.count("the word count n", 0);
    switch (wayFor(n, input.bytesLeftAtMost())) {
    case Way::shortTable:
        inShortTable<8>(input, output, n, support::WordHash());
        break;
    case Way::midTable:
        inShortTable<16>(input, output, n, support::WordHash(), shortTableWordsAtMost, mostHelpers,
                         firstMidWords, midChecks);
        break;
    case Way::oneTable:
        inOneTable(input, output, n, support::WordHash());
        break;
    case Way::pieces:
        inPieces(input, output, n, support::WordHash());
        break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
