// gen: writes one benchmark input on standard output.
//
//   gen [--counts FILE] PROGRAM SHAPE ITEMS [WORDS-FILE]
//   gen fraction-product CASE
//
// The same arguments always give the same bytes (the random source is
// seeded from them), so that runs on different days and machines measure
// the same work. ITEMS is the number of records, words, pairs or numbers
// (for reverse-check and letter-suffix the length of the word). SHAPE is
// one of
//   typical      data as it comes: repeats, shared words, words of their own
//   distinct     every item different from every other
//   equal        every item the same
//   long-prefix  (word programs) words of 68 bytes that share their first 60
//   colliding    (word programs) the words of WORDS-FILE, one a line, that
//                share one std::hash value (see colliding-words.cpp)
//   vocab-1k, vocab-100k
//                (word programs) words of 3 to 12 bytes drawn at random
//                from 10^3 or 10^5 distinct words
//   zipf-100k    (word programs) words drawn from 10^5 distinct words, the
//                k-th most common with a weight of 1/k
//   short-words, long-words
//                (word programs) words of 4 or of 24 bytes, drawn like the
//                typical ones
//   recent-mix   (word programs) half of the words new, half repeats of one
//                of the last 1000 new ones
// With --counts FILE, it also writes to FILE, as JSON, how many words the
// input holds and how many distinct ones (0 and 0 for inputs of numbers).
// Written in C++ rather than a script so that ten million items take a
// fraction of a second, not half a minute.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// SplitMix64, seeded by the arguments.
class Random {
  public:
    explicit Random(std::string_view key)
    {
        // FNV-1a of the key.
        state_ = 0xcbf29ce484222325;
        for (const char c : key) {
            state_ = (state_ ^ static_cast<unsigned char>(c)) * 0x100000001b3;
        }
    }

    std::uint64_t next()
    {
        state_ += 0x9e3779b97f4a7c15;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27U)) * 0x94d049bb133111eb;
        return z ^ (z >> 31U);
    }

    // A number from `low` to `high`, both included.
    std::int64_t between(std::int64_t low, std::int64_t high)
    {
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<std::int64_t>(next() % span);
    }

    std::size_t below(std::size_t count)
    {
        return static_cast<std::size_t>(next() % count);
    }

    template <typename T>
    void shuffle(std::vector<T>& items)
    {
        for (std::size_t i = items.size(); i > 1; --i) {
            std::swap(items[i - 1], items[below(i)]);
        }
    }

  private:
    std::uint64_t state_;
};

// Standard output in large blocks.
class Writer {
  public:
    // Writes what is still buffered; a failed write is an error.
    void finish()
    {
        flush();
        if (std::fflush(stdout) != 0) {
            throw std::runtime_error("cannot write standard output");
        }
    }

    Writer& operator<<(std::string_view text)
    {
        buffer_ += text;
        if (buffer_.size() >= (1U << 20U)) {
            flush();
        }
        return *this;
    }

    Writer& operator<<(char c)
    {
        buffer_ += c;
        return *this;
    }

    Writer& operator<<(std::int64_t value)
    {
        return *this << std::string_view(std::to_string(value));
    }

  private:
    void flush()
    {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size()) {
            throw std::runtime_error("cannot write standard output");
        }
        buffer_.clear();
    }

    std::string buffer_;
};

// The letters words are made of: mostly lower case, with some upper case and
// digits so that byte-wise order is exercised, never whitespace.
constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"
                                     "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                     "0123456789_";

std::string randomLetters(Random& random, std::size_t length)
{
    std::string word(length, ' ');
    for (char& c : word) {
        c = letters[random.below(letters.size())];
    }
    return word;
}

// `count` distinct words. Each ends in a code of its index, written in
// base 62 with a fixed width after a scrambling that is one to one, so that
// no two words of one length are alike and none needs to be looked up to be
// known new; the letters before the code are random.
constexpr std::string_view codeDigits =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

std::size_t codeWidth(std::size_t count)
{
    std::size_t width = 1;
    for (std::uint64_t reach = codeDigits.size(); reach < count; reach *= codeDigits.size()) {
        ++width;
    }
    return width;
}

