// The whole program against the plain algorithm, a map of each word's last
// position: on inputs on each side of the size from which the words are
// spread into pieces, the pieces on one thread and on several, from a pipe, whose size cannot be
// known, with repeats of recent words that the front table takes in, with more words than one band
// of positions holds, and with words that share one hash value; the one table on the same inputs;
// and which way a count and size of input take, on each side of each limit;
// the words read into the pieces on several threads, in stretches of every
// size, with the count ending them anywhere.

#include "recent-users.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include "support/in_memory.hpp"
#include "support/words/partition.hpp"
#include "support/words/positioned.hpp"
#include "tests/support/descriptors.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Random words of 1 to 20 bytes from a small alphabet, so that many of them
// come again; with `recent`, every other word repeats one of the last few,
// as the front table sees them. Grown until the input has at least `bytes`.
std::vector<std::string> randomWords(std::size_t bytes, unsigned seed, bool recent = false)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickLength(1, 20);
    std::uniform_int_distribution<int> pickByte('a', 'd');
    std::uniform_int_distribution<std::size_t> pickBack(1, 8);
    std::vector<std::string> words;
    for (std::size_t size = 0; size < bytes;) {
        std::string word;
        if (recent && words.size() % 2 == 1) {
            word = words[words.size() - std::min(words.size(), pickBack(random))];
        } else {
            for (std::size_t length = pickLength(random); length > 0; --length) {
                word += static_cast<char>(pickByte(random));
            }
        }
        size += word.size() + 1;
        words.push_back(word);
    }
    return words;
}

std::string inputOf(const std::vector<std::string>& words)
{
    std::string text = std::to_string(words.size()) + "\n";
    for (const std::string& word : words) {
        text += word + "\n";
    }
    return text;
}

// The plain algorithm: each word's last position, written latest first.
std::string answerWithAMap(const std::vector<std::string>& words)
{
    std::map<std::string, std::size_t> last;
    for (std::size_t at = 0; at < words.size(); ++at) {
        last[words[at]] = at;
    }
    std::map<std::size_t, std::string, std::greater<>> byLast;
    for (const auto& [word, at] : last) {
        byLast[at] = word;
    }
    std::string text = "\n";
    for (const auto& entry : byLast) {
        text += entry.second + "\n";
    }
    return text;
}

// The whole program with the words taken one way, whatever their count.
template <class Hash>
void inPiecesWith(support::Input& input, support::Output& output)
{
    inPieces(input, output, input.count("the word count n", 0), Hash());
}

// The pieces on at most `helpers` helper threads.
template <unsigned helpers>
void inPiecesOn(support::Input& input, support::Output& output)
{
    inPieces(input, output, input.count("the word count n", 0), support::WordHash(), helpers);
}

template <class Hash>
void inOneTableWith(support::Input& input, support::Output& output)
{
    inOneTable(input, output, input.count("the word count n", 0), Hash());
}

// Every word the same hash value: one piece, one front slot, and every
// probe a collision, which only the bytes tell apart; in the pieces and in
// the one table.
struct OneValue {
    std::uint64_t operator()(std::string_view /*word*/) const
    {
        return 0xF00DFACE12345678U;
    }
};

