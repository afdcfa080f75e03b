// The word containers and the word sort against the standard ones, on
// random words, words that share one std::hash value, words with a long
// shared prefix, one word many times, and nothing at all.

#include "support/words.hpp"
#include "support/words/store.hpp"

#include "support/failure.hpp"
#include "support/input.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using namespace std::string_literals;

// Random words of 0 to `longest` bytes over `alphabet`.
std::vector<std::string> randomWords(std::size_t count, std::size_t longest,
                                     const std::string& alphabet, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickLength(0, longest);
    std::uniform_int_distribution<std::size_t> pickByte(0, alphabet.size() - 1);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word(pickLength(random), ' ');
        for (char& c : word) {
            c = alphabet[pickByte(random)];
        }
        words.push_back(word);
    }
    return words;
}

// Random words as an input can hold them: an empty one becomes "e".
std::vector<std::string> readableWords(std::size_t count, std::size_t longest,
                                       const std::string& alphabet, std::uint32_t seed)
{
    std::vector<std::string> words = randomWords(count, longest, alphabet, seed);
    for (std::string& word : words) {
        if (word.empty()) {
            word = "e";
        }
    }
    return words;
}

// The words as an input, each followed by `separator`.
std::string inputOf(const std::vector<std::string>& words, char separator)
{
    std::string text;
    for (const std::string& word : words) {
        text += word;
        text += separator;
    }
    return text;
}

// `count` distinct 64-byte words with one std::hash value. That hash runs
// each 8 bytes through a fixed invertible step and mixes the result into its
// state, so the last 8 bytes can be chosen to bring any first 56 to one state.
std::vector<std::string> wordsWithOneStdHash(std::size_t count)
{
    constexpr std::uint64_t mul = (std::uint64_t{0xc6a4a793U} << 32U) + 0x5bd1e995U;
    std::uint64_t inverse = mul;
    for (int i = 0; i < 6; ++i) {
        inverse *= 2 - mul * inverse;
    }
    const auto shiftMix = [](std::uint64_t v) { return v ^ (v >> 47U); };
    constexpr std::size_t length = 64;
    std::mt19937_64 random(5);
    std::vector<std::string> words;
    std::set<std::string> seen;
    while (words.size() < count) {
        std::string word(length, 'x');
        for (std::size_t i = 0; i + 8 < length; ++i) {
            word[i] = static_cast<char>('a' + random() % 26);
        }
        std::uint64_t state = 0xc70f6907U ^ (length * mul);
        for (std::size_t at = 0; at + 8 < length; at += 8) {
            std::uint64_t block = 0;
            std::memcpy(&block, word.data() + at, 8);
            state = (state ^ (shiftMix(block * mul) * mul)) * mul;
        }
        const std::uint64_t last = shiftMix((0x0123456789abcdefU ^ state) * inverse) * inverse;
        std::memcpy(word.data() + length - 8, &last, 8);
        if (seen.insert(word).second) {
            words.push_back(word);
        }
    }
    return words;
}

// The shapes of input every container and the sort are checked on.
std::map<std::string, std::vector<std::string>> shapes()
{
    std::map<std::string, std::vector<std::string>> all;
    all["random"] = randomWords(5000, 12, "abcAB\xc3\xa9", 1);
    // few distinct words, so most are repeats; zero bytes and the high bit
    all["repeats"] = randomWords(5000, 3, "ab\0\xff"s, 2);
    all["one std::hash value"] = wordsWithOneStdHash(3000);
    std::vector<std::string> prefixed;
    for (const std::string& tail : randomWords(4000, 10, "xyz\0"s, 3)) {
        prefixed.push_back(std::string(60, 'p') + tail);
    }
    all["60-byte shared prefix"] = prefixed;
    all["one word"] = std::vector<std::string>(3000, "same");
    all["empty words"] = std::vector<std::string>(100, "");
    all["nothing"] = {};
    // words that are prefixes of each other, ending on and around the
    // 8-byte steps, with and without zero bytes in the padding's place
    std::vector<std::string> prefixes;
    for (std::size_t length = 0; length <= 40; ++length) {
        prefixes.emplace_back(length, 'k');
        prefixes.emplace_back(length, '\0');
        prefixes.push_back(std::string(length, 'k') + '\0');
    }
    all["prefixes of each other"] = prefixes;
    // lengths on both sides of 255 bytes, where a stored word's length no
    // longer fits in one byte
    std::vector<std::string> around255;
    for (std::size_t length = 250; length <= 260; ++length) {
        around255.emplace_back(length, 'm');
        around255.push_back(std::string(length - 1, 'm') + '\xff');
    }
    all["lengths around 255"] = around255;
    return all;
}

TEST(WordHash, IsFixedBySeedAndChangesWithIt)
{
    const support::WordHash one(1);
    const support::WordHash again(1);
    const support::WordHash other(2);
    EXPECT_EQ(one("hello"), again("hello"));
    EXPECT_NE(one("hello"), other("hello"));
    EXPECT_NE(one("hello"), one("hellp"));
    EXPECT_NE(one(""), one("\0"s));
    EXPECT_NE(one("a"), one("a\0"s));
}

