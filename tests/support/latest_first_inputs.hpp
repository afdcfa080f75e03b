// Word lists for the tests of the latest-first walk and of recent-users,
// which runs it: random words that repeat, numbered words of one length,
// and the answer the plain algorithm gives, a map of each word's last
// position.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace latest {

// Random words of 1 to 20 bytes from a small alphabet, so that many of them
// come again; with `recent`, every other word repeats one of the last few,
// as the front table of the pieces sees them. Grown until the input has at
// least `bytes`.
inline std::vector<std::string> randomWords(std::size_t bytes, unsigned seed, bool recent = false)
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

// `count` words of `length` bytes, `distinct` of them different where
// the length allows, the word numbered k written as k's digits in base 62
// after leading 'a's: every other word the next one in number order, the
// others out of it, so that all of them come and each comes again.
inline std::vector<std::string> wordsOf(std::size_t length, std::size_t distinct, std::size_t count)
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

// The count of `words`, then the words, each followed by `gap`.
inline std::string inputOf(const std::vector<std::string>& words, std::string_view gap = "\n")
{
    std::string text = std::to_string(words.size()) + "\n";
    for (const std::string& word : words) {
        text += word;
        text += gap;
    }
    return text;
}

// The plain algorithm: each word's last position, and the words written
// latest first, each followed by `end`.
inline std::string linesWithAMap(const std::vector<std::string>& words, char end = '\n')
{
    std::map<std::string, std::size_t> last;
    for (std::size_t at = 0; at < words.size(); ++at) {
        last[words[at]] = at;
    }
    std::map<std::size_t, std::string, std::greater<>> byLast;
    for (const auto& [word, at] : last) {
        byLast[at] = word;
    }
    std::string text;
    for (const auto& entry : byLast) {
        text += entry.second;
        text += end;
    }
    return text;
}

} // namespace latest