std::string code(std::size_t index, std::size_t count, std::size_t width)
{
    // 2^31 - 1 is a prime above every count here, so it has an inverse
    // modulo the count and the scrambling is one to one.
    std::uint64_t value = (index * std::uint64_t{2147483647} + 12345) % count;
    std::string digits(width, '0');
    for (char& digit : digits) {
        digit = codeDigits[value % codeDigits.size()];
        value /= codeDigits.size();
    }
    return digits;
}

Words distinctWords(Random& random, std::size_t count, std::size_t shortest, std::size_t longest)
{
    const std::size_t width = codeWidth(count);
    shortest = std::max(shortest, width);
    longest = std::max(longest, shortest);
    Words words;
    words.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto length = static_cast<std::size_t>(random.between(
            static_cast<std::int64_t>(shortest), static_cast<std::int64_t>(longest)));
        words.push_back(randomLetters(random, length - width) + code(i, count, width));
    }
    return words;
}

// `count` distinct words of 68 bytes that share their first 60.
Words prefixWords(Random& random, std::size_t count)
{
    const std::string prefix = randomLetters(random, 60);
    const std::size_t width = codeWidth(count);
    Words words;
    words.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        words.push_back(prefix + randomLetters(random, 8 - width) + code(i, count, width));
    }
    return words;
}

Words wordsOfFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    Words words;
    for (std::string line; std::getline(file, line);) {
        words.push_back(line);
    }
    if (words.empty()) {
        throw std::runtime_error(path + " holds no words");
    }
    return words;
}

// lesson-grid and subject-tally: the header "o n m t h", then o records
// "ts tts nap ora".
void lessonGrid(Writer& out, Random& random, const std::string& shape, std::size_t items)
{
    // A grid of about `items` cells, at most ten million: its width a
    // multiple of 100, so that 10^6 gives 1000 x 1000 and 10^7 3200 x 3125.
    const auto width =
        static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(items)) / 100) * 100);
    const std::size_t height = (items + width - 1) / width;
    const auto signedItems = static_cast<std::int64_t>(items);
    out << signedItems << ' ' << static_cast<std::int64_t>(width - 1) << ' '
        << static_cast<std::int64_t>(height - 1) << " 5 8\n";
    std::vector<std::size_t> cells;
    if (shape == "distinct") {
        cells.resize(width * height);
        std::iota(cells.begin(), cells.end(), std::size_t{0});
        random.shuffle(cells);
    }
    for (std::size_t i = 0; i < items; ++i) {
        std::size_t ts = 0;
        std::size_t tts = 0;
        if (shape == "typical") {
            ts = random.below(width);
            tts = random.below(height);
        } else if (shape == "distinct") {
            ts = cells[i] % width;
            tts = cells[i] / width;
        }
        out << static_cast<std::int64_t>(ts) << ' ' << static_cast<std::int64_t>(tts) << ' '
            << random.between(1, 5) << ' ' << random.between(1, 8) << '\n';
    }
}

void subjectTally(Writer& out, Random& random, const std::string& shape, std::size_t items)
{
    // 1000 subjects as a timetable has them; as many as records when every
    // record names a subject of its own.
    const std::size_t subjects = shape == "distinct" ? items : 1000;
    out << static_cast<std::int64_t>(items) << ' ' << static_cast<std::int64_t>(subjects)
        << " 40 5 8\n";
    std::vector<std::size_t> order;
    if (shape == "distinct") {
        order.resize(items);
        std::iota(order.begin(), order.end(), std::size_t{0});
        random.shuffle(order);
    }
    for (std::size_t i = 0; i < items; ++i) {
        std::int64_t ts = 500;
        if (shape == "typical") {
            ts = random.between(0, 999);
        } else if (shape == "distinct") {
            ts = static_cast<std::int64_t>(order[i]);
        }
        out << ts << ' ' << random.between(0, 40) << ' ' << random.between(1, 5) << ' '
            << random.between(1, 8) << '\n';
    }
}

// How the words of a shape are drawn from its vocabulary.
enum class Order {
    atRandom,  // each draw any word, all alike
    inTurn,    // each word once, in turn
    zipf,      // the k-th word with a weight of 1/k
    recentMix, // half of the draws a new word, half a repeat of one of the last new ones
};

// The words of the word programs' inputs, drawn from a vocabulary, and a
// count of the distinct words drawn, so that the bench knows how many
// distinct words a program must keep.
class Draw {
  public:
    Draw(Words vocabulary, Order order) : vocabulary_(std::move(vocabulary)), order_(order)
    {
        used_.resize(vocabulary_.size());
        if (order_ == Order::zipf) {
            double total = 0;
            for (std::size_t k = 1; k <= vocabulary_.size(); ++k) {
                total += 1 / static_cast<double>(k);
                cumulative_.push_back(total);
            }
        }
    }