TEST(RecentUsers, WhichWayTheWordsGo)
{
    constexpr int most = tableWordsAtMost;
    constexpr auto many = static_cast<std::size_t>(most) + 1;
    struct Case {
        int n;
        std::optional<std::size_t> bytes;
        Way way;
    };
    constexpr auto fits = static_cast<std::size_t>(most);
    for (const Case c : {
             // No words, and a pipe: by the count alone.
             Case{0, 0, Way::oneTable},
             Case{0, std::nullopt, Way::oneTable},
             Case{1, std::nullopt, Way::oneTable},
             Case{most, std::nullopt, Way::oneTable},
             Case{most + 1, std::nullopt, Way::pieces},
             // Short words, at any count: the table of short words.
             Case{1, shortWordBytes, Way::shortTable},
             Case{1, shortWordBytes + 1, Way::midTable},
             Case{most + 1, shortWordBytes * many, Way::shortTable},
             Case{most + 1, (shortWordBytes + 1) * many, Way::midTable},
             Case{2'000'000'000, 12, Way::shortTable},
             // Words of up to 16 bytes, mostly: the wider table, at any count.
             Case{1, midShortWordBytes, Way::midTable},
             Case{1, midShortWordBytes + 1, Way::pieces},
             Case{most + 1, midShortWordBytes * many, Way::midTable},
             Case{most + 1, ((midShortWordBytes + 1) * many) - 1, Way::midTable},
             Case{most + 1, (midShortWordBytes + 1) * many, Way::pieces},
             Case{2'000'000'000, 2'000'000'000ULL * 7, Way::midTable},
             // Words the one table fits: by their length, from one word on.
             Case{1, midWordBytes - 1, Way::pieces},
             Case{1, midWordBytes, Way::oneTable},
             Case{most, (midWordBytes * fits) - 1, Way::pieces},
             Case{most, midWordBytes * fits, Way::oneTable},
             // Beyond: only long words take the one table.
             Case{most + 1, midWordBytes * many, Way::pieces},
             Case{most + 1, (longWordBytes * many) - 1, Way::pieces},
             Case{most + 1, longWordBytes * many, Way::oneTable},
             Case{2'000'000'000, 2'000'000'000ULL * 13, Way::pieces},
         }) {
        EXPECT_EQ(wayFor(c.n, c.bytes), c.way) << c.n << " " << c.bytes.value_or(0);
    }
}

// The table of short words of up to `longest` bytes holding at most `most`
// words, its leftovers taken on at most `helpers` helper threads.
template <std::size_t longest, class Hash, std::size_t most, unsigned helpers = mostHelpers>
void inShortTableWith(support::Input& input, support::Output& output)
{
    inShortTable<longest>(input, output, input.count("the word count n", 0), Hash(), most, helpers);
}

// The wider table, its slots made first for `check` words, and its words
// sent to the pieces where more than `mostNew` of the first `check` were
// new.
template <class Hash, int check, std::size_t mostNew>
void inMidTableWith(support::Input& input, support::Output& output)
{
    constexpr std::array<Check, 1> checks = {{{.at = check, .mostNew = mostNew}}};
    inShortTable<16>(input, output, input.count("the word count n", 0), Hash(),
                     shortTableWordsAtMost, mostHelpers, check, checks);
}

// `count` words of `length` bytes, `distinct` of them different where
// the length allows, the word numbered k written as k's digits in base 62
// after leading 'a's: every other word the next one in number order, the
// others out of it, so that all of them come and each comes again.
std::vector<std::string> wordsOf(std::size_t length, std::size_t distinct, std::size_t count)
{
    constexpr std::string_view digits =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::vector<std::string> words;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t which = i % 2 == 1 ? (i / 2) % distinct : (i * 7919) % distinct;
        std::string word(length, 'a');
        for (std::size_t at = 0, left = which; at < length; ++at, left /= digits.size()) {
            word[length - 1 - at] = digits[left % digits.size()];
        }
        words.push_back(word);
    }
    return words;
}

template <std::size_t longest>
void expectShortWordsOnEachSideOfTheTablesLimits()
{
    // The table holds up to `most` distinct words of up to `longest` bytes;
    // one word more of either kind sends all to the pieces, at once or
    // after many words. Words of every length from one byte, each beside
    // the same words written shorter, which differ from them only in
    // their leading bytes and their length.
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
        for (const support::Program way : {inShortTableWith<longest, support::WordHash, most>,
                                           inShortTableWith<longest, support::WordHash, most, 0>,
                                           inShortTableWith<longest, OneValue, most>}) {
            const support::Outcome outcome = support::runInMemory(way, inputOf(c.words));
            ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
            EXPECT_EQ(outcome.output, answerWithAMap(c.words)) << c.what << " " << longest;
        }
    }
}

