// The positioned words against std::map: every word added handed back
// once, latest position first, with positions in one band and in many,
// dense and sparse, added in random order, and words long enough for the
// packed long length and for a block of their own, and from several
// fillers over memory lent to them.

#include "support/words/positioned.hpp"

#include "support/threads.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using Position = support::PositionedWords::Position;
using ByPosition = std::map<Position, std::string, std::greater<>>;

// The words written, in the order they came: the texts cut at each line
// break, which no word here holds.
std::vector<std::string> takenFrom(support::PositionedWords& words)
{
    std::string text;
    words.writeLatestFirst('\n', [&](std::string_view part) {
        EXPECT_FALSE(part.empty());
        text += part;
    });
    std::vector<std::string> taken;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t line = text.find('\n', at);
        taken.push_back(text.substr(at, line - at));
        at = line + 1;
    }
    return taken;
}

// `expected`'s words added in a random order, then taken back.
std::vector<std::string> addedAndTaken(std::size_t positions, const ByPosition& expected,
                                       unsigned seed)
{
    std::vector<std::pair<Position, std::string>> added(expected.begin(), expected.end());
    std::mt19937 random(seed);
    std::shuffle(added.begin(), added.end(), random);
    support::PositionedWords words(positions);
    for (const auto& [position, word] : added) {
        words.add(position, word);
    }
    return takenFrom(words);
}

// `count` bytes of `letter`, then `number` in decimal.
std::string wordFor(char letter, std::size_t count, std::size_t number)
{
    std::string word(count, letter);
    word += std::to_string(number);
    return word;
}

std::vector<std::string> wordsOf(const ByPosition& expected)
{
    std::vector<std::string> words;
    for (const auto& entry : expected) {
        words.push_back(entry.second);
    }
    return words;
}

TEST(PositionedWords, BandBitsFollowThePositions)
{
    constexpr unsigned least = support::PositionedWords::leastBandBits;
    constexpr unsigned most = support::PositionedWords::mostBandsBits;
    struct Case {
        std::size_t positions;
        unsigned bits;
    };
    const std::size_t widest = std::size_t{1} << (least + most);
    for (const Case c : {Case{0, least}, Case{1, least}, Case{std::size_t{1} << least, least},
                         Case{(std::size_t{1} << least) + 1, least}, Case{widest, least},
                         Case{widest + 1, least + 1}, Case{std::size_t{1} << 32U, 32 - most}}) {
        EXPECT_EQ(support::PositionedWords::bandBitsFor(c.positions), c.bits) << c.positions;
    }
}

TEST(PositionedWords, EveryPositionOnEachSideOfABandsEdge)
{
    constexpr std::size_t band = std::size_t{1} << support::PositionedWords::leastBandBits;
    for (const std::size_t positions :
         {std::size_t{1}, std::size_t{2}, band - 1, band, band + 1, 3 * band + 7}) {
        ByPosition expected;
        for (std::size_t at = 0; at < positions; ++at) {
            expected[static_cast<Position>(at)] = wordFor('w', 1, at);
        }
        EXPECT_EQ(addedAndTaken(positions, expected, static_cast<unsigned>(positions)),
                  wordsOf(expected))
            << positions;
    }
}

TEST(PositionedWords, SparsePositionsAndEmptyBands)
{
    constexpr std::size_t band = std::size_t{1} << support::PositionedWords::leastBandBits;
    // The first and last of each band, one band left empty, and the
    // lowest and highest positions of all.
    const std::size_t positions = 5 * band;
    ByPosition expected;
    for (const std::size_t at :
         {std::size_t{0}, band - 1, band, 2 * band - 1, 4 * band, 5 * band - 2, 5 * band - 1}) {
        expected[static_cast<Position>(at)] = wordFor('x', at % 7, at);
    }
    EXPECT_EQ(addedAndTaken(positions, expected, 1), wordsOf(expected));

    std::mt19937 random(2);
    std::uniform_int_distribution<std::size_t> pick(0, positions - 1);
    ByPosition scattered;
    while (scattered.size() < band / 3) {
        const std::size_t at = pick(random);
        scattered[static_cast<Position>(at)] = wordFor('s', 1, at);
    }
    EXPECT_EQ(addedAndTaken(positions, scattered, 3), wordsOf(scattered));
}