    const Words& vocabulary() const
    {
        return vocabulary_;
    }

    bool inTurn() const
    {
        return order_ == Order::inTurn;
    }

    bool atRandom() const
    {
        return order_ == Order::atRandom;
    }

    // Word `index` of the vocabulary, counted as drawn.
    const std::string& at(std::size_t index)
    {
        if (!used_[index]) {
            used_[index] = true;
            ++distinct_;
        }
        return vocabulary_[index];
    }

    // The i-th draw.
    const std::string& next(Random& random, std::size_t i)
    {
        switch (order_) {
        case Order::inTurn:
            return at(i % vocabulary_.size());
        case Order::zipf: {
            const double point =
                static_cast<double>(random.next() >> 11U) * 0x1p-53 * cumulative_.back();
            const auto found = std::upper_bound(cumulative_.begin(), cumulative_.end(), point);
            return at(std::min(static_cast<std::size_t>(found - cumulative_.begin()),
                               vocabulary_.size() - 1));
        }
        case Order::recentMix: {
            constexpr std::size_t recent = 1000;
            if (fresh_ == 0 || (fresh_ < vocabulary_.size() && random.below(2) == 0)) {
                return at(fresh_++);
            }
            return at(fresh_ - 1 - random.below(std::min(fresh_, recent)));
        }
        case Order::atRandom:
            break;
        }
        return at(random.below(vocabulary_.size()));
    }

    std::size_t distinct() const
    {
        return distinct_;
    }

  private:
    Words vocabulary_;
    Order order_;
    std::vector<double> cumulative_;
    std::vector<bool> used_;
    std::size_t distinct_ = 0;
    std::size_t fresh_ = 0; // recentMix: the vocabulary's words drawn so far are [0, fresh_)
};

// The shapes of the word programs beyond the typical one: a vocabulary of
// a size fixed apart from the items, or words of one length.
struct WordShape {
    std::size_t vocabulary = 0; // 0: as the program's typical data has it
    Order order = Order::atRandom;
    std::size_t shortest = 3;
    std::size_t longest = 12;
};

const std::map<std::string, WordShape>& wordShapes()
{
    static const std::map<std::string, WordShape> shapes = {
        {"vocab-1k", {1000, Order::atRandom}},        {"vocab-100k", {100000, Order::atRandom}},
        {"zipf-100k", {100000, Order::zipf}},         {"short-words", {0, Order::atRandom, 4, 4}},
        {"long-words", {0, Order::atRandom, 24, 24}}, {"recent-mix", {0, Order::recentMix}},
    };
    return shapes;
}

// The draw of a shape: all words different for "distinct" (`items` draws in
// turn), one word for "equal", a vocabulary of `size` words for the
// program's typical data and the shapes drawn like it.
Draw draw(Random& random, const std::string& shape, std::size_t size, std::size_t items,
          const std::string& wordsFile)
{
    if (shape == "distinct") {
        return {distinctWords(random, items, 3, 12), Order::inTurn};
    }
    if (shape == "equal") {
        return {{"English"}, Order::inTurn};
    }
    if (shape == "long-prefix") {
        return {prefixWords(random, size), Order::atRandom};
    }
    if (shape == "colliding") {
        return {wordsOfFile(wordsFile), Order::atRandom};
    }
    if (const auto found = wordShapes().find(shape); found != wordShapes().end()) {
        const WordShape& words = found->second;
        if (words.order == Order::recentMix) {
            // About half of the items are new words; a little more leaves
            // room for chance.
            size = items / 2 + items / 10 + 1;
        } else if (words.vocabulary != 0) {
            size = words.vocabulary;
        }
        return {distinctWords(random, size, words.shortest, words.longest), words.order};
    }
    return {distinctWords(random, size, 3, 12), Order::atRandom};
}

// What a word program's input holds beside its bytes: how many words, and
// how many distinct ones.
struct WordCount {
    std::size_t words = 0;
    std::size_t distinct = 0;
};