TEST(RecentUsers, ShortWordsOnEachSideOfTheTablesLimits)
{
    expectShortWordsOnEachSideOfTheTablesLimits<8>();
    expectShortWordsOnEachSideOfTheTablesLimits<16>();
}

TEST(RecentUsers, OnEachSideOfTheWiderTablesCheck)
{
    // After `check` words, at most `mostNew` of them new keeps the table,
    // and one more sends all to the pieces; with fewer words than the
    // check, or as many, there is none. Each way the table has grown past
    // its first slots or is about to.
    constexpr int check = 64;
    constexpr std::size_t mostNew = 40;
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
        for (const support::Program way : {inMidTableWith<support::WordHash, check, mostNew>,
                                           inMidTableWith<OneValue, check, mostNew>}) {
            const support::Outcome outcome = support::runInMemory(way, inputOf(words));
            ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
            EXPECT_EQ(outcome.output, answerWithAMap(words)) << words.size();
        }
    }
}

TEST(RecentUsers, WiderWordsThroughTheProgram)
{
    // The program's own way for words of up to 16 bytes, from a file and
    // from a pipe (the one table): few users, which stay in the table;
    // nearly every word new, which goes to the pieces at the first check;
    // each word twice in a row, half of them new, at the second; and the
    // longest words the table keeps, then one a byte too long, which sends
    // it and the words after it there.
    constexpr auto check = static_cast<std::size_t>(midChecks.back().at);
    std::vector<std::string> twice;
    for (const std::string& word : wordsOf(8, 4 * check, 4 * check)) {
        twice.insert(twice.end(), 2, word);
    }
    std::vector<std::vector<std::string>> inputs = {wordsOf(8, 1000, 3 * check),
                                                    wordsOf(8, 4 * check, 4 * check), twice,
                                                    wordsOf(7, 1000, 3000)};
    const std::vector<std::string> longest = wordsOf(16, 50, 100);
    inputs.back().insert(inputs.back().begin() + 1000, longest.begin(), longest.end());
    inputs.back().insert(inputs.back().begin() + 1500, std::string(17, 'z'));
    for (const std::vector<std::string>& words : inputs) {
        const std::string input = inputOf(words);
        ASSERT_EQ(wayFor(static_cast<int>(words.size()), input.size()), Way::midTable);
        for (const bool pipe : {false, true}) {
            const support::Outcome outcome =
                pipe ? testfd::runFromPipe(run, input) : support::runInMemory(run, input);
            ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
            EXPECT_EQ(outcome.output, answerWithAMap(words)) << words.size() << " " << pipe;
        }
    }
}

TEST(RecentUsers, ShortWordsThroughTheProgram)
{
    // The program's own way for short words, from a file and from a pipe
    // (the one table), with more distinct words than its table holds
    // (shortTableWordsAtMost) and fewer.
    for (const std::size_t distinct : {std::size_t{1000}, shortTableWordsAtMost + 1}) {
        const std::vector<std::string> words = wordsOf(4, distinct, 2 * distinct + 10);
        const std::string input = inputOf(words);
        ASSERT_EQ(wayFor(static_cast<int>(words.size()), input.size()), Way::shortTable);
        for (const bool pipe : {false, true}) {
            const support::Outcome outcome =
                pipe ? testfd::runFromPipe(run, input) : support::runInMemory(run, input);
            ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
            EXPECT_EQ(outcome.output, answerWithAMap(words)) << distinct << " " << pipe;
        }
    }
}

TEST(RecentUsers, OnEachSideOfTheTablesWords)
{
    // The whole program at the most words one table takes, and one more,
    // which the pieces take: a few thousand distinct words, long enough for
    // the table, repeated out of their order.
    for (const int count : {tableWordsAtMost, tableWordsAtMost + 1}) {
        std::vector<std::string> words;
        words.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::string word(midWordBytes, 'v');
            word += std::to_string(static_cast<std::size_t>(i) * 7919 % 5003);
            words.push_back(word);
        }
        const support::Outcome outcome = support::runInMemory(run, inputOf(words));
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words)) << count;
    }
}