// Words that std::hash cannot tell apart get as many hash values as words.
TEST(WordHash, SeparatesWordsThatShareOneStdHashValue)
{
    const std::vector<std::string> words = wordsWithOneStdHash(2000);
    std::unordered_set<std::size_t> stdHashes;
    std::unordered_set<std::uint64_t> ours;
    const support::WordHash hash;
    for (const std::string& word : words) {
        stdHashes.insert(std::hash<std::string>{}(word));
        ours.insert(hash(word));
    }
    EXPECT_EQ(stdHashes.size(), 1U);
    EXPECT_EQ(ours.size(), words.size());
}

// The hash of a short word from its halves (what the word pieces hash
// their short words with): two words of one length that differ in one
// byte, at any place, or words of one byte repeated that differ only in
// length, get different values, on each side of the lengths where the
// loads change (3/4, 7/8, 16); and the value is fixed by the seed.
TEST(WordHash, OfShortTellsWordsApartAtEveryPlaceAndLength)
{
    const support::WordHash hash(7);
    const auto ofShort = [&](const support::WordHash& with, const std::string& word) {
        return with.ofShort(word.size(), support::detail::shortHalves(word));
    };
    std::set<std::uint64_t> ofLengths;
    for (std::size_t length = 0; length <= support::detail::shortest16; ++length) {
        const std::string word = std::string("abcdefghijklmnop").substr(0, length);
        std::set<std::uint64_t> values{ofShort(hash, word)};
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = word;
            other[at] = 'z';
            values.insert(ofShort(hash, other));
        }
        EXPECT_EQ(values.size(), length + 1) << length;
        ofLengths.insert(ofShort(hash, std::string(length, 'q')));
    }
    EXPECT_EQ(ofLengths.size(), support::detail::shortest16 + 1);
    EXPECT_EQ(ofShort(hash, "hello"), ofShort(support::WordHash(7), "hello"));
    EXPECT_NE(ofShort(hash, "hello"), ofShort(support::WordHash(8), "hello"));
}

// The word comparison that settles a probe whose tags agree: words of every
// length around its 4-, 8- and 16-byte loads, against one that differs in
// one byte at each position, or in length only.
TEST(SameWord, AgreesWithStringViewEquality)
{
    for (std::size_t length = 0; length <= 20; ++length) {
        std::string word(length, ' ');
        for (std::size_t i = 0; i < length; ++i) {
            word[i] = static_cast<char>('a' + i);
        }
        EXPECT_TRUE(support::detail::sameWord(word, std::string(word))) << length;
        EXPECT_FALSE(support::detail::sameWord(word, word + 'q')) << length;
        EXPECT_FALSE(support::detail::sameWord(word + '\0', word + 'q')) << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = word;
            other[at] = '\xf1';
            EXPECT_FALSE(support::detail::sameWord(word, other)) << length << ", byte " << at;
        }
    }
}

// The copy of a word into the store: every length around its 4-, 8- and
// 16-byte loads arrives whole, and not a byte beyond it is written.
TEST(CopyWord, CopiesTheWordAndNothingAfterIt)
{
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string word(length, ' ');
        for (std::size_t i = 0; i < length; ++i) {
            word[i] = static_cast<char>('a' + i % 26);
        }
        std::string to(length + 8, '#');
        support::detail::copyWord(to.data(), word);
        EXPECT_EQ(to, word + std::string(8, '#')) << length;
    }
}

// Numbers as a std::map from word to first position would give them, and
// every word read back intact after the table and the blocks have grown.
TEST(WordIds, NumbersWordsInOrderFirstSeen)
{
    for (const auto& [shape, words] : shapes()) {
        support::WordIds ids;
        std::map<std::string, support::WordId> expected;
        std::vector<support::WordId> got;
        for (const std::string& word : words) {
            expected.emplace(word, static_cast<support::WordId>(expected.size()));
            got.push_back(ids.intern(word));
        }
        ASSERT_EQ(ids.size(), expected.size()) << shape;
        for (std::size_t i = 0; i < words.size(); ++i) {
            ASSERT_EQ(got[i], expected.at(words[i])) << shape << ", word " << i;
            ASSERT_EQ(ids[got[i]], words[i]) << shape << ", word " << i;
        }
    }
}

// Numbering many words at once looks each up from a slot found some steps
// ahead, while the words before it are still being added: the numbers are
// those of a std::map from word to first position, on every shape, in
// batches that start on an empty table and cross its doublings, with a word
// repeated within a few steps of itself.
TEST(WordIds, NumbersABatchAsOneAtATime)
{
    std::map<std::string, std::vector<std::string>> all = shapes();
    std::vector<std::string> near;
    for (const std::string& word : randomWords(3000, 6, "abcdef", 7)) {
        near.push_back(word);
        near.push_back(word + "x");
        near.push_back(word);
    }
    all["repeated a step or two later"] = near;
    for (const auto& [shape, words] : all) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{300}, words.size()}) {
            support::WordIds ids;
            std::map<std::string, support::WordId> expected;
            std::vector<support::WordId> got(words.size());
            for (std::size_t first = 0; first < words.size(); first += chunk) {
                const std::size_t count = std::min(chunk, words.size() - first);
                const std::vector<std::string_view> views(words.begin() + std::ptrdiff_t(first),
                                                          words.begin() +
                                                              std::ptrdiff_t(first + count));
                ids.intern(views, std::span(got).subspan(first, count));
            }
            for (const std::string& word : words) {
                expected.emplace(word, static_cast<support::WordId>(expected.size()));
            }
            ASSERT_EQ(ids.size(), expected.size()) << shape;
            for (std::size_t i = 0; i < words.size(); ++i) {
                ASSERT_EQ(got[i], expected.at(words[i])) << shape << ", chunk " << chunk;
                ASSERT_EQ(ids[got[i]], words[i]) << shape << ", chunk " << chunk;
            }
        }
    }
}