// n m, then n + m lines "count name". Names come from half as many names as
// entries, so about a quarter of them occur exactly twice; in the typical
// shape some hold a space, as names taken from the rest of a line may.
WordCount sharedLanguages(Writer& out, Random& random, const std::string& shape, std::size_t items,
                          const std::string& wordsFile)
{
    Draw names = draw(random, shape, items / 2, items, wordsFile);
    if (shape == "typical") {
        Words vocabulary = names.vocabulary();
        for (std::size_t i = 0; i < vocabulary.size(); i += 7) {
            vocabulary[i] = "Old " + vocabulary[i];
        }
        names = Draw(std::move(vocabulary), Order::atRandom);
    }
    const std::size_t n = items / 2;
    out << static_cast<std::int64_t>(n) << ' ' << static_cast<std::int64_t>(items - n) << '\n';
    for (std::size_t i = 0; i < items; ++i) {
        out << random.between(1, 200000) << ' ' << std::string_view(names.next(random, i)) << '\n';
    }
    return {items, names.distinct()};
}

// n, n words, m, m words, one a line. Drawn at random, the lists draw from
// overlapping ranges of one vocabulary, so both have repeats, shared words
// and words of their own; drawn otherwise, both draw alike.
WordCount storeDifference(Writer& out, Random& random, const std::string& shape, std::size_t items,
                          const std::string& wordsFile)
{
    Draw words = draw(random, shape, items / 2, items, wordsFile);
    const std::size_t n = items / 2;
    const std::size_t m = items - n;
    const std::size_t size = words.vocabulary().size();
    const std::size_t cut = std::max<std::size_t>(1, size * 6 / 10);
    out << static_cast<std::int64_t>(n) << '\n';
    for (std::size_t i = 0; i < n; ++i) {
        out << std::string_view(words.atRandom() ? words.at(random.below(cut))
                                                 : words.next(random, i))
            << '\n';
    }
    out << static_cast<std::int64_t>(m) << '\n';
    for (std::size_t i = n; i < items; ++i) {
        out << std::string_view(words.atRandom() ? words.at(size - 1 - random.below(cut))
                                                 : words.next(random, i))
            << '\n';
    }
    return {items, words.distinct()};
}

// n, then n lines "animal food". Foods are drawn from half of the animals
// and from half as many words that are no animal; where every item is
// distinct, each animal and each food stands once, and half of the foods
// are animals. In the shapes of a fixed vocabulary or a mix of new and
// recent words, animal and food are two draws alike.
WordCount animalEaters(Writer& out, Random& random, const std::string& shape, std::size_t items,
                       const std::string& wordsFile)
{
    out << static_cast<std::int64_t>(items) << '\n';
    if (shape == "equal") {
        for (std::size_t i = 0; i < items; ++i) {
            out << "cat cat\n";
        }
        return {2 * items, 1};
    }
    const auto shaped = wordShapes().find(shape);
    if (shaped != wordShapes().end() &&
        (shaped->second.vocabulary != 0 || shaped->second.order != Order::atRandom)) {
        Draw words = draw(random, shape, 0, 2 * items, wordsFile);
        for (std::size_t i = 0; i < items; ++i) {
            out << std::string_view(words.next(random, 2 * i)) << ' ';
            out << std::string_view(words.next(random, 2 * i + 1)) << '\n';
        }
        return {2 * items, words.distinct()};
    }
    Draw words = shape == "distinct"
                     ? Draw(distinctWords(random, items + items / 2, 3, 12), Order::inTurn)
                     : draw(random, shape, items / 2 + items / 4, items, wordsFile);
    const std::size_t size = words.vocabulary().size();
    const std::size_t animals = shape == "distinct" ? items : size * 2 / 3;
    // The foods, as indexes into the words.
    std::vector<std::size_t> foods(animals / 2);
    std::iota(foods.begin(), foods.end(), std::size_t{0});
    for (std::size_t food = animals; food < size; ++food) {
        foods.push_back(food);
    }
    if (shape == "distinct") {
        random.shuffle(foods);
    }
    for (std::size_t i = 0; i < items; ++i) {
        const std::size_t animal = shape == "distinct" ? i : random.below(animals);
        out << std::string_view(words.at(animal)) << ' ';
        const std::size_t food =
            shape == "distinct" ? foods[i % foods.size()] : foods[random.below(foods.size())];
        out << std::string_view(words.at(food)) << '\n';
    }
    return {2 * items, words.distinct()};
}

