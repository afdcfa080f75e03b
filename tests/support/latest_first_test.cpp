// The latest-first walk against the plain algorithm, a map of each word's
// last position, each way forced through the hook: every way giving the
// same bytes on the same inputs, and the same refusal; which way a count
// and size of input take, on each side of each limit; the short tables on
// each side of their limits and checks; the one table from its first word
// on; the pieces on each side of the piece size and of a band of
// positions, on one thread and on several, from a pipe, with repeats of
// recent words that the front table takes in, and with words that share
// one hash value; the words read into the pieces on several threads, in
// stretches of every size, with the count ending them anywhere.

#include "support/jobs/latest_first.hpp"

#include "support/failure.hpp"
#include "support/in_memory.hpp"
#include "support/output.hpp"
#include "support/words/partition.hpp"
#include "support/words/positioned.hpp"
#include "tests/support/descriptors.hpp"
#include "tests/support/latest_first_inputs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using latest::inputOf;
using latest::linesWithAMap;
using latest::randomWords;
using latest::wordsOf;
using support::LatestFirstHook;
using support::LatestFirstTuning;
using Way = support::LatestFirstWay;

constexpr std::array<Way, 4> everyWay = {Way::shortTable, Way::midTable, Way::oneTable,
                                         Way::pieces};

// Every word the same hash value: one piece, one front slot, and every
// probe a collision, which only the bytes tell apart.
struct OneValue {
    std::uint64_t operator()(std::string_view /*word*/) const
    {
        return 0xF00DFACE12345678U;
    }
};

// `way` forced, with `tuning`.
LatestFirstHook forced(Way way, LatestFirstTuning tuning = {})
{
    return {.way = way, .tuning = tuning};
}

// The job on `input` as a caller runs it: the count, the words, then the
// lines, each word followed by `end`; or the message it refused the input
// with.
template <class Hash = support::WordHash>
support::Outcome linesOf(support::Input& input, const LatestFirstHook& hook, char end = '\n')
{
    support::Outcome outcome;
    support::Output output(outcome.output);
    try {
        support::BasicLatestFirstWords<Hash> words(input.count("the word count n", 0), hook);
        words.readFrom(input);
        words.linesLatestFirst(end, [&](std::string_view lines) { output << lines; });
        output.flush();
    } catch (const support::BadInput& problem) {
        outcome.refusal = problem.what();
        outcome.wroteBeforeRefusing = !output.empty();
        outcome.output.clear();
    }
    return outcome;
}

template <class Hash = support::WordHash>
support::Outcome linesOf(std::string_view bytes, const LatestFirstHook& hook, char end = '\n')
{
    support::Input input(bytes);
    return linesOf<Hash>(input, hook, end);
}

// linesOf on `bytes` that come through a pipe, whose size the reader cannot
// know.
support::Outcome linesFromPipe(std::string_view bytes, const LatestFirstHook& hook)
{
    testfd::Pipe pipe;
    std::thread writer([&] {
        EXPECT_TRUE(testfd::writeAll(pipe.writeEnd(), bytes));
        pipe.closeWriteEnd();
    });
    support::Input input(pipe.readEnd());
    EXPECT_FALSE(input.bytesLeftAtMost());
    support::Outcome outcome = linesOf(input, hook);
    writer.join();
    return outcome;
}

// `words` written after a count of `n`, which may be fewer or more.
std::string inputCounting(int n, const std::vector<std::string>& words)
{
    std::string text = inputOf(words);
    return std::to_string(n) + text.substr(text.find('\n'));
}

void expectLines(const support::Outcome& outcome, const std::vector<std::string>& words,
                 const std::string& what)
{
    ASSERT_FALSE(outcome.refusal) << *outcome.refusal << " " << what;
    EXPECT_EQ(outcome.output, linesWithAMap(words)) << what;
}