// Each table slot names its word with an 8-byte tag and reference; a word
// longer than a block of the store must still get a block of its own.
TEST(WordIds, KeepsWordsLongerThanABlock)
{
    support::WordIds ids;
    const std::string huge(3 << 20, 'h');
    const std::string hugeToo = huge + "h";
    EXPECT_EQ(ids.intern("small"), 0U);
    EXPECT_EQ(ids.intern(huge), 1U);
    EXPECT_EQ(ids.intern("after"), 2U);
    EXPECT_EQ(ids.intern(hugeToo), 3U);
    EXPECT_EQ(ids.intern(huge), 1U);
    EXPECT_EQ(ids[1], huge);
    EXPECT_EQ(ids[2], "after");
    EXPECT_EQ(ids[3], hugeToo);
}

// Room asked for ahead, before the first word, or halfway with words in the
// table (which moves them to a larger one), leaves every number as it would
// have been; a table made at once up to its limit still grows past it.
TEST(WordIds, ReserveKeepsEveryNumber)
{
    for (const auto& [shape, words] : shapes()) {
        for (const std::size_t reserveAt : {std::size_t{0}, words.size() / 2}) {
            for (const std::size_t room : {words.size(), std::size_t{3}, std::size_t{1} << 23U}) {
                support::WordIds ids;
                std::map<std::string, support::WordId> expected;
                for (std::size_t i = 0; i < words.size(); ++i) {
                    if (i == reserveAt) {
                        ids.reserve(room);
                    }
                    expected.emplace(words[i], static_cast<support::WordId>(expected.size()));
                    ASSERT_EQ(ids.intern(words[i]), expected.at(words[i]))
                        << shape << ", room " << room << " at " << reserveAt;
                }
                ASSERT_EQ(ids.size(), expected.size()) << shape;
                for (const auto& [word, id] : expected) {
                    ASSERT_EQ(ids[id], word) << shape;
                }
            }
        }
    }
}

// Hashes that defeat the table, so that its rare paths run in every build:
// one value for every word (every probe a tag match, every lookup a walk of
// one long cluster), and one home for every word with tags that mostly
// differ (probe sequences longer than the look-ahead follows).
struct OneValue {
    std::uint64_t operator()(std::string_view /*word*/) const
    {
        return 0x9E3779B97F4A7C15U;
    }
};

struct OneHome {
    std::uint64_t operator()(std::string_view word) const
    {
        const std::uint64_t low = std::hash<std::string_view>{}(word)&0xFFFFU;
        return (0xABCD0000U | low) << 32U;
    }
};

// Numbers as std::unordered_map from word to first position gives them,
// one at a time and in batches, on a table with the given hash.
template <class Hash>
void checkNumbering(const std::vector<std::string>& words, const Hash& hash,
                    const std::string& what)
{
    std::unordered_map<std::string, support::WordId> expected;
    for (const std::string& word : words) {
        expected.emplace(word, static_cast<support::WordId>(expected.size()));
    }
    support::BasicWordIds<Hash> single(hash);
    support::BasicWordIds<Hash> batched(hash);
    support::BasicWordIds<Hash> plain(hash);
    plain.fetchWordEnds(false);
    const std::vector<std::string_view> views(words.begin(), words.end());
    std::vector<support::WordId> got(words.size());
    batched.intern(views, got);
    std::vector<support::WordId> gotPlain(words.size());
    plain.intern(views, gotPlain);
    ASSERT_EQ(gotPlain, got) << what << ", no fetch of word ends";
    for (std::size_t i = 0; i < words.size(); ++i) {
        ASSERT_EQ(single.intern(words[i]), expected.at(words[i])) << what << ", word " << i;
        ASSERT_EQ(got[i], expected.at(words[i])) << what << ", batch, word " << i;
    }
    ASSERT_EQ(single.size(), expected.size()) << what;
    ASSERT_EQ(batched.size(), expected.size()) << what;
    for (const auto& [word, id] : expected) {
        ASSERT_EQ(single[id], word) << what;
        ASSERT_EQ(batched[id], word) << what;
    }
}

// The shapes, the large ones cut to where a hash that defeats the table
// still runs quickly: a cluster of every word costs n^2 / 2 probes.
std::map<std::string, std::vector<std::string>> shapesForHashesThatDefeatIt()
{
    std::map<std::string, std::vector<std::string>> all = shapes();
    all["random"].resize(1500);
    all["one std::hash value"].resize(1500);
    all["60-byte shared prefix"].resize(1500);
    return all;
}

TEST(WordIds, NumbersWordsWithAHashThatDefeatsIt)
{
    for (const auto& [shape, words] : shapesForHashesThatDefeatIt()) {
        checkNumbering(words, OneValue{}, shape + ", one value");
        checkNumbering(words, OneHome{}, shape + ", one home");
        checkNumbering(words, support::WordHash(3), shape + ", keyed");
    }
}