// n, then n user names, one a line, from a tenth as many users.
WordCount recentUsers(Writer& out, Random& random, const std::string& shape, std::size_t items,
                      const std::string& wordsFile)
{
    Draw users = draw(random, shape, std::max<std::size_t>(1, items / 10), items, wordsFile);
    out << static_cast<std::int64_t>(items) << '\n';
    for (std::size_t i = 0; i < items; ++i) {
        out << std::string_view(users.next(random, i)) << '\n';
    }
    return {items, users.distinct()};
}

// A word of `items` letters and the same word backwards: every pair is
// traced and the answer is YES, the longest output for that length.
void reverseCheck(Writer& out, Random& random, const std::string& shape, std::size_t items)
{
    std::string word = shape == "equal" ? std::string(items, 'a') : randomLetters(random, items);
    out << std::string_view(word) << '\n';
    std::reverse(word.begin(), word.end());
    out << std::string_view(word) << '\n';
}

void letterSuffix(Writer& out, Random& random, const std::string& shape, std::size_t items)
{
    out << std::string_view(shape == "equal" ? std::string(items, 'a')
                                             : randomLetters(random, items))
        << '\n';
}

// n, then n numbers, one a line, as `number(i)` gives them.
void numbers(Writer& out, std::size_t items, const std::function<std::int64_t(std::size_t)>& number)
{
    out << static_cast<std::int64_t>(items) << '\n';
    for (std::size_t i = 0; i < items; ++i) {
        out << number(i) << '\n';
    }
}

std::vector<std::int64_t> shuffled(Random& random, std::int64_t first, std::size_t count)
{
    std::vector<std::int64_t> values(count);
    std::iota(values.begin(), values.end(), first);
    random.shuffle(values);
    return values;
}

// Numbers from -2^20 to 2^21: a few million pairs of them sum to a power of
// two. Distinct ones are spread over -2^29 .. 2^29, so that every pair sum
// stays in 32 bits.
void powerPairs(Writer& out, Random& random, const std::string& shape, std::size_t items)
{
    if (shape == "typical") {
        numbers(out, items, [&](std::size_t) { return random.between(-(1 << 20), 1 << 21); });
    } else if (shape == "distinct") {
        const std::uint64_t spread = (std::uint64_t{1} << 30U) / items;
        const std::vector<std::int64_t> order = shuffled(random, 0, items);
        numbers(out, items, [&](std::size_t i) {
            return order[i] * static_cast<std::int64_t>(spread) - (1 << 29) +
                   static_cast<std::int64_t>(random.below(spread));
        });
    } else {
        numbers(out, items, [](std::size_t) { return 1; });
    }
}

// Coins from 1 to 2000. Distinct ones run from -(n/2) + 1 to n/2 in a
// random order, so that the total (n/2) stays in 32 bits at any size.
void coinMajority(Writer& out, Random& random, const std::string& shape, std::size_t items)
{
    if (shape == "typical") {
        numbers(out, items, [&](std::size_t) { return random.between(1, 2000); });
    } else if (shape == "distinct") {
        const std::vector<std::int64_t> order =
            shuffled(random, 1 - static_cast<std::int64_t>(items / 2), items);
        numbers(out, items, [&](std::size_t i) { return order[i]; });
    } else {
        numbers(out, items, [](std::size_t) { return 3; });
    }
}

// n, then n lines "age salary"; typical ages run from 18 to 70, so the
// oldest age occurs many times and the first of them must win.
void oldestSalary(Writer& out, Random& random, const std::string& shape, std::size_t items)
{
    out << static_cast<std::int64_t>(items) << '\n';
    const std::vector<std::int64_t> ages =
        shape == "distinct" ? shuffled(random, 1, items) : std::vector<std::int64_t>{};
    for (std::size_t i = 0; i < items; ++i) {
        if (shape == "typical") {
            out << random.between(18, 70) << ' ' << random.between(100000, 999999) << '\n';
        } else if (shape == "distinct") {
            out << ages[i] << ' ' << static_cast<std::int64_t>(100000 + i) << '\n';
        } else {
            out << "40 50000\n";
        }
    }
}

