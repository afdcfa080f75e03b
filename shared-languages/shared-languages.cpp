// shared-languages: reads two counted lists of entries, each a count and a
// language name on one line, and among the names that occur exactly twice in
// all the entries together writes the one with the smallest count and the one
// with the largest, or "NINCS" where no name qualifies.
//
// Input:  n m, then n + m entries, each an integer count followed on its own
//         line by one separating character and the name (the rest of the
//         line, which may hold spaces or be empty).
// Output: minname, a line break, maxname, with no line break after it.

#include "support/run.hpp"
#include "support/words/hash.hpp"
#include "support/words/partition.hpp"
#include "support/words/read.hpp"
#include "support/words/table.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr support::About about = {
    .name = "shared-languages",
    .summary = "Of the names given exactly twice, the ones with the smallest and largest count.",
    .reads = "n m, then n + m entries, each a count, one separating character and a name (the "
             "rest of the line, which may hold spaces) on one line.",
    .writes = "among the names that occur in exactly two entries, the one whose last count is "
              "smallest, a line break, then the one whose last count is largest, with no line "
              "break after it; a tie goes to the name first in byte-wise order, and NINCS "
              "stands where no name qualifies. A last count of 0 or less never becomes the "
              "largest, and one of 100000 or more never the smallest: 1 1, then 200000 Latin "
              "and 150000 Latin on lines of their own, gives NINCS, then Latin.",
    .example = R"(2 2\n10 English\n5 German\n20 English\n7 German)",
    .exampleOutput = "German\nEnglish",
};

// The name of entry `entry` from `rest`, the rest of the line on which its
// count ended: all of it but its first character, whatever that is (in the
// usual layout the space between count and name). Nothing else is trimmed,
// so spaces and tabs stay part of the name; only the CR of a CR LF line end
// is not part of the rest. A count that is the last thing on its line
// leaves no character to drop.
// The refusal is out of line, so that the common path inlines into the
// loop over the entries.
[[noreturn, gnu::noinline]] void refuseEmptyRest(std::int64_t entry)
{
    support::refuse("entry " + std::to_string(entry) + ": nothing follows its count on its line");
}

std::string_view nameOf(std::string_view rest, std::int64_t entry)
{
    if (rest.empty()) {
        refuseEmptyRest(entry);
    }
    return rest.substr(1);
}

// What is kept of a name, combined entry by entry in input order (the
// pieces' Tags, partition.hpp): the count of its latest entry, and how many
// entries have named it. Only whether a name occurs exactly twice matters,
// so the number counts up to three and stays there. The count is kept as
// its bytes, so that a tag takes five bytes of every record, not eight with
// padding: at 10^7 distinct names, 30 MB of fresh memory less.
// (bench/micro/tags.cpp: tags/*)
struct LatestCount {
    static constexpr std::uint8_t moreThanTwice = 3;
    using CountBytes = std::array<char, sizeof(int)>;
    struct Tag {
        CountBytes count;
        std::uint8_t times;
    };
    static_assert(sizeof(Tag) == sizeof(int) + 1, "a tag has no padding");

    // The tag of a name whose latest count is `count`, given `times` times.
    static Tag of(int count, std::uint8_t times)
    {
        return {std::bit_cast<CountBytes>(count), times};
    }

    // The tag of one entry of `count`.
    static Tag entry(int count)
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

using Names = support::BasicWordPartition<support::WordHash, LatestCount>;

// The names of at least this many bytes are numbered in one table, in
// batches (read.hpp), rather than spread into pieces. A piece keeps every
// entry whose name its front table no longer holds, which for long names
// repeated far apart is the whole input again in fresh memory; the table
// keeps each name once, and its trip to memory per entry is small beside
// reading such a name. (bench/run: shared-languages colliding, whose
// names are of 256 bytes, goes faster in the table; long-prefix, whose
// names are of 68, faster in the pieces.)
constexpr std::size_t longFrom = 128;

// Names numbered in one table (the long ones, and the others while they
// are few), each with its latest count and how often it came, as
// LatestCount keeps them for the pieces. `waiting` holds the counts of the
// entries of the batch not yet numbered, in order; `entries` counts those
// numbered, and `recentRepeats` those that repeat one of the latest
// `recentNames` names numbered.
struct NumberedNames {
    support::WordIds ids;
    std::vector<int> counts;
    std::vector<std::uint8_t> times;
    std::vector<int> waiting;
    std::size_t entries = 0;
    std::size_t recentRepeats = 0;
    std::size_t recentNames = 0;