// The table doubles when a word would fill it beyond three quarters.
// Finds as std::unordered_map finds, one at a time and in batches, on a
// table with the given hash that holds every other distinct word of
// `words`: each word is looked for, so half are found and half are not, and
// the batches are cut at the pipeline's edges (nothing, one word, on either
// side of `ahead` and twice it, of a whole batch, and all at once).
template <class Hash>
void checkFinding(const std::vector<std::string>& words, const Hash& hash, const std::string& what)
{
    using Table = support::BasicWordIds<Hash>;
    Table table(hash);
    std::unordered_map<std::string, support::WordId> expected;
    std::unordered_set<std::string> seen;
    for (const std::string& word : words) {
        if (seen.insert(word).second && seen.size() % 2 == 1) {
            expected.emplace(word, table.intern(word));
        }
    }
    const auto expectedOf = [&](const std::string& word) {
        const auto found = expected.find(word);
        return found == expected.end() ? Table::absent : found->second;
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        ASSERT_EQ(table.find(words[i]), expectedOf(words[i])) << what << ", word " << i;
    }
    const std::vector<std::string_view> views(words.begin(), words.end());
    constexpr std::size_t ahead = Table::ahead;
    for (const std::size_t chunk :
         {std::size_t{1}, ahead - 1, ahead, ahead + 1, 2 * ahead - 1, 2 * ahead, 2 * ahead + 1,
          Table::batch - 1, Table::batch, Table::batch + 1, words.size()}) {
        if (chunk == 0) {
            continue;
        }
        std::vector<support::WordId> got(words.size(), 7);
        for (std::size_t first = 0; first < words.size(); first += chunk) {
            const std::size_t count = std::min(chunk, words.size() - first);
            table.find(std::span(views).subspan(first, count),
                       std::span(got).subspan(first, count));
        }
        for (std::size_t i = 0; i < words.size(); ++i) {
            ASSERT_EQ(got[i], expectedOf(words[i]))
                << what << ", chunk " << chunk << ", word " << i;
        }
    }
    ASSERT_EQ(table.size(), expected.size()) << what << ": finding stores nothing";
}

TEST(WordIds, FindsAsStdUnorderedMapDoes)
{
    for (const auto& [shape, words] : shapesForHashesThatDefeatIt()) {
        checkFinding(words, OneValue{}, shape + ", one value");
        checkFinding(words, OneHome{}, shape + ", one home");
        checkFinding(words, support::WordHash(3), shape + ", keyed");
    }
}

// A table that has never held a word has no slots to look in.
TEST(WordIds, FindsNothingInAnEmptyTable)
{
    const support::WordIds table;
    EXPECT_EQ(table.find("cat"), support::WordIds::absent);
    const std::vector<std::string_view> words = {"cat", "", "mouse"};
    std::vector<support::WordId> got(words.size(), 7);
    table.find(words, got);
    EXPECT_EQ(got, std::vector<support::WordId>(words.size(), support::WordIds::absent));
    table.find({}, {});
}

TEST(WordIds, GrowsAtThreeQuarters)
{
    support::WordIds ids(support::WordHash(4));
    EXPECT_EQ(ids.capacity(), 0U);
    ids.intern("0");
    const std::size_t first = ids.capacity();
    EXPECT_EQ(first, support::WordIds::firstSlots / 4 * 3);
    for (std::size_t i = 1; i < first; ++i) {
        ids.intern(std::to_string(i));
    }
    EXPECT_EQ(ids.capacity(), first) << "full to three quarters";
    ids.intern(std::to_string(first));
    EXPECT_EQ(ids.capacity(), 2 * first) << "one word more";
}

// The caps that remain are bad input that names them, on either side of
// each; the tests lower them so as not to need billions of words.
TEST(WordIds, RefusesMoreWordsOrBytesThanItsCapsAndNamesThem)
{
    struct Cap {
        std::size_t words;
        std::size_t bytes;
        std::size_t wordLength;
        std::string message;
    };
    const std::vector<Cap> caps = {
        {1, SIZE_MAX, 3, "more than 1 distinct words"},
        {1000, SIZE_MAX, 3, "more than 1000 distinct words"},
        {SIZE_MAX, std::size_t{1} << 20U, 100, "more than 1 MiB of distinct words"},
    };
    for (const Cap& cap : caps) {
        SCOPED_TRACE(cap.message);
        for (const bool batched : {false, true}) {
            support::WordIds ids(support::WordHash(5), cap.words, cap.bytes);
            std::vector<std::string> words;
            try {
                for (std::size_t i = 0;; ++i) {
                    std::string word = std::to_string(i);
                    word.resize(std::max(word.size(), cap.wordLength), '.');
                    if (batched) {
                        const std::vector<std::string_view> views = {word, word};
                        std::vector<support::WordId> got(2);
                        ids.intern(views, got);
                        ASSERT_EQ(got[0], i);
                        ASSERT_EQ(got[1], i);
                    } else {
                        ASSERT_EQ(ids.intern(word), i);
                        ASSERT_EQ(ids.intern(word), i); // a repeat is never refused
                    }
                    words.push_back(word);
                }
            } catch (const support::BadInput& problem) {
                EXPECT_EQ(problem.what(), cap.message);
            }
            if (cap.words != SIZE_MAX) {
                EXPECT_EQ(words.size(), cap.words);
            } else {
                EXPECT_GT(words.size() * cap.wordLength, cap.bytes / 2);
            }
            for (std::size_t i = 0; i < words.size(); ++i) {
                ASSERT_EQ(ids.intern(words[i]), i); // still usable
            }
        }
    }
}

