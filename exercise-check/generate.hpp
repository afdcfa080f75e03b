// Valid inputs made at random for each program that reads input, and the
// smaller inputs tried in place of one that shows a difference.
//
// An input is held as its parts, not its bytes, so that whatever is taken
// out of it or made smaller, it is still written in its program's format:
//
//     Sample { header: the program's own numbers (lesson-grid's n m t h, ...)
//              items:  the list it counts (words, pairs, records, coins) }
//       --write()--> "3 a b a\n"
//
// Where a program asks more of its input than the format (coin-majority's
// run worth more than half, oldest-salary's worker older than 0), the
// project's own program is the judge: a sample it refuses is not used.
//
// Smaller inputs, in the order tried (delta debugging: the first that still
// shows the difference is kept, and the search starts again from it):
//
//     1. fewer items: halves, then quarters, ..., then each single item
//     2. smaller numbers: 0, 1, the number without its sign, half, one less
//     3. shorter words: each byte taken out, then each byte made 'a', first
//        in every occurrence of the word at once, then in each alone
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace check {

struct Item {
    std::vector<std::int64_t> numbers;
    std::vector<std::string> words;
    bool operator==(const Item&) const = default;
};

struct Sample {
    std::vector<std::int64_t> header;
    std::vector<Item> items;
    bool operator==(const Sample&) const = default;
};

// The random choices a generator makes. `size` scales how many items and
// how long the words: small by default, so that a difference found is
// already small.
class Chooser {
  public:
    Chooser(std::uint64_t seed, std::int64_t size) : engine_(seed), largest_(size), size_(size)
    {
    }

    // The size for the `made`-th input of `all`: the first ones small, the
    // last ones as large as asked, so that a difference that a small input
    // shows is found on a small one.
    Chooser& grownTo(std::int64_t made, std::int64_t all)
    {
        size_ = std::max<std::int64_t>(1, (largest_ * made + all - 1) / all);
        return *this;
    }

    // From `first` to `last`, both included.
    std::int64_t between(std::int64_t first, std::int64_t last)
    {
        return std::uniform_int_distribution<std::int64_t>(first, last)(engine_);
    }
    bool chance(int percent)
    {
        return between(1, 100) <= percent;
    }
    // How many items: from `fewest` up to the size.
    std::int64_t count(std::int64_t fewest)
    {
        return between(fewest, std::max(fewest, size_));
    }
    [[nodiscard]] std::int64_t size() const
    {
        return size_;
    }
    // A word of a small alphabet, so that words repeat; now and then an
    // upper-case letter, which sorts before the lower-case ones. Longer
    // with the size, but slowly, so that large inputs repeat words too.
    std::string word(std::int64_t shortest = 1)
    {
        const auto lengths =
            static_cast<std::int64_t>(std::bit_width(static_cast<std::uint64_t>(size_)));
        const std::int64_t longest = std::max(shortest, 1 + lengths / 2);
        std::string text;
        for (std::int64_t length = between(shortest, longest); length > 0; --length) {
            constexpr std::string_view letters = "aabbcA";
            text += letters[static_cast<std::size_t>(between(0, std::ssize(letters) - 1))];
        }
        return text;
    }

  private:
    std::mt19937_64 engine_;
    std::int64_t largest_;
    std::int64_t size_;
};

// A program that reads input: its name, how a sample of it is made and how
// it is written.
struct Generator {
    std::string_view program;
    Sample (*make)(Chooser& choose);
    std::string (*write)(const Sample& sample);
};

namespace detail {

inline std::string joined(const std::vector<Item>& items, std::string_view between)
{
    std::string text;
    for (const Item& item : items) {
        for (const std::int64_t number : item.numbers) {
            text += std::to_string(number);
            text += ' ';
        }
        for (const std::string& word : item.words) {
            text += word;
            text += ' ';
        }
        if (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        text += between;
    }
    return text;
}

// "n" and the items, each on a line of its own, or all on the count's line.
inline std::string counted(const Sample& sample, bool oneLine)
{
    std::string text = std::to_string(sample.items.size());
    if (oneLine) {
        if (!sample.items.empty()) {
            text += ' ' + joined(sample.items, " ");
            text.pop_back();
        }
        return text + "\n";
    }
    return text + "\n" + joined(sample.items, "\n");
}

inline Item numbers(std::vector<std::int64_t> values)
{
    return Item{std::move(values), {}};
}

inline Item words(std::vector<std::string> values)
{
    return Item{{}, std::move(values)};
}

// The lesson header o n m t h, then the records ts tts nap ora.
inline std::string lessons(const Sample& sample)
{
    std::string text = std::to_string(sample.items.size());
    for (const std::int64_t value : sample.header) {
        text += ' ' + std::to_string(value);
    }
    return text + "\n" + joined(sample.items, "\n");
}

inline Sample lessonGrid(Chooser& choose)
{
    // A grid of at most ten million cells is one that lesson-grid takes.
    constexpr std::int64_t widest = 3000;
    const std::int64_t spread = std::min(widest, 2 + choose.size() / 4);
    const std::int64_t n = choose.between(0, spread);
    const std::int64_t m = choose.between(0, spread);
    Sample sample{{n, m, choose.between(-3, 9), choose.between(-3, 9)}, {}};
    for (std::int64_t i = choose.count(0); i > 0; --i) {
        sample.items.push_back(numbers({choose.between(0, n), choose.between(0, m),
                                        choose.between(1, 5), choose.between(1, 8)}));
    }
    return sample;
}

inline Sample subjectTally(Chooser& choose)
{
    const std::int64_t n = choose.between(1, 2 + choose.size() / 4);
    Sample sample{{n, choose.between(-2, 6), choose.between(-3, 9), choose.between(-3, 9)}, {}};
    for (std::int64_t i = choose.count(0); i > 0; --i) {
        sample.items.push_back(numbers({choose.between(0, n - 1), choose.between(-3, 9),
                                        choose.between(1, 5), choose.between(1, 8)}));
    }
    return sample;
}

// header: how many of the entries form the first list (the rest form the
// second); each entry a count and a name, which may hold spaces or be empty.
inline Sample sharedLanguages(Chooser& choose)
{
    Sample sample;
    for (std::int64_t i = choose.count(0); i > 0; --i) {
        std::int64_t count = choose.between(0, 12);
        if (choose.chance(10)) {
            constexpr std::array edges = {-1, 0, 99999, 100000, 100001};
            count = edges.at(static_cast<std::size_t>(choose.between(0, std::ssize(edges) - 1)));
        }
        std::string name = choose.chance(5) ? "" : choose.word();
        if (choose.chance(15)) {
            name += ' ' + choose.word();
        }
        if (choose.chance(5)) {
            name.insert(0, 1, ' ');
        }
        sample.items.push_back(Item{{count}, {name}});
    }
    sample.header = {choose.between(0, std::ssize(sample.items))};
    return sample;
}

inline std::string writeSharedLanguages(const Sample& sample)
{
    const auto entries = std::ssize(sample.items);
    const std::int64_t first = std::clamp<std::int64_t>(sample.header.at(0), 0, entries);
    std::string text = std::to_string(first) + " " + std::to_string(entries - first) + "\n";
    for (const Item& item : sample.items) {
        text += std::to_string(item.numbers.at(0)) + " " + item.words.at(0) + "\n";
    }
    return text;
}

// Each item a word and the list it stands in, 0 or 1.
inline Sample storeDifference(Chooser& choose)
{
    Sample sample;
    for (std::int64_t i = choose.count(0); i > 0; --i) {
        sample.items.push_back(Item{{choose.between(0, 1)}, {choose.word()}});
    }
    return sample;
}

inline std::string writeStoreDifference(const Sample& sample)
{
    std::string text;
    for (const std::int64_t list : {0, 1}) {
        std::vector<std::string_view> words;
        for (const Item& item : sample.items) {
            if ((item.numbers.at(0) == 0) == (list == 0)) {
                words.push_back(item.words.at(0));
            }
        }
        text += std::to_string(words.size());
        for (const std::string_view word : words) {
            text += ' ';
            text += word;
        }
        text += '\n';
    }
    return text;
}

inline Sample animalEaters(Chooser& choose)
{
    Sample sample;
    for (std::int64_t i = choose.count(0); i > 0; --i) {
        sample.items.push_back(words({choose.word(), choose.word()}));
    }
    return sample;
}

inline Sample recentUsers(Chooser& choose)
{
    Sample sample;
    for (std::int64_t i = choose.count(0); i > 0; --i) {
        sample.items.push_back(words({choose.word()}));
    }
    return sample;
}

inline std::string writeAnimalEaters(const Sample& sample)
{
    return counted(sample, false);
}

inline std::string writeCountedLine(const Sample& sample)
{
    return counted(sample, true);
}

// The words alone, as many as there are (an absent word is the empty one).
inline std::string writeWords(const Sample& sample)
{
    return joined(sample.items, "\n");
}

// Two words, most often the one the other reversed, or nearly.
inline Sample reverseCheck(Chooser& choose)
{
    std::string first = choose.word(0);
    std::string second(first.rbegin(), first.rend());
    if (choose.chance(30) && !second.empty()) {
        second[static_cast<std::size_t>(choose.between(0, std::ssize(second) - 1))] = 'c';
    } else if (choose.chance(20)) {
        second = choose.word(0);
    }
    Sample sample;
    if (!choose.chance(10)) {
        sample.items.push_back(words({first}));
        if (!choose.chance(10)) {
            sample.items.push_back(words({second}));
        }
    }
    return sample;
}

inline Sample letterSuffix(Chooser& choose)
{
    Sample sample;
    if (!choose.chance(10)) {
        sample.items.push_back(words({choose.word()}));
    }
    return sample;
}

// Mostly small numbers and numbers near a power of two, all of a size that
// keeps every pair sum within 32 bits, as the exercise asks.
inline Sample powerPairs(Chooser& choose)
{
    Sample sample;
    constexpr std::int64_t largest = (std::int64_t{1} << 30) - 1;
    for (std::int64_t i = choose.count(0); i > 0; --i) {
        std::int64_t value = choose.between(-3, 17);
        if (choose.chance(20)) {
            value = (std::int64_t{1} << choose.between(1, 29)) + choose.between(-2, 2);
        } else if (choose.chance(5)) {
            value = choose.between(-largest, largest);
        }
        sample.items.push_back(numbers({std::clamp(value, -largest, largest)}));
    }
    return sample;
}

// Coins whose total, and every running sum, stays within 32 bits.
inline Sample coinMajority(Chooser& choose)
{
    Sample sample;
    const std::int64_t coins = choose.count(1);
    const std::int64_t large = std::numeric_limits<std::int32_t>::max() / (2 * coins);
    for (std::int64_t i = coins; i > 0; --i) {
        std::int64_t value = choose.between(0, 9 + choose.size());
        if (choose.chance(10)) {
            value = choose.between(-5, -1);
        } else if (choose.chance(5)) {
            value = choose.between(0, large);
        }
        sample.items.push_back(numbers({value}));
    }
    return sample;
}

// Workers of few ages, so that the greatest age is often shared.
inline Sample oldestSalary(Chooser& choose)
{
    Sample sample;
    for (std::int64_t i = choose.count(1); i > 0; --i) {
        sample.items.push_back(
            numbers({choose.between(-1, 3 + choose.size() / 2), choose.between(-20, 1000)}));
    }
    return sample;
}

inline std::string writePairs(const Sample& sample)
{
    return counted(sample, false);
}

// Two fractions whose products fit 32 bits: small parts, now and then a
// zero or a negative one.
inline Sample fractionProduct(Chooser& choose)
{
    Sample sample;
    // The square of the largest part within 32 bits.
    constexpr std::int64_t largestPart = 46340;
    const std::int64_t largest = std::min(largestPart, 12 + 3 * choose.size());
    for (int part = 0; part < 4; ++part) {
        sample.header.push_back(choose.between(choose.chance(15) ? -6 : 0, largest));
    }
    return sample;
}

inline std::string writeFractions(const Sample& sample)
{
    std::string text;
    for (const std::int64_t part : sample.header) {
        text += std::to_string(part) + ' ';
    }
    text.back() = '\n';
    return text;
}

} // namespace detail

// The twelve programs that read input; the four demonstrations read none and
// have no generator.
constexpr std::array generators = {
    Generator{"lesson-grid", detail::lessonGrid, detail::lessons},
    Generator{"subject-tally", detail::subjectTally, detail::lessons},
    Generator{"shared-languages", detail::sharedLanguages, detail::writeSharedLanguages},
    Generator{"store-difference", detail::storeDifference, detail::writeStoreDifference},
    Generator{"animal-eaters", detail::animalEaters, detail::writeAnimalEaters},
    Generator{"recent-users", detail::recentUsers, detail::writeCountedLine},
    Generator{"reverse-check", detail::reverseCheck, detail::writeWords},
    Generator{"letter-suffix", detail::letterSuffix, detail::writeWords},
    Generator{"power-pairs", detail::powerPairs, detail::writeCountedLine},
    Generator{"coin-majority", detail::coinMajority, detail::writeCountedLine},
    Generator{"oldest-salary", detail::oldestSalary, detail::writePairs},
    Generator{"fraction-product", detail::fractionProduct, detail::writeFractions},
};

inline const Generator* generatorOf(std::string_view program)
{
    const auto* found = std::find_if(generators.begin(), generators.end(),
                                     [&](const Generator& g) { return g.program == program; });
    return found == generators.end() ? nullptr : found;
}

// The smaller samples to try in place of `sample`, in the order above.
// Each differs from `sample` in one step; the caller tries them in turn.
inline std::vector<Sample> smallerThan(const Sample& sample)
{
    std::vector<Sample> tried;
    const std::size_t count = sample.items.size();
    for (std::size_t chunk = std::max<std::size_t>(count / 2, 1); count > 0; chunk /= 2) {
        for (std::size_t start = 0; start < count; start += chunk) {
            Sample fewer = sample;
            const auto from = fewer.items.begin() + static_cast<std::ptrdiff_t>(start);
            fewer.items.erase(from,
                              from + static_cast<std::ptrdiff_t>(std::min(chunk, count - start)));
            tried.push_back(std::move(fewer));
        }
        if (chunk == 1) {
            break;
        }
    }
    const auto smallerNumbers = [](std::int64_t value) {
        std::vector<std::int64_t> values = {0};
        if (value > 1 || value < -1) {
            values.push_back(1);
        }
        if (value < 0) {
            values.push_back(-value);
        }
        values.push_back(value / 2);
        if (value != 0) {
            values.push_back(value > 0 ? value - 1 : value + 1);
        }
        std::vector<std::int64_t> distinct;
        for (const std::int64_t smaller : values) {
            if (smaller != value &&
                std::find(distinct.begin(), distinct.end(), smaller) == distinct.end()) {
                distinct.push_back(smaller);
            }
        }
        return distinct;
    };
    const auto eachNumber = [&](auto&& numberAt, std::size_t numbers) {
        for (std::size_t i = 0; i < numbers; ++i) {
            for (const std::int64_t smaller : smallerNumbers(numberAt(sample, i))) {
                Sample changed = sample;
                numberAt(changed, i) = smaller;
                tried.push_back(std::move(changed));
            }
        }
    };
    eachNumber(
        [](auto& s, std::size_t i) -> auto& { return s.header[i]; }, sample.header.size());
    for (std::size_t item = 0; item < count; ++item) {
        eachNumber(
            [item](auto& s, std::size_t i) -> auto& { return s.items[item].numbers[i]; },
            sample.items[item].numbers.size());
    }
    // A word made shorter or plainer: first every occurrence of it at once,
    // so that words that are equal stay equal, then each occurrence alone.
    const auto simplerWords = [](const std::string& word) {
        std::vector<std::string> simpler;
        for (std::size_t at = word.size(); at-- > 0;) {
            simpler.push_back(std::string(word).erase(at, 1));
        }
        for (std::size_t at = 0; at < word.size(); ++at) {
            if (word[at] != 'a') {
                std::string plainer = word;
                plainer[at] = 'a';
                simpler.push_back(std::move(plainer));
            }
        }
        return simpler;
    };
    std::vector<std::string> distinct;
    for (const Item& item : sample.items) {
        for (const std::string& word : item.words) {
            if (std::find(distinct.begin(), distinct.end(), word) == distinct.end()) {
                distinct.push_back(word);
            }
        }
    }
    for (const std::string& word : distinct) {
        for (const std::string& simpler : simplerWords(word)) {
            Sample changed = sample;
            for (Item& item : changed.items) {
                std::replace(item.words.begin(), item.words.end(), word, simpler);
            }
            tried.push_back(std::move(changed));
        }
    }
    for (std::size_t item = 0; item < count; ++item) {
        for (std::size_t w = 0; w < sample.items[item].words.size(); ++w) {
            for (std::string& simpler : simplerWords(sample.items[item].words[w])) {
                Sample changed = sample;
                changed.items[item].words[w] = std::move(simpler);
                tried.push_back(std::move(changed));
            }
        }
    }
    return tried;
}

} // namespace check