    void take(std::span<const support::WordId> numbered)
    {
        for (std::size_t at = 0; at < numbered.size(); ++at) {
            const support::WordId id = numbered[at];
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
            times[id] =
                static_cast<std::uint8_t>(std::min<int>(LatestCount::moreThanTwice, times[id] + 1));
        }
        entries += numbered.size();
        waiting.clear();
    }

    void reserve(std::size_t names)
    {
        ids.reserve(names);
        counts.reserve(names);
        times.reserve(names);
    }

    // visit(name, count, times) for each name numbered.
    template <class Visit>
    void forEach(Visit visit) const
    {
        for (support::WordId id = 0; id < counts.size(); ++id) {
            visit(ids[id], counts[id], times[id]);
        }
    }
};

// Where the names shorter than longFrom are numbered in one table before
// they go to the pieces. The pieces copy every entry whose name their
// front table no longer holds, and read it back: where the distinct names
// are too many for the front table but few enough for one table that
// stays in the last cache (a vocabulary of 10^5 names drawn at random),
// that table keeps each name once and costs a probe in cache per entry,
// while the pieces write nearly every entry to fresh pages. Elsewhere the
// pieces win, so the table hands what it holds (each name with its tag so
// far) to them:
// - once firstLookAt or checkAt entries are numbered, where more than
//   mostRecentQuarters in four of the repeats were of one of the latest
//   recentNames names (few names, or names repeated soon after they first
//   came: the front table takes those in, at far less than a probe of the
//   table);
// - once checkAt entries are numbered, where more than mostNewSixteenths
//   in sixteen of them were new names (the names are too many for the
//   table to hold for long; by the first look, too few have come to tell);
// - once it holds more than namesAtMost names (a table of 2 MB, its names
//   and their tags about 4 MB more).
// (bench/gen.cpp's shared-languages shapes, side by side with the pieces
// alone, medians of interleaved runs: vocab-100k 0.89 of the time at
// 10^6 and 0.72 at 10^7, where its peak memory is 6 MB, not 135;
// zipf-100k 0.84 and 0.77; the other shapes lose nothing beyond the
// noise.)
struct TableLimits {
    std::size_t firstLookAt;
    std::size_t checkAt;
    std::size_t mostRecentQuarters;
    std::size_t mostNewSixteenths;
    std::size_t recentNames;
    std::size_t namesAtMost;

    [[nodiscard]] bool outgrown(const NumberedNames& names) const
    {
        const std::size_t distinct = names.counts.size();
        if (distinct > namesAtMost) {
            return true;
        }
        const bool first = names.entries == firstLookAt;
        if (!first && names.entries != checkAt) {
            return false;
        }
        const std::size_t repeats = names.entries - distinct;
        if (names.recentRepeats * 4 > repeats * mostRecentQuarters) {
            return true;
        }
        return !first && distinct * 16 > names.entries * mostNewSixteenths;
    }
};
constexpr TableLimits tableLimits = {.firstLookAt = std::size_t{1} << 12U,
                                     .checkAt = std::size_t{1} << 14U,
                                     .mostRecentQuarters = 3,
                                     .mostNewSixteenths = 15,
                                     .recentNames = 1024,
                                     .namesAtMost = std::size_t{3} << 16U};
static_assert(tableLimits.firstLookAt % support::WordIds::batch == 0 &&
                  tableLimits.checkAt % support::WordIds::batch == 0,
              "the table is looked at after a whole batch");

// The smallest and largest last count among the names given exactly twice,
// and their names, as the names are handed in one by one.
//
// The plain form walks the names that occur exactly twice in ascending
// order, and a count replaces max only when it is strictly larger, so
// maxname is the name of the largest count and, where names tie on it, the
// first of them in byte-wise order; likewise minname. Taking the names in
// any order and breaking ties by comparing the names gives the same, with
// no sort. max and min start at 0 and 100000, so a count of 0 or less never
// becomes max, and one of 100000 or more never becomes min; once max is
// above 0 (min below 100000), its name is a real one. The pieces' views
// last only while each name is handed on, so the names that lead are
// copied.
struct Extremes {
    int max = 0;
    std::string maxname = "NINCS";
    int min = 100000;
    std::string minname = "NINCS";