TEST(PositionedWords, ManyBandsOnHelperThreads)
{
    // Enough bands for helper threads, each band's text made a few bands
    // ahead of the writing; every other band empty, so that texts of no
    // words are skipped between full ones.
    constexpr std::size_t band = std::size_t{1} << support::PositionedWords::leastBandBits;
    const std::size_t positions = 64 * band + 5;
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> pick(0, positions - 1);
    ByPosition expected;
    while (expected.size() < 20 * band) {
        const std::size_t at = pick(random);
        if (((positions - 1 - at) / band) % 2 == 0) {
            expected[static_cast<Position>(at)] = wordFor('m', at % 5, at);
        }
    }
    EXPECT_EQ(addedAndTaken(positions, expected, 6), wordsOf(expected));
}

TEST(PositionedWords, AFailedWriteStopsTheHelpers)
{
    // The writer fails at its third text, while helpers still wait for
    // room: the failure comes out, and no thread is left waiting.
    constexpr std::size_t band = std::size_t{1} << support::PositionedWords::leastBandBits;
    const std::size_t positions = 64 * band;
    support::PositionedWords words(positions);
    for (std::size_t at = 0; at < positions; at += 7) {
        words.add(static_cast<Position>(at), "w");
    }
    int texts = 0;
    EXPECT_THROW(words.writeLatestFirst('\n',
                                        [&](std::string_view /*text*/) {
                                            if (++texts == 3) {
                                                throw std::runtime_error("disk full");
                                            }
                                        }),
                 std::runtime_error);
    EXPECT_EQ(texts, 3);
}

// Takes arrays as support::TakeArray does, counting them in `taken`, and
// fails the `failAt`th (counted from 1; 0 fails none).
struct CountedTake {
    std::size_t* taken;
    std::size_t failAt = 0;

    template <class Element>
    std::vector<Element> operator()(std::size_t count) const
    {
        if (++*taken == failAt) {
            throw std::bad_alloc();
        }
        return support::TakeArray{}.operator()<Element>(count);
    }
};

// Starts `works` threads, then fails every later start.
struct FailingStart {
    unsigned works;

