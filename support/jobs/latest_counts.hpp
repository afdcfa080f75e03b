// Lines of a count and a name, each distinct name kept once with the count
// of its latest line and how many lines named it, then handed on once: the
// two ordered maps name -> latest count and name -> lines of shared-
// languages' plain form held as one unordered map (hash aggregation), whose
// user needs no order.
//
//     read(lines) ──name shorter than longFrom──► one table (words/table.hpp)
//          │                                       │ outgrown at a look
//          │                                       ▼
//          │                     its names, tags so far, then the later lines'
//          │                       ──► pieces by hash (words/partition.hpp)
//          └──name of longFrom bytes or more──► a table of long names
//
//     take(visit) ──► visit(name, count, times) once a name: the table's or
//                     the pieces' names, then the long ones
//
// A name's tag is its latest count and its lines, counted up to three, all
// that "exactly twice" needs; tags combine in input order, so the count is
// the latest line's wherever the name's lines went. A name's length decides
// where all its lines go, and the table hands over every name it holds, so
// no name is kept in two places.
//
//   | way                 | where (LatestCountsTuning)         | why                              |
//   |---------------------|------------------------------------|----------------------------------|
//   | one table           | names too many for the pieces'     | each name kept once, a probe in  |
//   |                     | front table, few enough for the    | the last cache a line; pieces    |
//   |                     | last cache (a vocabulary of 10^5)  | would copy nearly every line     |
//   | table, then pieces  | outgrown at a look: repeats mostly | the front table takes recent     |
//   |                     | of recent names, mostly new names, | repeats in for less than a probe;|
//   |                     | or more names than namesAtMost     | pieces keep each table in cache  |
//   | long names' table   | names of longFrom bytes or more    | a piece keeps every line of a    |
//   |                     |                                    | long name its front table lost   |
//
// LatestCountsWay forces one way whatever the input, so that the tests run
// every way on every input they give.
// Measured: bench/gen.cpp's shared-languages shapes (bench/run).
#pragma once

#include "support/input.hpp"
#include "support/words/hash.hpp"
#include "support/words/id.hpp"
#include "support/words/partition.hpp"
#include "support/words/read.hpp"
#include "support/words/table.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

// A name's tag: the count of its latest line, and how many lines named it,
// up to three. The count is kept as its bytes, so that a tag takes five
// bytes of every record in the pieces, not eight with padding: at 10^7
// distinct names, 30 MB of fresh memory less. (bench/micro/tags.cpp: tags/*)
struct LatestCountTags {
    static constexpr std::uint8_t moreThanTwice = 3;
    using CountBytes = std::array<char, sizeof(int)>;
    struct Tag {
        CountBytes count;
        std::uint8_t times;
    };
    static_assert(sizeof(Tag) == sizeof(int) + 1, "a tag has no padding");

    // The tag of a name whose latest count is `count`, named `times` times.
    static Tag of(int count, std::uint8_t times)
    {
        return {std::bit_cast<CountBytes>(count), times};
    }

    // The tag of one line of `count`.
    static Tag line(int count)
    {
        return of(count, 1);
    }

    static int countOf(const Tag& tag)
    {
        return std::bit_cast<int>(tag.count);
    }

    static void combine(Tag& first, const Tag& later)
    {
        first.count = later.count;
        first.times =
            static_cast<std::uint8_t>(std::min<int>(moreThanTwice, first.times + later.times));
    }
};

// Tuning, in one place, and the look that decides when the table is
// outgrown.
//
// longFrom: the names of at least this many bytes are numbered in a table
// of their own rather than spread into pieces. A piece keeps every line
// whose name its front table no longer holds, which for long names
// repeated far apart is the whole input again in fresh memory; the table
// keeps each name once, and its trip to memory per line is small beside
// reading such a name. (bench/run: shared-languages colliding, whose names
// are of 256 bytes, goes faster in the table; long-prefix, whose names are
// of 68, faster in the pieces.)
//
// chunk: the lines go to the table a chunk at a time, so that the loop of
// each way is tight; a table outgrown hands over between two chunks, where
// every line read is numbered once the batch is.
//
// The table and its looks. The pieces copy every line whose name their
// front table no longer holds, and read it back: where the distinct names
// are too many for the front table but few enough for one table that
// stays in the last cache (a vocabulary of 10^5 names drawn at random),
// that table keeps each name once and costs a probe in cache per line,
// while the pieces write nearly every line to fresh pages. Elsewhere the
// pieces win, so the table hands what it holds to them:
// - once firstLookAt or checkAt lines are numbered, where more than
//   mostRecentQuarters in four of the repeats were of one of the latest
//   recentNames names (few names, or names repeated soon after they first
//   came: the front table takes those in, at far less than a probe of the
//   table);
// - once checkAt lines are numbered, where more than mostNewSixteenths in
//   sixteen of them were new names (the names are too many for the table
//   to hold for long; by the first look, too few have come to tell);
// - once it holds more than namesAtMost names (a table of 2 MB, its names
//   and their tags about 4 MB more).
// A table that stays at checkAt is made at once for namesAtMost names.
// (bench/gen.cpp's shared-languages shapes beside the pieces alone,
// interleaved runs: vocab-100k and zipf-100k faster at 10^6 and 10^7, and
// vocab-100k's peak memory a few MB at 10^7, not a hundred; the other
// shapes lose nothing beyond the noise.)
struct LatestCountsTuning {
    static constexpr std::size_t longFrom = 128;
    static constexpr std::int64_t chunk = 1024;
    static constexpr std::size_t firstLookAt = std::size_t{1} << 12U;
    static constexpr std::size_t checkAt = std::size_t{1} << 14U;
    static constexpr std::size_t mostRecentQuarters = 3;
    static constexpr std::size_t mostNewSixteenths = 15;
    static constexpr std::size_t recentNames = 1024;
    static constexpr std::size_t namesAtMost = std::size_t{3} << 16U;