    void consider(std::string_view name, int cnt, std::uint8_t times)
    {
        if (times != 2) {
            return;
        }
        if (max < cnt || (cnt == max && max > 0 && name < maxname)) {
            max = cnt;
            maxname = name;
        }
        if (cnt < min || (cnt == min && min < 100000 && name < minname)) {
            min = cnt;
            minname = name;
        }
    }
};

constexpr std::string_view countWhat = "the count of entry";

// The rest of the answer in pieces: the names of `table` handed over with
// their tags so far, then the entries `first` to `last` of `input` (a long
// name's handed to `longName(count, name)`), then `consider(name, count,
// times)` for each distinct name. A function of its own, with all it calls
// inlined, so that the pieces are a local object and their add() inlines
// into the loop: left out of line, or reached through a reference, input
// of one name repeated took 5% to 25% more instructions (callgrind,
// bench/gen.cpp's shared-languages equal and vocab-1k at 10^6).
template <class LongName, class Consider>
[[gnu::noinline, gnu::flatten]] void
inPieces(support::Input& input, std::int64_t first, std::int64_t last, unsigned pieceBits,
         NumberedNames& table, LongName longName, Consider consider)
{
    // The tags go on in input order: each name's so far, then the later
    // entries'.
    Names names(pieceBits);
    table.forEach([&](std::string_view name, int cnt, std::uint8_t times) {
        names.add(name, LatestCount::of(cnt, times));
    });
    table = NumberedNames{};
    support::forEachCountAndName(input, first, last, countWhat, nameOf,
                                 [&](int count, std::string_view name) {
                                     if (name.size() >= longFrom) {
                                         longName(count, name);
                                         return;
                                     }
                                     names.add(name, LatestCount::entry(count));
                                 });
    names.takePieces([&](std::string_view name, const LatestCount::Tag& tag) {
        consider(name, LatestCount::countOf(tag), tag.times);
    });
}

// The answer for the entries of `input`, the names numbered in a table
// until `limits` say it is outgrown, then spread into pieces.
void answer(support::Input& input, support::Output& output, const TableLimits& limits)
{
    // The names go first into one table, then, once it is outgrown, into
    // pieces by their hash (partition.hpp), so that each distinct name is
    // met once, with its latest count and how often it came: the two maps
    // name -> count and name -> occurrences of the plain form (the
    // `answerWithMaps` that tests/shared-languages/unit_test.cpp checks the
    // whole program against), found in cache. A name's length decides
    // where all its entries go, so each name is kept in one place; the
    // table hands over every name it holds, so a name is never in both.
    const unsigned pieceBits = Names::pieceBitsFor(input.bytesLeftAtMost());
    NumberedNames table;
    table.recentNames = limits.recentNames;
    bool outgrown = false;
    support::WordBatch tableBatch(table.ids, 1, [&](std::span<const support::WordId> numbered) {
        table.take(numbered);
        outgrown = outgrown || limits.outgrown(table); // past a look, the table stays outgrown
        if (!outgrown && table.entries == limits.checkAt) {
            // The table stays: made at once for all it may hold, rather
            // than doubled on the way, each doubling a table more of fresh
            // pages and the names moved again.
            table.reserve(limits.namesAtMost);
        }
    });
    NumberedNames longNames;
    support::WordBatch longBatch(longNames.ids, 1, [&](std::span<const support::WordId> numbered) {
        longNames.take(numbered);
    });
    const int n = input.integer("the length n of the first list");
    const int m = input.integer("the length m of the second list");
    // Both lists are read alike, one after the other. The sum is formed in
    // 64 bits, so two large lengths cannot wrap round to a small count.
    const std::int64_t entryCount = std::int64_t{n} + m;
    const auto longName = [&](int count, std::string_view name) {
        longNames.waiting.push_back(count);
        longBatch.add(name);
    };
    // The entries go to the table a chunk at a time, so that the loop of
    // each way is tight; one that outgrows the table hands it over between
    // two chunks, where every entry read is numbered once the batch is.
    constexpr std::int64_t chunk = 1024;
    std::int64_t next = 1; // the next entry to read
    for (; next <= entryCount && !outgrown; next += chunk) {
        support::forEachCountAndName(input, next, std::min(entryCount, next + chunk - 1), countWhat,
                                     nameOf, [&](int count, std::string_view name) {
                                         if (name.size() >= longFrom) {
                                             longName(count, name);
                                             return;
                                         }
                                         table.waiting.push_back(count);
                                         tableBatch.add(name);
                                     });
    }
    tableBatch.number();
    Extremes extremes;
    const auto consider = [&](std::string_view name, int cnt, std::uint8_t times) {
        extremes.consider(name, cnt, times);
    };
    if (outgrown) {
        inPieces(input, next, entryCount, pieceBits, table, longName, consider);
    } else {
        table.forEach(consider);
    }
    longBatch.number();
    longNames.forEach(consider);

    output << extremes.minname << '\n' << extremes.maxname;
}

void run(support::Input& input, support::Output& output)
{
    answer(input, output, tableLimits);
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