// The four integers of the slowest fraction-product inputs: products whose
// denominator is a prime or a prime square just below 2^31, where a search
// for a divisor counting down from the denominator would take two billion
// steps.
void fractionProduct(Writer& out, const std::string& name)
{
    constexpr std::int64_t largestPrime = 2147483647; // 2^31 - 1
    constexpr std::int64_t secondPrime = 2147483629;  // the largest prime below it
    constexpr std::int64_t rootPrime = 46337; // the largest prime whose square is below 2^31
    const std::map<std::string, std::array<std::int64_t, 4>> cases = {
        {"prime-coprime", {largestPrime, 1, 1, secondPrime}},
        {"prime-divides", {largestPrime, 1, 1, largestPrime}},
        {"prime-square-divides", {rootPrime * rootPrime, rootPrime, 1, rootPrime}},
        {"prime-square-coprime", {largestPrime, rootPrime, 1, rootPrime}},
    };
    const auto found = cases.find(name);
    if (found == cases.end()) {
        throw std::runtime_error("no fraction-product case " + name);
    }
    const auto& [a, b, c, d] = found->second;
    out << a << ' ' << b << ' ' << c << ' ' << d << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        std::string countFile;
        if (args.size() >= 2 && args[0] == "--counts") {
            countFile = args[1];
            args.erase(args.begin(), args.begin() + 2);
        }
        if (args.size() == 2 && args[0] == "fraction-product") {
            Writer out;
            fractionProduct(out, args[1]);
            out.finish();
            return 0;
        }
        if (args.size() != 3 && args.size() != 4) {
            std::cerr << "usage: gen [--counts FILE] PROGRAM SHAPE ITEMS [WORDS-FILE] | gen "
                         "fraction-product CASE\n";
            return 2;
        }
        const std::string& program = args[0];
        const std::string& shape = args[1];
        const auto items = static_cast<std::size_t>(std::stoull(args[2]));
        const std::string wordsFile = args.size() == 4 ? args[3] : "";
        const std::vector<std::string> shapes = {"typical", "distinct", "equal", "long-prefix",
                                                 "colliding"};
        const bool wordShape = std::find(shapes.begin() + 3, shapes.end(), shape) != shapes.end() ||
                               wordShapes().contains(shape);
        if ((!wordShape && std::find(shapes.begin(), shapes.end(), shape) == shapes.end()) ||
            items == 0) {
            throw std::runtime_error("no shape " + shape + " of " + args[2] + " items");
        }
        Random random(program + ' ' + shape + ' ' + args[2]);
        Writer out;
        const std::map<std::string, std::function<void()>> numeric = {
            {"lesson-grid", [&] { lessonGrid(out, random, shape, items); }},
            {"subject-tally", [&] { subjectTally(out, random, shape, items); }},
            {"reverse-check", [&] { reverseCheck(out, random, shape, items); }},
            {"letter-suffix", [&] { letterSuffix(out, random, shape, items); }},
            {"power-pairs", [&] { powerPairs(out, random, shape, items); }},
            {"coin-majority", [&] { coinMajority(out, random, shape, items); }},
            {"oldest-salary", [&] { oldestSalary(out, random, shape, items); }},
        };
        const std::map<std::string, std::function<WordCount()>> wordy = {
            {"shared-languages",
             [&] { return sharedLanguages(out, random, shape, items, wordsFile); }},
            {"store-difference",
             [&] { return storeDifference(out, random, shape, items, wordsFile); }},
            {"animal-eaters", [&] { return animalEaters(out, random, shape, items, wordsFile); }},
            {"recent-users", [&] { return recentUsers(out, random, shape, items, wordsFile); }},
        };
        // Long prefixes, colliding words and the other vocabularies are for
        // the programs that keep words; a single word has no items to be
        // distinct.
        const bool oneWord = program == "reverse-check" || program == "letter-suffix";
        WordCount counted;
        if (const auto found = wordy.find(program); found != wordy.end()) {
            counted = found->second();
        } else if (const auto other = numeric.find(program);
                   other != numeric.end() && !wordShape && !(oneWord && shape == "distinct")) {
            other->second();
        } else {
            throw std::runtime_error("no input of shape " + shape + " for " + program);
        }
        out.finish();
        if (!countFile.empty()) {
            // For the memory budget: a program must keep every distinct word.
            std::ofstream counts(countFile);
            counts << "{\"words\": " << counted.words
                   << ", \"distinct_words\": " << counted.distinct << "}\n";
            if (!counts) {
                throw std::runtime_error("cannot write " + countFile);
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "gen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
