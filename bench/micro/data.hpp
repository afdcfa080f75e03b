// The inputs of the micro-benchmarks: words and integers of the shapes the
// programs meet, made from fixed seeds so that every run and every variant
// sees the same bytes. Each is made before a benchmark's timed loop.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace micro {

// Numbers from a fixed seed. The engine's output is fully specified by the
// standard; the reductions below are our own, since the standard's
// distributions may differ between libraries.
class Random {
  public:
    explicit Random(std::uint64_t seed) : engine_(seed)
    {
    }

    // In [0, bound), bound > 0: the bias of a remainder is below 2^-32 for
    // every bound used here.
    std::uint64_t below(std::uint64_t bound)
    {
        return engine_() % bound;
    }

    // Uniform in [0, 1).
    double unit()
    {
        return static_cast<double>(engine_() >> 11U) * 0x1.0p-53;
    }

    char letter()
    {
        return static_cast<char>('a' + below(26));
    }

  private:
    std::mt19937_64 engine_;
};

// Words as a reader hands them out: views into one text that holds them in
// the order read, each word at a place of its own, repeats included.
struct Text {
    std::string bytes;
    std::vector<std::string_view> words;
};

enum class Shape {
    typical,  // a vocabulary a tenth of the words, drawn Zipf-like: few words are most of the text
    distinct, // every word different
    longPrefix, // every word different, 68 bytes, the first 60 shared
};

inline const char* nameOf(Shape shape)
{
    switch (shape) {
    case Shape::typical:
        return "typical";
    case Shape::distinct:
        return "distinct";
    case Shape::longPrefix:
        return "long-prefix";
    }
    return "?";
}

// The `count` distinct words of a vocabulary: one to eight random letters,
// then the word's index in base 26 over `width` letters, which keeps them
// distinct; about ten bytes on average, as in running text.
inline std::vector<std::string> vocabulary(Random& random, std::size_t count)
{
    std::size_t width = 1;
    for (std::size_t reach = 26; reach < count; reach *= 26) {
        ++width;
    }
    std::vector<std::string> words(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string& word = words[i];
        const std::size_t letters = 1 + random.below(8);
        for (std::size_t k = 0; k < letters; ++k) {
            word += random.letter();
        }
        for (std::size_t code = i, k = 0; k < width; ++k, code /= 26) {
            word += static_cast<char>('a' + code % 26);
        }
    }
    return words;
}

// `count` words of `shape`, each followed by a line feed in the text.
inline Text makeText(Shape shape, std::size_t count)
{
    Random random(0x5EED0000U + static_cast<std::uint64_t>(shape));
    std::vector<std::size_t> order(count);
    std::vector<std::string> words;
    if (shape == Shape::typical) {
        words = vocabulary(random, std::max<std::size_t>(count / 10, 10));
        // Zipf-like with exponent 1: rank r (from 1) is drawn with chance
        // about log((r + 1) / r) / log(V + 1), by inverting that sum.
        const double spread = std::log(static_cast<double>(words.size()) + 1);
        for (std::size_t& word : order) {
            const auto rank = static_cast<std::size_t>(std::exp(random.unit() * spread));
            word = std::min(rank, words.size()) - 1;
        }
    } else {
        words = vocabulary(random, count);
        if (shape == Shape::longPrefix) {
            std::string prefix(60, ' ');
            for (char& c : prefix) {
                c = random.letter();
            }
            // The last eight bytes of each word, which hold its code.
            for (std::string& word : words) {
                if (word.size() > 8) {
                    word.erase(0, word.size() - 8);
                } else {
                    word.insert(0, 8 - word.size(), 'x');
                }
                word.insert(0, prefix);
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            order[i] = i;
        }
    }
    Text text;
    std::vector<std::size_t> starts;
    starts.reserve(count);
    for (const std::size_t word : order) {
        starts.push_back(text.bytes.size());
        text.bytes += words[word];
        text.bytes += '\n';
    }
    text.words.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        text.words.emplace_back(text.bytes.data() + starts[i], words[order[i]].size());
    }
    return text;
}

// `count` integers of every kind a list holds: most small, some large,
// about a third negative, a few written with a +.
inline std::vector<int> typicalIntegers(std::size_t count)
{
    Random random(0x5EED1000U);
    std::vector<int> values(count);
    for (int& value : values) {
        const std::uint64_t kind = random.below(10);
        std::int64_t magnitude = 0;
        if (kind < 5) {
            magnitude = static_cast<std::int64_t>(random.below(1000));
        } else if (kind < 8) {
            magnitude = static_cast<std::int64_t>(random.below(1'000'000));
        } else {
            magnitude = static_cast<std::int64_t>(random.below(std::uint64_t{1} << 31U));
        }
        value = static_cast<int>(random.below(3) == 0 ? -magnitude : magnitude);
    }
    return values;
}

// The texts of a benchmark file, each made once, on first use, since a
// text of 10^7 words takes longer to make than to time.
class Texts {
  public:
    const Text& text(Shape shape, std::size_t count)
    {
        auto& made = texts_[{shape, count}];
        if (!made) {
            made = std::make_unique<Text>(makeText(shape, count));
        }
        return *made;
    }

  private:
    std::map<std::pair<Shape, std::size_t>, std::unique_ptr<Text>> texts_;
};

// `values` as text, one separator after each: a space, or a line feed after
// every tenth; one in twenty non-negative values carries a +.
inline std::string integerText(const std::vector<int>& values)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] >= 0 && i % 20 == 7) {
            text += '+';
        }
        text += std::to_string(values[i]);
        text += i % 10 == 9 ? '\n' : ' ';
    }
    return text;
}

// `count` integers uniform over [0, range) less `range` / 2, or over every
// int when `range` is 0.
inline std::vector<int> uniformIntegers(std::size_t count, std::uint64_t range, std::uint64_t seed)
{
    Random random(seed);
    std::vector<int> values(count);
    for (int& value : values) {
        value = range == 0 ? static_cast<int>(
                                 static_cast<std::int64_t>(random.below(std::uint64_t{1} << 32U)) -
                                 (std::int64_t{1} << 31U))
                           : static_cast<int>(static_cast<std::int64_t>(random.below(range)) -
                                              static_cast<std::int64_t>(range / 2));
    }
    return values;
}

} // namespace micro