    static_assert(firstLookAt % WordIds::batch == 0 && checkAt % WordIds::batch == 0,
                  "the table is looked at after a whole batch");
    static_assert(firstLookAt < checkAt, "the first look comes first");
    static_assert(namesAtMost / 3 * 4 <= WordIds::tableAtOnce,
                  "reserve() makes the table for namesAtMost names at once");

    // Whether a table that has numbered `lines` lines, `distinct` names
    // among them, and `recentRepeats` repeats of one of the latest
    // recentNames names, hands over to the pieces now.
    static constexpr bool outgrown(std::size_t lines, std::size_t distinct,
                                   std::size_t recentRepeats)
    {
        if (distinct > namesAtMost) {
            return true;
        }
        const bool first = lines == firstLookAt;
        if (!first && lines != checkAt) {
            return false;
        }
        const std::size_t repeats = lines - distinct;
        if (recentRepeats * 4 > repeats * mostRecentQuarters) {
            return true;
        }
        return !first && distinct * 16 > lines * mostNewSixteenths;
    }
};

// The test hook: which way the names go. chosen: as the tuning says. The
// others whatever the input: every name in the table to the end;
// every name in the pieces from the first line; the table handed over
// after its first batch (at the end, for fewer lines than a batch), at the
// first look, or at the second.
enum class LatestCountsWay {
    chosen,
    tableOnly,
    piecesAtOnce,
    handOverAtFirstBatch,
    handOverAtFirstLook,
    handOverAtSecondLook,
};

namespace detail {

// Names numbered in one table, each with its latest count and how many
// lines named it, as LatestCountTags keeps them for the pieces (apart, as
// two arrays: a repeat writes a count and a byte in place). `waiting` holds
// the counts of the lines of the batch not yet numbered, in order; `lines`
// counts those numbered, and `recentRepeats` those that repeat one of the
// latest `recentNames` names numbered.
struct NumberedNames {
    WordIds ids;
    std::vector<int> counts;
    std::vector<std::uint8_t> times;
    std::vector<int> waiting;
    std::size_t lines = 0;
    std::size_t recentRepeats = 0;
    std::size_t recentNames = 0;

    void take(std::span<const WordId> numbered)
    {
        for (std::size_t at = 0; at < numbered.size(); ++at) {
            const WordId id = numbered[at];
            const int count = waiting[at];
            if (id == counts.size()) {
                counts.push_back(count);
                times.push_back(1);
                continue;
            }
            if (id + recentNames >= counts.size()) {
                ++recentRepeats;
            }
            counts[id] = count;
            times[id] = static_cast<std::uint8_t>(
                std::min<int>(LatestCountTags::moreThanTwice, times[id] + 1));
        }
        lines += numbered.size();
        waiting.clear();
    }

    void reserve(std::size_t names)
    {
        ids.reserve(names);
        counts.reserve(names);
        times.reserve(names);
    }

    // visit(name, tag) for each name numbered, in the order first read.
    template <class Visit>
    void forEach(Visit visit) const
    {
        for (WordId id = 0; id < counts.size(); ++id) {
            visit(ids[id], LatestCountTags::of(counts[id], times[id]));
        }
    }
};

} // namespace detail

// The names of lines of a count and a name, each kept once with its tag.
class LatestCounts {
  public:
    using Tuning = LatestCountsTuning;

    explicit LatestCounts(LatestCountsWay way = LatestCountsWay::chosen) : way_(way)
    {
        table_.recentNames = Tuning::recentNames;
    }