// Records on either side of the long-length boundary and of a block's
// end: each word read back whole, the ones after it too.
TEST(WordStore, KeepsWordsAtEveryBoundary)
{
    constexpr std::size_t block = support::WordStore::blockSize;
    constexpr std::size_t first = support::WordStore::firstBlock;
    constexpr std::size_t shortHeader = support::WordStore::shortHeader;
    constexpr std::size_t longHeader = support::WordStore::longHeader;
    constexpr std::size_t longLength = support::WordStore::longLength;
    const std::vector<std::vector<std::size_t>> cases = {
        {0, 1, longLength - 1, longLength, longLength + 1},
        {first - shortHeader - 3, 1}, // leaves 3 bytes: the next word starts a block
        {first - longHeader, 1},      // fills the first block exactly
        {first - longHeader + 1, 1},  // one byte more than it holds
        {block - longHeader, 1},      // exactly a block of its own
        {block - longHeader + 1, 1},  // larger than a block
        {3 * block, 0},
    };
    for (const std::vector<std::size_t>& lengths : cases) {
        support::WordStore store;
        std::vector<std::string> words;
        for (const std::size_t length : lengths) {
            std::string word(length, 'a');
            for (std::size_t i = 0; i < length; i += 97) {
                word[i] = static_cast<char>('b' + i % 20);
            }
            if (length > 0) {
                word.back() = 'z';
            }
            const std::uint32_t ref = store.add(word);
            EXPECT_EQ(support::WordStore::wordIn(store.record(ref)), word);
            EXPECT_EQ(support::WordStore::idIn(store.record(ref)), words.size());
            words.push_back(word);
        }
        for (std::size_t id = 0; id < words.size(); ++id) {
            ASSERT_EQ(store[static_cast<support::WordId>(id)], words[id])
                << "length " << words[id].size();
        }
    }
}

// A million distinct words: many doublings of the table, many blocks.
TEST(WordIds, GrowsThroughAMillionWords)
{
    support::WordIds ids;
    for (std::uint32_t i = 0; i < 1'000'000; ++i) {
        ASSERT_EQ(ids.intern(std::to_string(i)), i);
    }
    for (std::uint32_t i = 0; i < 1'000'000; i += 997) {
        ASSERT_EQ(ids.intern(std::to_string(i)), i);
        ASSERT_EQ(ids[i], std::to_string(i));
    }
}

TEST(IdSet, AgreesWithStdSet)
{
    std::mt19937 random(9);
    for (const std::uint32_t range : {1U, 64U, 65U, 1000U, 100000U}) {
        std::uniform_int_distribution<std::uint32_t> pick(0, range - 1);
        support::IdSet ours;
        std::set<support::WordId> theirs;
        for (int i = 0; i < 3000; ++i) {
            const support::WordId id = pick(random);
            ASSERT_EQ(ours.insert(id), theirs.insert(id).second) << "range " << range;
            const support::WordId probe = pick(random);
            ASSERT_EQ(ours.contains(probe), theirs.contains(probe)) << "range " << range;
        }
        EXPECT_EQ(ours.size(), theirs.size());
        const support::WordIdList members(theirs.begin(), theirs.end());
        EXPECT_EQ(ours.members(), members);
        support::WordIdList walked;
        for (const support::WordId id : ours) {
            walked.push_back(id);
        }
        EXPECT_EQ(walked, members);
        EXPECT_FALSE(ours.contains(range + 64));
    }
    const support::IdSet empty;
    EXPECT_FALSE(empty.contains(0));
    EXPECT_TRUE(empty.members().empty());
    EXPECT_TRUE(empty.begin() == empty.end());
}

// The sort with every trick, and with each forced to its plain form.
std::vector<std::pair<std::string, support::WordSortTricks>> sortTricks()
{
    return {
        {"all tricks", {}},
        {"keys on one thread", {.keysOnThreads = false}},
        {"no fetch of the bytes after", {.fetchBytesAfter = false}},
        {"byte digits", {.wideDigits = false}},
        {"plain", {.keysOnThreads = false, .fetchBytesAfter = false, .wideDigits = false}},
    };
}

// The words of sortedByWord(ids, all), with each set of tricks.
void expectSortedAsStdSorts(const support::WordIds& ids, const support::WordIdList& all,
                            const std::vector<std::string>& sorted, const std::string& what)
{
    for (const auto& [name, tricks] : sortTricks()) {
        std::vector<std::string> got;
        for (const support::WordId id : support::sortedByWord(ids, all, tricks)) {
            got.emplace_back(ids[id]);
        }
        ASSERT_EQ(got, sorted) << what << ", " << name;
    }
}