TEST(RecentUsers, OnEachSideOfThePieceSize)
{
    using Partition = support::BasicWordPartition<support::WordHash, LastPosition>;
    constexpr std::size_t piece = Partition::pieceBytes;
    // One piece (the plain path), two, and eight; the larger ones also
    // hold more words than one band of positions.
    for (const std::size_t bytes : {piece - 100, piece + 100, 7 * piece + 100}) {
        const std::vector<std::string> words = randomWords(bytes, static_cast<unsigned>(bytes));
        const std::string input = inputOf(words);
        const unsigned bits = Partition::pieceBitsFor(input.size());
        EXPECT_EQ(bits, bytes < piece ? 0U : bytes < 2 * piece ? 1U : 3U) << input.size();
        const support::Outcome outcome =
            support::runInMemory(inPiecesWith<support::WordHash>, input);
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words)) << bytes;
    }
}

TEST(RecentUsers, PiecesOnOneThreadAndOnSeveral)
{
    // Eight pieces on this thread alone, on one helper, and on as many as
    // the machine gives: each thread's later pieces take their bands over
    // the memory of the ones it took before.
    using Partition = support::BasicWordPartition<support::WordHash, LastPosition>;
    const std::vector<std::string> words = randomWords(7 * Partition::pieceBytes + 100, 13);
    for (const support::Program way : {inPiecesOn<0>, inPiecesOn<1>, inPiecesOn<mostHelpers>}) {
        const support::Outcome outcome = support::runInMemory(way, inputOf(words));
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words));
    }
}

TEST(RecentUsers, OnEachSideOfABandOfPositions)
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
        const support::Outcome outcome =
            support::runInMemory(inPiecesWith<support::WordHash>, inputOf(words));
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words)) << count;
    }
}

TEST(RecentUsers, RepeatsOfRecentWordsInTheFrontTable)
{
    for (const std::size_t bytes : {std::size_t{5'000}, std::size_t{3'000'000}}) {
        const std::vector<std::string> words = randomWords(bytes, 7, true);
        for (const support::Program way :
             {inPiecesWith<support::WordHash>, inOneTableWith<support::WordHash>, run}) {
            const support::Outcome outcome = support::runInMemory(way, inputOf(words));
            ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
            EXPECT_EQ(outcome.output, answerWithAMap(words)) << bytes;
        }
    }
}

TEST(RecentUsers, WordsOfOneHashValue)
{
    const std::vector<std::string> words = randomWords(6'000, 11, true);
    for (const support::Program way : {inPiecesWith<OneValue>, inOneTableWith<OneValue>}) {
        const support::Outcome outcome = support::runInMemory(way, inputOf(words));
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words));
    }
}

TEST(RecentUsers, FromAPipeOfUnknownSize)
{
    const std::vector<std::string> words = randomWords(200'000, 9);
    const std::string input = inputOf(words);
    const support::Outcome outcome = testfd::runFromPipe(inPiecesWith<support::WordHash>, input);
    ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
    EXPECT_EQ(outcome.output, answerWithAMap(words));
}

// The pieces read on `helpers` helper threads in stretches of `window`
// bytes, then taken on as many.
template <unsigned helpers, std::size_t window>
void readOnThreads(support::Input& input, support::Output& output)
{
    const int n = input.count("the word count n", 0);
    const unsigned pieceBits = Users<support::WordHash>::pieceBitsFor(input.bytesLeftAtMost());
    Users<support::WordHash> users = piecesOf(pieceBits, support::WordHash());
    addWordsOnThreads(input, users, pieceBits, support::WordHash(), 0, n, helpers, window);
    writeFromPieces(output, users, n, helpers);
}

// `words` written after a count of `n`, which may be fewer or more.
std::string inputCounting(int n, const std::vector<std::string>& words)
{
    std::string text = inputOf(words);
    return std::to_string(n) + text.substr(text.find('\n'));
}

TEST(RecentUsers, ReadOnThreadsInStretches)
{
    // Stretches shorter than a word, parts of them empty, one stretch for
    // all; repeats of recent words, which a later stretch's thread may add
    // before an earlier one's, and its partition join first.
    const std::vector<std::string> words = randomWords(40'000, 17, true);
    const std::string input = inputOf(words);
    for (const support::Program way :
         {readOnThreads<1, 8>, readOnThreads<3, 8>, readOnThreads<3, 1000>,
          readOnThreads<mostHelpers, 4096>, readOnThreads<3, std::size_t{1} << 20U>}) {
        const support::Outcome outcome = support::runInMemory(way, input);
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words));
    }
    // From a file read in chunks shorter than a stretch and longer, so
    // that a stretch ends in the bytes read or past them.
    for (const std::size_t chunk : {std::size_t{100}, std::size_t{5000}}) {
        const testfd::TemporaryFile file(input);
        support::Input reader(file.fd(), chunk);
        const support::Outcome outcome = support::runInMemory(readOnThreads<3, 1000>, reader);
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.output, answerWithAMap(words)) << chunk;
    }
}