TEST(LatestFirst, EveryWayGivesTheSameBytes)
{
    // Small inputs through each way, each as the others give them: so
    // whatever a caller writes around the lines shows on every input. The
    // first word once and the last word once, which the walk meets at its
    // two ends; every word the same; words that differ in their case
    // alone; and a separator other than the line break.
    const std::vector<std::vector<std::string>> inputs = {
        {},
        {"x"},
        {"x", "y", "x", "z", "y"},
        {"first", "b", "c", "b", "c", "last"},
        {"same", "same", "same"},
        {"User", "user", "USER", "user"},
        wordsOf(4, 30, 200),
        randomWords(2'000, 5, true),
    };
    for (const std::vector<std::string>& words : inputs) {
        const std::string input = inputOf(words);
        for (const char end : {'\n', ' '}) {
            const support::Outcome first = linesOf(input, forced(everyWay.front()), end);
            ASSERT_FALSE(first.refusal) << *first.refusal;
            EXPECT_EQ(first.output, linesWithAMap(words, end)) << words.size();
            for (const Way way : everyWay) {
                EXPECT_EQ(linesOf(input, forced(way), end).output, first.output)
                    << words.size() << " " << static_cast<int>(way);
            }
        }
    }
    // Input that ends before the nth word: the same refusal from every
    // way, and nothing written.
    const std::string shortOfOne = inputCounting(6, {"a", "b", "a", "c", "d"});
    for (const Way way : everyWay) {
        const support::Outcome outcome = linesOf(shortOfOne, forced(way));
        ASSERT_TRUE(outcome.refusal) << static_cast<int>(way);
        EXPECT_EQ(*outcome.refusal, "input ended before word 6") << static_cast<int>(way);
        EXPECT_FALSE(outcome.wroteBeforeRefusing);
    }
}

TEST(LatestFirst, TheOneTableFromItsFirstWord)
{
    // The walk down to the first word: one that occurs once is the last
    // line, and one that comes again is not written twice.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"once", "b", "c", "b"},
          {"only"},
          std::vector<std::string>{"again", "b", "again"}}) {
        for (const bool pipe : {false, true}) {
            const std::string input = inputOf(words);
            expectLines(pipe ? linesFromPipe(input, forced(Way::oneTable))
                             : linesOf(input, forced(Way::oneTable)),
                        words, words.front());
        }
    }
}

