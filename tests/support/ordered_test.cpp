// Words handed back in byte order against std::sort of std::string: short
// words held whole in keys, longer ones copied to a store or left where
// they lie, and the two merged.

#include "support/words/hash.hpp"
#include "support/words/ordered.hpp"
#include "tests/support/random_words.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using testwords::randomWords;

constexpr std::size_t longest = support::OrderedWords::longestKeyed;

// The words `ordered` hands back, in its order.
std::vector<std::string> walked(support::OrderedWords& ordered)
{
    std::vector<std::string> got;
    ordered.inByteOrder([&](std::string_view word) { got.emplace_back(word); });
    return got;
}

// The same, sorted on `threads`.
std::vector<std::string> walkedOn(support::OrderedWords& ordered, support::HelperThreads& threads)
{
    std::vector<std::string> got;
    ordered.inByteOrder(threads, [&](std::string_view word) { got.emplace_back(word); });
    return got;
}

// Adds `words` to `ordered` and checks what it hands back against
// std::sort of them.
void expectSortedIn(support::OrderedWords& ordered, std::vector<std::string> words)
{
    for (const std::string& word : words) {
        ordered.add(word);
    }
    EXPECT_EQ(ordered.size(), words.size());
    std::sort(words.begin(), words.end());
    EXPECT_EQ(walked(ordered), words);
}

void expectSorted(std::vector<std::string> words)
{
    support::OrderedWords ordered;
    expectSortedIn(ordered, std::move(words));
}

TEST(OrderedWords, NothingAtAll)
{
    support::OrderedWords ordered;
    EXPECT_EQ(ordered.size(), 0U);
    EXPECT_TRUE(walked(ordered).empty());
}

TEST(OrderedWords, ShortWordsOfEveryLengthUpToTheKeysAndPast)
{
    // Words of 0 to 20 bytes: keyed up to longest, stored past it, and
    // merged; many share a prefix with another of a different length.
    expectSorted(randomWords(20000, 0, longest + 5, "ab", "", 1));
    expectSorted(randomWords(20000, 0, longest + 5, "abcdefghijklmnopqrstuvwxyz", "", 2));
}

TEST(OrderedWords, ZeroAndTopBytesAndTheLengthByteTie)
{
    // A word and the same word with zero bytes after it differ only in
    // their lengths; a byte of 255 sorts after every other.
    const std::string zero(1, '\0');
    expectSorted({"ab", "ab" + zero, "ab" + zero + zero, "a", "", zero, zero + "a", "\xff",
                  "\xff\xff", std::string(longest, '\0'), std::string(longest, '\xff'),
                  std::string(longest + 1, '\0'), std::string(longest + 1, '\xff'),
                  std::string(longest - 1, 'z') + zero, std::string(longest - 1, 'z')});
}

TEST(OrderedWords, WordsOnEachSideOfTheLongestKeyed)
{
    // The words of longest and longest + 1 bytes that share all but
    // their ends, each in turn with the other and with shorter words.
    std::vector<std::string> words;
    for (const std::size_t length : {longest - 1, longest, longest + 1}) {
        for (const char last : {'a', 'm', 'z'}) {
            words.push_back(std::string(length - 1, 'k') + last);
        }
    }
    expectSorted(words);
}

TEST(OrderedWords, RepeatsAndGroupsOnEachSideOfTheSmallGroup)
{
    constexpr std::size_t small = support::OrderedWords::smallGroup;
    for (const std::size_t count : {small, small + 1, 4 * small}) {
        // A group of one word many times, and one of words that share all
        // but their last byte.
        std::vector<std::string> words(count, "same");
        for (const std::string& word : randomWords(count, 1, 1, "0123456789", "shared-", 3)) {
            words.push_back(word);
        }
        expectSorted(words);
    }
}

TEST(OrderedWords, KeysThatComeInOrderOrAllButOne)
{
    // Keys added in order need no sort; one out of place anywhere, or
    // a repeat before a smaller key, and they are sorted after all.
    std::vector<std::string> words = randomWords(3000, 0, longest, "abc", "", 9);
    std::sort(words.begin(), words.end());
    std::vector<std::string> lastFirst = words;
    std::rotate(lastFirst.begin(), lastFirst.end() - 1, lastFirst.end());
    std::vector<std::string> twoSwapped = words;
    std::swap(twoSwapped[1500], twoSwapped[1501]);
    std::vector<std::string> lastTwoSwapped = words;
    std::swap(lastTwoSwapped[2998], lastTwoSwapped[2999]);
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    for (const auto& inTurn : {words, lastFirst, twoSwapped, lastTwoSwapped, reversed}) {
        expectSorted(inTurn);
    }
}

TEST(OrderedWords, EnoughKeysForHelperThreads)
{
    // On each side of the first helper thread, and one word many times.
    constexpr std::size_t perThread = support::OrderedWords::keysPerThread;
    for (const std::size_t count : {perThread - 1, 2 * perThread + 1}) {
        std::vector<std::string> words = randomWords(count / 2, 0, longest, "abcxyz", "", 6);
        words.resize(count, "many");
        expectSorted(words);
    }
}