    template <class Part>
    void operator()(std::vector<support::Thread>& threads, Part part) const
    {
        if (threads.size() >= works) {
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        threads.emplace_back(std::move(part));
    }
};

// Words over enough bands for helpers: a word every few positions, and,
// where `skewed`, one long word whose band holds most of the text (its
// texts then fewer than the threads).
ByPosition bandsOfWords(std::size_t positions, bool skewed)
{
    ByPosition expected;
    for (std::size_t at = 0; at < positions; at += 13) {
        expected[static_cast<Position>(at)] = wordFor('p', at % 7, at);
    }
    if (skewed) {
        expected[static_cast<Position>(positions - 2)] = std::string(std::size_t{1} << 20U, 's');
    }
    return expected;
}

support::PositionedWords filledWith(std::size_t positions, const ByPosition& expected)
{
    support::PositionedWords words(positions);
    for (const auto& [position, word] : expected) {
        words.add(position, word);
    }
    return words;
}

// Everything the writing takes is taken before its first write: a failure
// to take any of it, at each in turn, comes out with nothing written,
// with and without a band much larger than the others, and no thread is
// left waiting.
TEST(PositionedWords, AllMemoryIsTakenBeforeTheFirstWrite)
{
    constexpr std::size_t band = std::size_t{1} << support::PositionedWords::leastBandBits;
    const std::size_t positions = 64 * band;
    for (const bool skewed : {false, true}) {
        SCOPED_TRACE(skewed);
        const ByPosition expected = bandsOfWords(positions, skewed);
        std::size_t taken = 0;
        std::size_t takenAtFirstWrite = 0;
        std::string text;
        support::PositionedWords words = filledWith(positions, expected);
        words.writeLatestFirst(
            '\n',
            [&](std::string_view part) {
                if (text.empty()) {
                    takenAtFirstWrite = taken;
                }
                text += part;
            },
            CountedTake{&taken});
        std::string wanted;
        for (const auto& entry : expected) {
            wanted += entry.second + '\n';
        }
        EXPECT_EQ(text, wanted);
        ASSERT_GE(taken, 3U) << "the texts, their bytes and the slots";
        EXPECT_EQ(takenAtFirstWrite, taken);
        for (std::size_t failAt = 1; failAt <= taken; ++failAt) {
            std::size_t counted = 0;
            bool written = false;
            support::PositionedWords again = filledWith(positions, expected);
            EXPECT_THROW(again.writeLatestFirst(
                             '\n', [&](std::string_view /*part*/) { written = true; },
                             CountedTake{&counted, failAt}),
                         std::bad_alloc)
                << failAt;
            EXPECT_FALSE(written) << failAt;
        }
    }
}

// A helper that cannot start, at each of them in turn: its bands are put
// in order by the threads that did, or by the writer, and the answer is
// whole.
TEST(PositionedWords, HelpersThatCannotStartCostNothingButTime)
{
    constexpr std::size_t band = std::size_t{1} << support::PositionedWords::leastBandBits;
    const std::size_t positions = 64 * band;
    for (const bool skewed : {false, true}) {
        const ByPosition expected = bandsOfWords(positions, skewed);
        for (unsigned works = 0; works <= support::mostHelperThreads; ++works) {
            std::string text;
            support::PositionedWords words = filledWith(positions, expected);
            words.writeLatestFirst(
                '\n', [&](std::string_view part) { text += part; }, support::TakeArray{},
                FailingStart{works});
            std::string wanted;
            for (const auto& entry : expected) {
                wanted += entry.second + '\n';
            }
            EXPECT_EQ(text, wanted) << "skewed " << skewed << ", " << works << " started";
        }
    }
}

TEST(PositionedWords, EmptyWordsAndWordsOfEveryLengthClass)
{
    // The empty word, short ones, each side of the long length byte, and
    // a word longer than a whole block.
    constexpr std::size_t longLength = support::packed::longLength;
    const std::vector<std::size_t> lengths = {
        0, 1, 7, longLength - 1, longLength, longLength + 1, 100'000};
    ByPosition expected;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        expected[static_cast<Position>(3 * i + 1)] =
            std::string(lengths[i], static_cast<char>('a' + i));
    }
    EXPECT_EQ(addedAndTaken(3 * lengths.size() + 2, expected, 4), wordsOf(expected));
}

TEST(PositionedWords, SeveralFillersOverLentMemory)
{
    // Three fillers on threads of their own, each adding every third
    // word: one lent runs on each side of what is worth lending and a run
    // shorter than most records, one lent more than all its words take,
    // and one lent nothing, whose records take fresh memory. Every word
    // comes back once, in order, whichever filler added it.
    constexpr std::size_t band = std::size_t{1} << support::PositionedWords::leastBandBits;
    constexpr std::size_t leastLent = support::PositionedWords::leastLent;
    const std::size_t positions = 9 * band + 3;
    std::mt19937 random(8);
    std::uniform_int_distribution<std::size_t> pick(0, positions - 1);
    ByPosition expected;
    while (expected.size() < 3 * band) {
        const std::size_t at = pick(random);
        expected[static_cast<Position>(at)] = wordFor('f', at % 300, at);
    }
    const std::vector<std::pair<Position, std::string>> added(expected.begin(), expected.end());

    std::vector<char> small(leastLent - 1, 'x');
    std::vector<char> least(leastLent, 'x');
    std::vector<char> shortRun(leastLent + 40, 'x');
    // Each record takes its position, at most nine bytes of length, and the word.
    std::size_t allRecords = 0;
    for (const auto& entry : added) {
        allRecords += sizeof(Position) + 9 + entry.second.size();
    }
    std::vector<char> ample(allRecords, 'x');
    support::PositionedWords words(positions, 3);
    words.lend(0, small.data(), small.data() + small.size());
    words.lend(0, least.data(), least.data() + least.size());
    words.lend(0, shortRun.data(), shortRun.data() + shortRun.size());
    words.lend(1, ample.data(), ample.data() + ample.size());
    support::onThreads(2, [&](unsigned me) {
        for (std::size_t i = me; i < added.size(); i += 3) {
            words.add(me, added[i].first, added[i].second);
        }
    });
    EXPECT_EQ(takenFrom(words), wordsOf(expected));
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](char c) { return c == 'x'; }));
    EXPECT_FALSE(std::all_of(least.begin(), least.end(), [](char c) { return c == 'x'; }));
    EXPECT_FALSE(std::all_of(ample.begin(), ample.end(), [](char c) { return c == 'x'; }));
}

TEST(PositionedWords, NothingAddedTakesNothing)
{
    for (const std::size_t positions : {std::size_t{0}, std::size_t{1}, std::size_t{100'000}}) {
        support::PositionedWords words(positions);
        EXPECT_TRUE(takenFrom(words).empty()) << positions;
    }
}

} // namespace