// The sort gives the order of std::sort over the same words, also through
// the order-keeping walk of inByteOrder, including when ids repeat.
TEST(SortedByWord, AgreesWithStdSort)
{
    for (const auto& [shape, words] : shapes()) {
        support::WordIds ids;
        support::WordIdList all;
        for (const std::string& word : words) {
            all.push_back(ids.intern(word));
        }
        std::vector<std::string> expected = words;
        std::sort(expected.begin(), expected.end());

        expectSortedAsStdSorts(ids, all, expected, shape);
        std::vector<std::string> got;

        support::WordIdList distinct(ids.size());
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            distinct[i] = static_cast<support::WordId>(i);
        }
        std::reverse(distinct.begin(), distinct.end()); // no help from the first order
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        got.clear();
        for (const std::string_view word : support::inByteOrder(ids, distinct)) {
            got.emplace_back(word);
        }
        ASSERT_EQ(got, expected) << shape;
    }
}

// Long runs of words that agree on 8, 16, ... bytes and then differ, so that
// groups large enough for counting go through every step of the sort: groups
// of more than 2^16 words are split on their top byte first, smaller ones
// sorted on all their lower bytes at once.
TEST(SortedByWord, AgreesWithStdSortOnLargeGroups)
{
    std::vector<std::string> words;
    for (const std::string& tail : randomWords(300000, 20, "ab\0\xfe"s, 4)) {
        words.push_back(std::string(tail.size() % 3 * 8, 'q') + tail);
    }
    support::WordIds ids;
    support::WordIdList all;
    all.reserve(words.size());
    for (const std::string& word : words) {
        all.push_back(ids.intern(word));
    }
    std::sort(words.begin(), words.end());
    expectSortedAsStdSorts(ids, all, words, "large groups");
}

// Groups on either side of each of the sort's thresholds: by comparison,
// by LSD passes on the lower bytes, by the top byte in place.
TEST(SortedByWord, AgreesWithStdSortAtEachThreshold)
{
    using Sorter = support::detail::WordSorter;
    const std::vector<std::size_t> sizes = {2, Sorter::smallGroup - 1, Sorter::smallGroup,
                                            Sorter::lowBytesGroup, Sorter::lowBytesGroup + 1};
    for (const std::size_t size : sizes) {
        for (const std::size_t prefix : {std::size_t{0}, std::size_t{8}, std::size_t{13}}) {
            std::vector<std::string> words;
            for (const std::string& tail : randomWords(size, 12, "ab\0\xfe"s, 11)) {
                words.push_back(std::string(prefix, 'p') + tail);
            }
            support::WordIds ids;
            support::WordIdList all;
            for (const std::string& word : words) {
                all.push_back(ids.intern(word));
            }
            std::sort(words.begin(), words.end());
            expectSortedAsStdSorts(ids, all, words,
                                   std::to_string(size) + " words after a prefix of " +
                                       std::to_string(prefix));
        }
    }
}

// A sort takes one helper thread per wordsPerThread words, up to the
// cores less one and mostHelpers.
TEST(SortedByWord, TakesHelpersByItsThreshold)
{
    using Sorter = support::detail::WordSorter;
    constexpr std::size_t per = Sorter::wordsPerThread;
    struct Case {
        std::size_t words;
        std::size_t cores;
        unsigned helpers;
    };
    const std::vector<Case> cases = {
        {per - 1, 16, 0},
        {per, 16, 1},
        {2 * per - 1, 16, 1},
        {2 * per, 16, 2},
        {100 * per, 16, static_cast<unsigned>(Sorter::mostHelpers)},
        {100 * per, 4, 3},
        {100 * per, 1, 0},
        {100 * per, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sorter::helpersFor(c.words, c.cores), c.helpers)
            << c.words << " words, " << c.cores << " cores";
    }
}

// The words of sortedByWord over views of `words`, with each set of
// tricks, and told the prefix all share where `shared` is given.
void expectViewsSortedAsStdSorts(const std::vector<std::string>& words,
                                 std::optional<std::size_t> shared, const std::string& what)
{
    const std::vector<std::string_view> views(words.begin(), words.end());
    std::vector<std::string> expected = words;
    std::sort(expected.begin(), expected.end());
    for (const auto& [name, tricks] : sortTricks()) {
        const support::WordIdList ids = support::sortedByWord(views, shared, tricks);
        std::vector<std::string> got;
        got.reserve(ids.size());
        for (const support::WordId id : ids) {
            got.emplace_back(views[id]);
        }
        ASSERT_EQ(got, expected) << what << ", " << name;
    }
}

// How many bytes all of `words` share from their start (0 for none).
std::size_t sharedPrefix(const std::vector<std::string>& words)
{
    if (words.empty()) {
        return 0;
    }
    std::size_t shared = words.front().size();
    for (const std::string& word : words) {
        shared = static_cast<std::size_t>(
            std::mismatch(word.begin(),
                          word.begin() + std::ptrdiff_t(std::min(shared, word.size())),
                          words.front().begin())
                .first -
            word.begin());
    }
    return shared;
}