TEST(OrderedWords, RoomMadeReadyOnEachSideOfItsLeastAndWithHelpers)
{
    // Room for as many words as come, after words already in: below the
    // least room made ready, at it, and enough for helper threads.
    constexpr std::size_t least = support::OrderedWords::readyBytes / 16;
    for (const std::size_t count : {least - 1, least, 3 * least + 1}) {
        support::OrderedWords ordered;
        std::vector<std::string> words = randomWords(100, 0, 2 * longest, "pqr", "", 9);
        for (const std::string& word : words) {
            ordered.add(word);
        }
        const std::vector<std::string> more = randomWords(count, 0, longest, "abcxyz", "", 10);
        ordered.reserveReady(more.size());
        for (const std::string& word : more) {
            ordered.add(word);
        }
        words.insert(words.end(), more.begin(), more.end());
        std::sort(words.begin(), words.end());
        EXPECT_EQ(walked(ordered), words) << count;
    }
}

TEST(OrderedWords, LongSharedPrefixes)
{
    expectSorted(randomWords(5000, 0, 6, "xyz", std::string(longest - 3, 'p'), 4));
    expectSorted(randomWords(5000, 0, 6, "xyz", std::string(300, 'p'), 5));
}

TEST(OrderedWords, AfterClearOnlyTheNewWords)
{
    // Keyed and stored words, then the same object cleared and filled
    // again, as a thread does piece after piece.
    support::OrderedWords ordered;
    for (const std::string_view word : {"pear", "", "apple", "a-word-longer-than-a-key", "fig"}) {
        ordered.add(word);
    }
    EXPECT_EQ(walked(ordered),
              (std::vector<std::string>{"", "a-word-longer-than-a-key", "apple", "fig", "pear"}));
    ordered.clear();
    EXPECT_EQ(ordered.size(), 0U);
    expectSortedIn(ordered, randomWords(3000, 0, longest + 4, "abc", "", 7));
}

TEST(OrderedWords, SortedOnceThenWalkedAsOftenAsNeeded)
{
    // Sorted, the words are walked as they are, and walked again alike;
    // a word added since is put in its place by the next sort. Walked
    // unsorted through a view that cannot sort them, they are refused.
    support::OrderedWords ordered;
    const support::OrderedWords& view = ordered;
    EXPECT_THROW(view.inByteOrder([](std::string_view /*word*/) {}), std::logic_error);
    for (const std::string_view word : {"pear", "a-word-longer-than-a-key", "apple"}) {
        ordered.add(word);
    }
    support::HelperThreads threads(support::OrderedWords::mostHelpers);
    ordered.sort(threads);
    ASSERT_TRUE(ordered.sorted());
    const std::vector<std::string> first = {"a-word-longer-than-a-key", "apple", "pear"};
    for (int walk = 0; walk < 2; ++walk) {
        std::vector<std::string> got;
        view.inByteOrder([&](std::string_view word) { got.emplace_back(word); });
        EXPECT_EQ(got, first) << "walk " << walk;
    }
    ordered.add("b-word-longer-than-a-key");
    ordered.add("fig");
    EXPECT_FALSE(ordered.sorted());
    EXPECT_THROW(view.inByteOrder([](std::string_view /*word*/) {}), std::logic_error);
    EXPECT_EQ(walked(ordered),
              (std::vector<std::string>{"a-word-longer-than-a-key", "apple",
                                        "b-word-longer-than-a-key", "fig", "pear"}));
}

TEST(OrderedWords, LastingWordsBesideCopiedOnes)
{
    // Long words that share 60 bytes, with one that parts from them at a
    // byte on either side of an eight-byte step, and one shorter than the
    // prefix: first, among them or last, so that the prefix counted as
    // they come falls at each place. Every other word is added as lasting.
    const std::string prefix(60, 'p');
    std::vector<std::string> words = randomWords(2000, 0, 8, "ab", prefix, 11);
    for (const std::string& word : randomWords(500, 0, longest, "ab", "", 12)) {
        words.push_back(word);
    }
    for (const std::size_t parts :
         {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{16}, std::size_t{59}}) {
        for (const std::size_t at : {std::size_t{0}, words.size() / 2, words.size()}) {
            std::vector<std::string> all = words;
            std::string odd = prefix + "tail";
            odd[parts] = 'o';
            all.insert(all.begin() + std::ptrdiff_t(at), odd);
            all.insert(all.begin() + std::ptrdiff_t(at), std::string(longest + 1, 'p'));
            support::OrderedWords ordered;
            for (std::size_t i = 0; i < all.size(); ++i) {
                if (i % 2 == 0) {
                    ordered.addLasting(all[i]);
                } else {
                    ordered.add(std::string(all[i]));
                }
            }
            std::sort(all.begin(), all.end());
            EXPECT_EQ(walked(ordered), all) << "parting at " << parts << ", at " << at;
        }
    }
}