TEST(RecentUsers, ReadOnThreadsTheCountEndsTheWords)
{
    // The nth word in the first part of a stretch, in a middle one and in
    // the last, and the last word of the input; the words after it left
    // out, though read and counted. A count beyond the words: the refusal
    // of the plain way.
    const std::vector<std::string> words = randomWords(3'000, 19, true);
    const int all = static_cast<int>(words.size());
    for (const int n : {1, 10, 55, all / 2, all - 1, all}) {
        const std::vector<std::string> taken(words.begin(), words.begin() + n);
        for (const support::Program way : {readOnThreads<3, 200>, readOnThreads<3, 1 << 16>}) {
            const support::Outcome outcome = support::runInMemory(way, inputCounting(n, words));
            ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
            EXPECT_EQ(outcome.output, answerWithAMap(taken)) << n;
        }
    }
    const support::Outcome plain =
        support::runInMemory(inPiecesOn<0>, inputCounting(all + 1, words));
    ASSERT_TRUE(plain.refusal);
    for (const support::Program way : {readOnThreads<3, 200>, readOnThreads<3, 1 << 16>}) {
        const support::Outcome outcome = support::runInMemory(way, inputCounting(all + 1, words));
        EXPECT_EQ(outcome.refusal, plain.refusal);
        EXPECT_EQ(outcome.output, "");
    }
}

TEST(RecentUsers, ReadingHelpersOnEachSideOfTheirShare)
{
    // No helper below one share of the input, and from a pipe; one from a
    // share on, where the machine has a core for it.
    const unsigned one = support::helpersHere(1, 1);
    struct Case {
        std::size_t bytes;
        unsigned helpers;
    };
    for (const Case c : {Case{readingBytesPerHelper - 1, 0}, Case{readingBytesPerHelper, one}}) {
        const std::string bytes(c.bytes, ' ');
        const support::Input input{std::string_view(bytes)};
        EXPECT_EQ(readingHelpers(input, mostHelpers), c.helpers) << c.bytes;
        EXPECT_EQ(readingHelpers(input, 0), 0U) << c.bytes;
    }
    const std::string bytes(2 * readingBytesPerHelper, ' ');
    testfd::Pipe pipe;
    const std::jthread writer([&] {
        testfd::writeAll(pipe.writeEnd(), bytes);
        pipe.closeWriteEnd();
    });
    const support::Input input(pipe.readEnd());
    EXPECT_EQ(readingHelpers(input, mostHelpers), 0U);
    testfd::readAll(pipe.readEnd());
}

} // namespace