// The bytes two words share, up to a bound: a difference at each place
// around the eight-byte steps, in the high bit or the low, none, and a
// bound that stops short of it.
TEST(SortedByWord, SharedBytesAsAByteByByteScan)
{
    const std::string word(40, 'k');
    for (const std::size_t differs : std::vector<std::size_t>{0, 1, 7, 8, 9, 15, 16, 31, 39}) {
        for (const char other : {'l', '\xeb', 'j'}) {
            std::string changed = word;
            changed[differs] = other;
            for (const std::size_t most : {std::size_t{0}, differs, differs + 1, word.size()}) {
                EXPECT_EQ(support::detail::sharedBytes(word.data(), changed.data(), most),
                          std::min(differs, most))
                    << "differs at " << differs << ", at most " << most;
            }
        }
    }
    for (const std::size_t most : std::vector<std::size_t>{0, 7, 8, 13, 40}) {
        EXPECT_EQ(support::detail::sharedBytes(word.data(), word.data(), most), most);
    }
}

// Words sorted where they lie: the same order as std::sort, whether the
// sort finds their shared prefix itself or is told it.
TEST(SortedByWord, ViewsAgreeWithStdSort)
{
    for (const auto& [shape, words] : shapes()) {
        expectViewsSortedAsStdSorts(words, std::nullopt, shape);
        expectViewsSortedAsStdSorts(words, sharedPrefix(words), shape + ", prefix told");
    }
}

// The pass that finds the shared prefix runs in parts on the helpers from
// wordsPerThread words on: one word that parts from the rest early, in the
// first part or the last, or at a byte on either side of an eight-byte
// step, must bring the prefix down for all.
TEST(SortedByWord, ViewsFindTheirSharedPrefixInParts)
{
    constexpr std::size_t per = support::detail::WordSorter::wordsPerThread;
    const std::string prefix(60, 'p');
    for (const std::size_t count : {per - 1, per + 1}) {
        std::vector<std::string> words;
        words.reserve(count);
        for (const std::string& tail : randomWords(count, 8, "ab\0\xfe"s, 12)) {
            words.push_back(prefix + tail);
        }
        struct Odd {
            std::size_t at;    // where the odd word stands
            std::size_t parts; // the byte where it parts from the prefix
        };
        for (const Odd odd : {Odd{0, 3}, Odd{count - 1, 3}, Odd{count / 2, 7}, Odd{count - 1, 8},
                              Odd{count - 1, 59}}) {
            std::vector<std::string> oddOut = words;
            oddOut[odd.at][odd.parts] = 'o';
            expectViewsSortedAsStdSorts(oddOut, std::nullopt,
                                        std::to_string(count) + " words, one parting at byte " +
                                            std::to_string(odd.parts) + " standing at " +
                                            std::to_string(odd.at));
        }
        // Every word the same, one key across all the parts.
        expectViewsSortedAsStdSorts(std::vector<std::string>(count, prefix), std::nullopt,
                                    std::to_string(count) + " equal words");
    }
}

// The words read from `text` and added to a WordBatch in groups of
// `groupSize`, numbered in `got`: every number in the order handed over,
// and the size of each span handed over.
struct Batched {
    std::vector<support::WordId> ids;
    std::vector<std::size_t> spans;
};

Batched numberedInBatches(const std::string& text, std::size_t words, std::size_t groupSize,
                          support::WordIds& got)
{
    Batched batched;
    support::Input input(text);
    support::WordBatch batch(got, groupSize, [&](std::span<const support::WordId> ids) {
        batched.ids.insert(batched.ids.end(), ids.begin(), ids.end());
        batched.spans.push_back(ids.size());
    });
    for (std::size_t i = 0; i < words; ++i) {
        batch.add(input.word("word"));
    }
    batch.number();
    return batched;
}

// A batch numbers its words as intern does, in the order they came, and
// hands them over in whole groups, however many words a group has and
// wherever a full batch ends; the last call hands over what is left.
TEST(WordBatch, NumbersAsInternDoesInWholeGroupsAcrossBatches)
{
    const std::vector<std::string> words = readableWords(1200, 5, "abc", 7);
    const std::string text = inputOf(words, ' ');
    for (const std::size_t groupSize : {1U, 2U, 3U}) {
        SCOPED_TRACE(groupSize);
        support::WordIds expected;
        support::WordIds got;
        const Batched batched = numberedInBatches(text, words.size(), groupSize, got);
        ASSERT_EQ(batched.ids.size(), words.size());
        EXPECT_GT(batched.spans.size(), 2U); // more than one full batch, and the rest
        for (const std::size_t span : batched.spans) {
            EXPECT_EQ(span % groupSize, 0U);
        }
        for (std::size_t i = 0; i < words.size(); ++i) {
            ASSERT_EQ(batched.ids[i], expected.intern(words[i])) << "word " << i;
            ASSERT_EQ(got[batched.ids[i]], words[i]) << "word " << i;
        }
    }
}