TEST(OrderedWords, TakenFromOthersAsIfAddedHere)
{
    // The words of several as one, each with long words of its own prefix
    // or none: the prefix they share is the least of theirs and of where
    // their first words part.
    struct Case {
        std::vector<std::string> prefixes; // one for each; "" adds short words only
    };
    const std::string p60(60, 'p');
    const std::vector<Case> cases = {
        {{p60, p60, p60}},
        {{p60, p60.substr(0, 20) + "q" + p60, p60}},
        {{"", p60, "", p60}},
        {{p60, ""}},
        {{p60.substr(0, 8) + "a" + p60, p60.substr(0, 7) + "a" + p60}},
        {{"", ""}},
    };
    for (const Case& c : cases) {
        std::vector<support::OrderedWords> each(c.prefixes.size());
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < each.size(); ++i) {
            const std::vector<std::string> words =
                c.prefixes[i].empty()
                    ? randomWords(300, 0, longest, "xyz", "", static_cast<unsigned>(20 + i))
                    : randomWords(300, 0, 6, "xyz", c.prefixes[i], static_cast<unsigned>(20 + i));
            for (const std::string& word : words) {
                each[i].add(word);
            }
            expected.insert(expected.end(), words.begin(), words.end());
        }
        each[0].takeFrom(std::span(each).subspan(1));
        for (std::size_t i = 1; i < each.size(); ++i) {
            EXPECT_EQ(each[i].size(), 0U);
        }
        EXPECT_EQ(each[0].size(), expected.size());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(walked(each[0]), expected) << c.prefixes.size() << " lists";
    }
}

TEST(OrderedWords, TakenFromPartsOnThreadsAsIfAddedHere)
{
    // Parts holding in all one key fewer than are moved on threads, and
    // as many; more parts than the threads' most (their moves on this
    // thread), an empty part, long words beside the keys, first bytes
    // from 0 to 255; then words already here, or added afterwards, which
    // the spread made on the threads does not hold.
    constexpr std::size_t least = support::OrderedWords::spreadOnThreads;
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    struct Case {
        std::size_t keys;
        std::size_t parts;
        bool wordsHere;
        bool addedAfter;
    };
    const std::vector<Case> cases = {
        {least - 1, 4, false, false}, {least, 4, false, false}, {least, 7, false, false},
        {least, 4, true, false},      {least, 4, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << " keys in " << c.parts << " parts, here "
                                        << c.wordsHere << ", after " << c.addedAfter);
        support::HelperThreads threads(3);
        std::vector<support::OrderedWords> parts(c.parts);
        std::vector<std::string> expected;
        const auto addTo = [&](support::OrderedWords& ordered, const std::string& word) {
            ordered.add(word);
            expected.push_back(word);
        };
        // Part 1 is left empty; the last one takes what the others leave.
        const std::vector<std::string> keyed =
            randomWords(c.keys, 1, longest, everyByte, "", static_cast<unsigned>(c.keys));
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            const std::size_t part = i < keyed.size() / 2 ? 0 : 2 + i % (c.parts - 2);
            addTo(parts[part], keyed[i]);
        }
        for (const std::string& word : randomWords(50, longest + 1, 40, "ab", "", 3)) {
            addTo(parts[c.parts - 1], word);
        }
        support::OrderedWords ordered;
        if (c.wordsHere) {
            addTo(ordered, "here");
            addTo(ordered, std::string(40, 'h'));
        }
        ordered.takeFrom(parts, threads);
        // Moved on the threads, or here: only the threads start them.
        EXPECT_EQ(threads.started(), c.keys >= least && !c.wordsHere ? 3U : 0U);
        for (const support::OrderedWords& part : parts) {
            EXPECT_EQ(part.size(), 0U);
        }
        if (c.addedAfter) {
            for (const std::string& word :
                 {std::string(), std::string("\xFF"), std::string("\0\1", 2)}) {
                addTo(ordered, word);
            }
        }
        EXPECT_EQ(ordered.size(), expected.size());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(walkedOn(ordered, threads), expected);
    }
}

// Keys that tie in every bit but the lowest of one byte, at each place a
// key holds and in its length (3 and 2: "ab\0" and "ab"), in groups
// larger than std::sort takes: every bit of every byte orders the keys.
TEST(OrderedWords, KeysThatDifferOnlyInTheLowestBitOfOneByte)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pickLetter('a', 'z');
    for (std::size_t place = 0; place < longest; ++place) {
        SCOPED_TRACE(place);
        std::vector<std::string> words;
        for (std::size_t i = 0; i < 300; ++i) {
            std::string word(longest, 'a');
            word[place] = i % 2 == 0 ? 'b' : 'c'; // 0x62 and 0x63
            for (std::size_t after = place + 1; after < longest; ++after) {
                word[after] = static_cast<char>(pickLetter(random));
            }
            words.push_back(word);
        }
        expectSorted(words);
    }
    using namespace std::string_literals;
    std::vector<std::string> lengths;
    for (std::size_t i = 0; i < 300; ++i) {
        lengths.push_back(i % 2 == 0 ? "ab" : "ab\0"s);
    }
    std::shuffle(lengths.begin(), lengths.end(), random);
    expectSorted(lengths);
}

} // namespace