TEST(LatestFirst, WhichWayTheWordsGo)
{
    constexpr LatestFirstTuning tuning;
    constexpr int most = tuning.tableWordsAtMost;
    constexpr auto many = static_cast<std::size_t>(most) + 1;
    constexpr auto fits = static_cast<std::size_t>(most);
    constexpr std::size_t shortBytes = tuning.shortWordBytes;
    constexpr std::size_t midShortBytes = tuning.midShortWordBytes;
    constexpr std::size_t midBytes = tuning.midWordBytes;
    constexpr std::size_t longBytes = tuning.longWordBytes;
    struct Case {
        int n;
        std::optional<std::size_t> bytes;
        Way way;
    };
    for (const Case c : {
             // No words, and a pipe: by the count alone.
             Case{0, 0, Way::oneTable},
             Case{0, std::nullopt, Way::oneTable},
             Case{1, std::nullopt, Way::oneTable},
             Case{most, std::nullopt, Way::oneTable},
             Case{most + 1, std::nullopt, Way::pieces},
             // Short words, at any count: the table of short words.
             Case{1, shortBytes, Way::shortTable},
             Case{1, shortBytes + 1, Way::midTable},
             Case{most + 1, shortBytes * many, Way::shortTable},
             Case{most + 1, (shortBytes + 1) * many, Way::midTable},
             Case{2'000'000'000, 12, Way::shortTable},
             // Words of up to 16 bytes, mostly: the wider table, at any count.
             Case{1, midShortBytes, Way::midTable},
             Case{1, midShortBytes + 1, Way::pieces},
             Case{most + 1, midShortBytes * many, Way::midTable},
             Case{most + 1, ((midShortBytes + 1) * many) - 1, Way::midTable},
             Case{most + 1, (midShortBytes + 1) * many, Way::pieces},
             Case{2'000'000'000, 2'000'000'000ULL * 7, Way::midTable},
             // Words the one table fits: by their length, from one word on.
             Case{1, midBytes - 1, Way::pieces},
             Case{1, midBytes, Way::oneTable},
             Case{most, (midBytes * fits) - 1, Way::pieces},
             Case{most, midBytes * fits, Way::oneTable},
             // Beyond: only long words take the one table.
             Case{most + 1, midBytes * many, Way::pieces},
             Case{most + 1, (longBytes * many) - 1, Way::pieces},
             Case{most + 1, longBytes * many, Way::oneTable},
             Case{2'000'000'000, 2'000'000'000ULL * 13, Way::pieces},
         }) {
        EXPECT_EQ(tuning.wayFor(c.n, c.bytes), c.way) << c.n << " " << c.bytes.value_or(0);
    }
}

// The short table of up to `longest` bytes, holding at most `most` words.
LatestFirstHook shortTableOf(std::size_t longest, std::size_t most, unsigned helpers)
{
    LatestFirstTuning tuning;
    tuning.shortTableWordsAtMost = most;
    tuning.helpersAtMost = helpers;
    return forced(longest == 8 ? Way::shortTable : Way::midTable, tuning);
}

void expectShortWordsOnEachSideOfTheTablesLimits(std::size_t longest)
{
    // The table holds up to `most` distinct words of up to `longest` bytes;
    // one word more of either kind sends all to the pieces, at once or
    // after many words, which are taken on one thread or on several. Words
    // of every length from one byte, each beside the same words written
    // shorter, which differ from them only in their leading bytes and their
    // length.
    constexpr std::size_t most = 50;
    struct Case {
        std::vector<std::string> words;
        const char* what;
    };
    std::vector<Case> cases = {
        {wordsOf(4, most, 400), "the most distinct words"},
        {wordsOf(4, most + 1, 400), "one distinct word more"},
        {wordsOf(longest, most, 400), "the longest words"},
        {wordsOf(3, most, 400), "words of three bytes"},
        {wordsOf(1, 5, 40), "words of one byte"},
    };
    for (std::size_t length = 1; length <= longest + 1; ++length) {
        std::vector<std::string> mixed = wordsOf(length, 20, 200);
        // Words of every length up to this one, the same words written
        // shorter and longer.
        for (std::size_t shorter = 1; shorter < length; ++shorter) {
            const std::vector<std::string> more = wordsOf(shorter, 20, 40);
            mixed.insert(mixed.end(), more.begin(), more.end());
        }
        cases.push_back({mixed, "words of lengths up to one more"});
    }
    // Words whose bytes from each end and the middle are the same, told
    // apart by their length alone.
    cases.push_back({{"a", "aa", "aaa", "abcd", "abcdabcd", "ab", "abb", "aaaa", "aaaaaaaa", "aa",
                      "abcdabcd", "a", "abb", "aaaaa", "abcd"},
                     "words that differ in their length alone"});
    std::vector<std::string> lateLong = wordsOf(4, 10, 300);
    lateLong.emplace_back(longest + 1, 'a');
    lateLong.insert(lateLong.end(), {"aaaa", "abab", "q"});
    cases.push_back({lateLong, "a long word late"});
    for (const Case& c : cases) {
        const std::string input = inputOf(c.words);
        const std::string what = std::string(c.what) + " " + std::to_string(longest);
        expectLines(linesOf(input, shortTableOf(longest, most, support::mostHelperThreads)),
                    c.words, what);
        expectLines(linesOf(input, shortTableOf(longest, most, 0)), c.words, what);
        expectLines(linesOf<OneValue>(input, shortTableOf(longest, most, 0)), c.words, what);
    }
}

TEST(LatestFirst, ShortWordsOnEachSideOfTheTablesLimits)
{
    expectShortWordsOnEachSideOfTheTablesLimits(8);
    expectShortWordsOnEachSideOfTheTablesLimits(16);
}

TEST(LatestFirst, OnEachSideOfTheWiderTablesCheck)
{
    // After `check` words, at most `mostNew` of them new keeps the table,
    // and one more sends all to the pieces; with fewer words than the
    // check, or as many, there is none. Each way the table has grown past
    // its first slots or is about to.
    constexpr int check = 64;
    constexpr std::size_t mostNew = 40;
    LatestFirstTuning tuning;
    tuning.firstMidWords = check;
    tuning.midChecks = {{{.at = check, .mostNew = mostNew}, {.at = check, .mostNew = mostNew}}};
    // Exactly `fresh` distinct words among the first `check` (the first
    // of them again after them), then `count` words of which many are new.
    const auto wordsWith = [](std::size_t fresh, std::size_t count) {
        std::vector<std::string> words;
        for (std::size_t i = 0; i < static_cast<std::size_t>(check); ++i) {
            std::string word = "user-name-";
            word += std::to_string(i < fresh ? i : 0);
            words.push_back(word);
        }
        const std::vector<std::string> later = wordsOf(13, 200, count);
        words.insert(words.end(), later.begin(), later.end());
        return words;
    };
    for (const std::vector<std::string>& words :
         {wordsWith(mostNew, 400), wordsWith(mostNew + 1, 400), wordsWith(check, 1),
          wordsWith(check, 0), wordsOf(10, check - 1, check - 1)}) {
        const std::string input = inputOf(words);
        const std::string what = std::to_string(words.size());
        expectLines(linesOf(input, forced(Way::midTable, tuning)), words, what);
        expectLines(linesOf<OneValue>(input, forced(Way::midTable, tuning)), words, what);
    }
}

using Partition = support::BasicWordPartition<support::WordHash>;

TEST(LatestFirst, OnEachSideOfThePieceSize)
{
    constexpr std::size_t piece = Partition::pieceBytes;
    // One piece (the plain path), two, and eight; the larger ones also
    // hold more words than one band of positions.
    for (const std::size_t bytes : {piece - 100, piece + 100, 7 * piece + 100}) {
        const std::vector<std::string> words = randomWords(bytes, static_cast<unsigned>(bytes));
        const std::string input = inputOf(words);
        const unsigned bits = Partition::pieceBitsFor(input.size());
        EXPECT_EQ(bits, bytes < piece ? 0U : bytes < 2 * piece ? 1U : 3U) << input.size();
        expectLines(linesOf(input, forced(Way::pieces)), words, std::to_string(bytes));
    }
}

// The pieces, read and taken on at most `helpers` helper threads.
LatestFirstHook piecesOn(unsigned helpers)
{
    LatestFirstTuning tuning;
    tuning.helpersAtMost = helpers;
    return forced(Way::pieces, tuning);
}

TEST(LatestFirst, PiecesOnOneThreadAndOnSeveral)
{
    // Eight pieces on this thread alone, on one helper, and on as many as
    // the machine gives: each thread's later pieces take their bands over
    // the memory of the ones it took before.
    const std::vector<std::string> words = randomWords(7 * Partition::pieceBytes + 100, 13);
    const std::string input = inputOf(words);
    for (const unsigned helpers : {0U, 1U, support::mostHelperThreads}) {
        expectLines(linesOf(input, piecesOn(helpers)), words, std::to_string(helpers));
    }
}

TEST(LatestFirst, OnEachSideOfABandOfPositions)
{
    constexpr std::size_t band = std::size_t{1} << support::PositionedWords::leastBandBits;
    for (const std::size_t count : {band - 1, band, band + 1}) {
        std::vector<std::string> words;
        for (std::size_t i = 0; i < count; ++i) {
            // Every third word a repeat, so that the last positions skip.
            std::string word = "u";
            word += std::to_string(i % 3 == 2 ? i / 2 : i);
            words.push_back(word);
        }
        expectLines(linesOf(inputOf(words), forced(Way::pieces)), words, std::to_string(count));
    }
}

TEST(LatestFirst, RepeatsOfRecentWordsInTheFrontTable)
{
    // In the pieces, in the one table, and in the way the input takes.
    for (const std::size_t bytes : {std::size_t{5'000}, std::size_t{3'000'000}}) {
        const std::vector<std::string> words = randomWords(bytes, 7, true);
        const std::string input = inputOf(words);
        for (const LatestFirstHook& hook :
             {forced(Way::pieces), forced(Way::oneTable), LatestFirstHook{}}) {
            expectLines(linesOf(input, hook), words, std::to_string(bytes));
        }
    }
}

TEST(LatestFirst, WordsOfOneHashValue)
{
    const std::vector<std::string> words = randomWords(6'000, 11, true);
    const std::string input = inputOf(words);
    for (const Way way : everyWay) {
        expectLines(linesOf<OneValue>(input, forced(way)), words,
                    std::to_string(static_cast<int>(way)));
    }
}

TEST(LatestFirst, FromAPipeOfUnknownSize)
{
    const std::vector<std::string> words = randomWords(200'000, 9);
    expectLines(linesFromPipe(inputOf(words), forced(Way::pieces)), words, "pieces");
}

// The pieces read on `helpers` helper threads, one for each byte, in
// stretches of `window` bytes, then taken on as many.
LatestFirstHook readOnThreads(unsigned helpers, std::size_t window)
{
    LatestFirstTuning tuning;
    tuning.helpersAtMost = helpers;
    tuning.readingBytesPerHelper = 1;
    tuning.readingWindowBytes = window;
    return forced(Way::pieces, tuning);
}

TEST(LatestFirst, ReadOnThreadsInStretches)
{
    // Stretches shorter than a word, parts of them empty, one stretch for
    // all; repeats of recent words, which a later stretch's thread may add
    // before an earlier one's, and its partition join first.
    const std::vector<std::string> words = randomWords(40'000, 17, true);
    const std::string input = inputOf(words);
    for (const LatestFirstHook& hook :
         {readOnThreads(1, 8), readOnThreads(3, 8), readOnThreads(3, 1000),
          readOnThreads(support::mostHelperThreads, 4096),
          readOnThreads(3, std::size_t{1} << 20U)}) {
        expectLines(linesOf(input, hook), words, std::to_string(hook.tuning.readingWindowBytes));
    }
    // From a file read in chunks shorter than a stretch and longer, so
    // that a stretch ends in the bytes read or past them.
    for (const std::size_t chunk : {std::size_t{100}, std::size_t{5000}}) {
        const testfd::TemporaryFile file(input);
        support::Input reader(file.fd(), chunk);
        expectLines(linesOf(reader, readOnThreads(3, 1000)), words, std::to_string(chunk));
    }
}

TEST(LatestFirst, ReadOnThreadsTheCountEndsTheWords)
{
    // The nth word in the first part of a stretch, in a middle one and in
    // the last, and the last word of the input; the words after it left
    // out, though read and counted. A count beyond the words: the refusal
    // of the plain way.
    const std::vector<std::string> words = randomWords(3'000, 19, true);
    const int all = static_cast<int>(words.size());
    const std::array<LatestFirstHook, 2> ways = {readOnThreads(3, 200), readOnThreads(3, 1 << 16)};
    for (const int n : {1, 10, 55, all / 2, all - 1, all}) {
        const std::vector<std::string> taken(words.begin(), words.begin() + n);
        for (const LatestFirstHook& hook : ways) {
            expectLines(linesOf(inputCounting(n, words), hook), taken, std::to_string(n));
        }
    }
    const support::Outcome plain = linesOf(inputCounting(all + 1, words), piecesOn(0));
    ASSERT_TRUE(plain.refusal);
    for (const LatestFirstHook& hook : ways) {
        const support::Outcome outcome = linesOf(inputCounting(all + 1, words), hook);
        EXPECT_EQ(outcome.refusal, plain.refusal);
        EXPECT_EQ(outcome.output, "");
    }
}

TEST(LatestFirst, ReadingHelpersOnEachSideOfTheirShare)
{
    // No helper below one share of the input, and from a pipe; one from a
    // share on, where the machine has a core for it.
    constexpr LatestFirstTuning tuning;
    LatestFirstTuning none = tuning;
    none.helpersAtMost = 0;
    const unsigned one = support::helpersHere(1, 1);
    struct Case {
        std::size_t bytes;
        unsigned helpers;
    };
    for (const Case c :
         {Case{tuning.readingBytesPerHelper - 1, 0}, Case{tuning.readingBytesPerHelper, one}}) {
        const std::string bytes(c.bytes, ' ');
        const support::Input input{std::string_view(bytes)};
        EXPECT_EQ(tuning.readingHelpers(input.bytesLeftAtMost()), c.helpers) << c.bytes;
        EXPECT_EQ(none.readingHelpers(input.bytesLeftAtMost()), 0U) << c.bytes;
    }
    const std::string bytes(2 * tuning.readingBytesPerHelper, ' ');
    testfd::Pipe pipe;
    const std::jthread writer([&] {
        testfd::writeAll(pipe.writeEnd(), bytes);
        pipe.closeWriteEnd();
    });
    const support::Input input(pipe.readEnd());
    EXPECT_EQ(tuning.readingHelpers(input.bytesLeftAtMost()), 0U);
    testfd::readAll(pipe.readEnd());
}

} // namespace