    // Reads the next `lines` lines (none where `lines` is 0 or less), once
    // for the container, numbered from 1: for line i, the integer `what` i,
    // then the rest of its line, of which `name(rest, i)` makes the name
    // (or refuses the input), as forEachCountAndName (words/read.hpp).
    template <class Name>
    void read(Input& input, std::int64_t lines, std::string_view what, Name name)
    {
        const unsigned pieceBits = Pieces::pieceBitsFor(input.bytesLeftAtMost());
        bool outgrown = way_ == LatestCountsWay::piecesAtOnce;
        WordBatch tableBatch(table_.ids, 1, [&](std::span<const WordId> numbered) {
            table_.take(numbered);
            outgrown = outgrown || outgrownNow(); // past a look, the table stays outgrown
            if (!outgrown && table_.lines == Tuning::checkAt) {
                // The table stays: made at once for all it may hold, rather
                // than doubled on the way, each doubling a table more of
                // fresh pages and the names moved again.
                table_.reserve(Tuning::namesAtMost);
            }
        });
        WordBatch longBatch(longNames_.ids, 1,
                            [&](std::span<const WordId> numbered) { longNames_.take(numbered); });
        const auto longName = [&](int count, std::string_view word) {
            longNames_.waiting.push_back(count);
            longBatch.add(word);
        };
        std::int64_t next = 1; // the next line to read
        for (; next <= lines && !outgrown; next += Tuning::chunk) {
            forEachCountAndName(input, next, std::min(lines, next + Tuning::chunk - 1), what, name,
                                [&](int count, std::string_view word) {
                                    if (word.size() >= Tuning::longFrom) {
                                        longName(count, word);
                                        return;
                                    }
                                    table_.waiting.push_back(count);
                                    tableBatch.add(word);
                                });
        }
        tableBatch.number();
        if (outgrown) {
            inPieces(input, next, lines, what, name, pieceBits, longName);
        }
        longBatch.number();
    }

    // visit(name, count, times) once for each name read, with the count of
    // its latest line and how many lines named it (3: three or more), in no
    // particular order; the name's view lasts until visit returns. The
    // names are let go as they are handed on.
    template <class Visit>
    void take(Visit visit)
    {
        const auto handOn = [&](std::string_view word, const Tag& tag) {
            visit(word, LatestCountTags::countOf(tag), int{tag.times});
        };
        if (pieces_) {
            pieces_->takePieces(handOn);
            pieces_.reset();
        } else {
            table_.forEach(handOn);
            table_ = detail::NumberedNames{};
        }
        longNames_.forEach(handOn);
        longNames_ = detail::NumberedNames{};
    }

  private:
    using Tag = LatestCountTags::Tag;
    using Pieces = BasicWordPartition<WordHash, LatestCountTags>;

    [[nodiscard]] bool outgrownNow() const
    {
        switch (way_) {
        case LatestCountsWay::chosen:
            return Tuning::outgrown(table_.lines, table_.counts.size(), table_.recentRepeats);
        case LatestCountsWay::tableOnly:
            return false;
        case LatestCountsWay::piecesAtOnce:
        case LatestCountsWay::handOverAtFirstBatch:
            return true;
        case LatestCountsWay::handOverAtFirstLook:
            return table_.lines >= Tuning::firstLookAt;
        case LatestCountsWay::handOverAtSecondLook:
            return table_.lines >= Tuning::checkAt;
        }
        return false;
    }

    // The rest of the lines in pieces: the table's names handed over with
    // their tags so far, then lines `first` to `last` (a long name's handed
    // to `longName(count, name)`). A function of its own, with all it calls
    // inlined, so that the pieces are a local object and their add()
    // inlines into the loop: left out of line, or reached through a
    // reference, input of one name repeated took markedly more
    // instructions (callgrind, bench/gen.cpp's shared-languages equal and
    // vocab-1k at 10^6). So they are moved out once filled, not built in
    // the member they end in.
    template <class Name, class LongName>
    [[gnu::noinline, gnu::flatten]] void inPieces(Input& input, std::int64_t first,
                                                  std::int64_t last, std::string_view what,
                                                  Name name, unsigned pieceBits, LongName longName)
    {
        Pieces pieces(pieceBits);
        table_.forEach([&](std::string_view word, const Tag& tag) { pieces.add(word, tag); });
        table_ = detail::NumberedNames{};
        forEachCountAndName(input, first, last, what, name, [&](int count, std::string_view word) {
            if (word.size() >= Tuning::longFrom) {
                longName(count, word);
                return;
            }
            pieces.add(word, LatestCountTags::line(count));
        });
        pieces_.emplace(std::move(pieces));
    }

    LatestCountsWay way_;
    detail::NumberedNames table_;
    std::optional<Pieces> pieces_; // once the table is outgrown
    detail::NumberedNames longNames_;
};

} // namespace support