// A batch keeps its words in a buffer of 16 bytes a word; words that
// outgrow it move to a larger one in mid-batch, and the words taken before
// the move keep their bytes: a long word after short ones, one longer than
// the whole buffer first, and words of 40 bytes, which outgrow it again and
// again. Each word then has the number and bytes that intern gives it.
TEST(WordBatch, WordsThatOutgrowTheBufferKeepTheWordsBeforeThem)
{
    const std::string huge(5000, 'h');
    struct Case {
        std::string name;
        std::vector<std::string> words;
    };
    std::vector<std::string> shortThenLong = readableWords(100, 3, "ab", 11);
    shortThenLong.push_back(huge);
    shortThenLong.emplace_back("ab");
    std::vector<std::string> longFirst = {huge, huge + "x"};
    const std::vector<std::string> moreWords = readableWords(100, 3, "ab", 12);
    longFirst.insert(longFirst.end(), moreWords.begin(), moreWords.end());
    std::vector<std::string> allLong = readableWords(600, 40, "abcd", 13);
    for (std::string& word : allLong) {
        word.resize(40, 'z');
    }
    const std::vector<Case> cases = {
        {"short words, then one longer than the buffer", shortThenLong},
        {"two longer than the buffer first", longFirst},
        {"words of 40 bytes, across batches", allLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::WordIds expected;
        support::WordIds got;
        const Batched batched = numberedInBatches(inputOf(c.words, ' '), c.words.size(), 1, got);
        ASSERT_EQ(batched.ids.size(), c.words.size());
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            ASSERT_EQ(batched.ids[i], expected.intern(c.words[i])) << "word " << i;
            ASSERT_EQ(got[batched.ids[i]], c.words[i]) << "word " << i;
        }
    }
}

TEST(ForEachCountAndName, HandsOnEachCountWithTheRestOfItsLine)
{
    support::Input input("3 x\n4 y y\r\n5 x\n");
    std::vector<std::pair<int, std::string>> read;
    support::forEachCountAndName(
        input, 3, "count", [](std::string_view rest, std::int64_t) { return rest; },
        [&](int count, std::string_view name) { read.emplace_back(count, name); });
    const std::vector<std::pair<int, std::string>> expected = {{3, " x"}, {4, " y y"}, {5, " x"}};
    EXPECT_EQ(read, expected);
}

// Read in ranges, the lines go on from where the last range stopped, and
// a bad line is named by its number in the whole; a range whose last line
// is below its first reads nothing.
TEST(ForEachCountAndName, InRangesNumbersTheLinesAsAWhole)
{
    support::Input input("3 x\n4 y\nz w\n");
    std::vector<std::pair<int, std::string>> read;
    const auto name = [](std::string_view rest, std::int64_t) { return rest; };
    const auto take = [&](int count, std::string_view got) { read.emplace_back(count, got); };
    support::forEachCountAndName(input, 1, 1, "count", name, take);
    support::forEachCountAndName(input, 2, 1, "count", name, take);
    const std::vector<std::pair<int, std::string>> first = {{3, " x"}};
    EXPECT_EQ(read, first);
    try {
        support::forEachCountAndName(input, 2, 3, "count", name, take);
        FAIL() << "line 3 is not a count";
    } catch (const support::BadInput& problem) {
        EXPECT_NE(std::string(problem.what()).find("count 3"), std::string::npos) << problem.what();
    }
    const std::vector<std::pair<int, std::string>> both = {{3, " x"}, {4, " y"}};
    EXPECT_EQ(read, both);
}

// The reader's eight-bytes-at-a-time search for a word's end splits text as
// a byte-by-byte scan does, with control bytes and bytes above 127 inside
// words and words ending anywhere in the eight.
TEST(ReaderWords, SplitAsAByteByByteScanDoes)
{
    const std::string alphabet = "a\x01\x1f!\x80\xa1\xff \t\n\v\f\r"s;
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        const std::vector<std::string> pieces = randomWords(200, 20, alphabet, seed);
        std::string text;
        for (const std::string& piece : pieces) {
            text += piece;
        }
        std::vector<std::string> expected;
        std::string current;
        for (const char c : text) {
            if (support::isSpace(c)) {
                if (!current.empty()) {
                    expected.push_back(current);
                }
                current.clear();
            } else {
                current += c;
            }
        }
        if (!current.empty()) {
            expected.push_back(current);
        }
        support::Input input(text);
        std::vector<std::string> got;
        for (std::string_view word = input.wordOrEmpty(); !word.empty();
             word = input.wordOrEmpty()) {
            got.emplace_back(word);
        }
        ASSERT_EQ(got, expected) << "seed " << seed;
    }
}

// Room reserved ahead is made at once: the table then holds that many
// distinct words without growing.
TEST(WordIds, ReserveMakesItsRoomAtOnce)
{
    for (const std::size_t words :
         {std::size_t{1}, support::WordIds::firstSlots, std::size_t{1000}, std::size_t{100000}}) {
        SCOPED_TRACE(words);
        support::WordIds ids;
        ids.reserve(words);
        const std::size_t room = ids.capacity();
        EXPECT_GE(room, words);
        for (std::size_t i = 0; i < words; ++i) {
            ids.intern(std::to_string(i));
        }
        EXPECT_EQ(ids.capacity(), room) << "it grew";
    }
}

// A walk's size is how many ids it walks, a repeated one each time.
TEST(WordsInOrder, SizeIsHowManyIdsItWalks)
{
    support::WordIds ids;
    support::WordIdList list;
    for (const std::string_view word : {"pear", "fig", "pear", "apple"}) {
        list.push_back(ids.intern(word));
    }
    const support::WordsInOrder walk = support::inByteOrder(ids, list);
    EXPECT_EQ(walk.size(), 4U);
    std::size_t steps = 0;
    for ([[maybe_unused]] const std::string_view word : walk) {
        ++steps;
    }
    EXPECT_EQ(steps, walk.size());
    EXPECT_EQ(support::inByteOrder(ids, support::WordIdList()).size(), 0U);
}

} // namespace
