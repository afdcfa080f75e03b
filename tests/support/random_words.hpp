// Random words for the tests of the word containers and sorts.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace testwords {

// `count` words of `shortest` to `longestWord` bytes after `prefix`, over
// `alphabet`.
inline std::vector<std::string> randomWords(std::size_t count, std::size_t shortest,
                                            std::size_t longestWord, const std::string& alphabet,
                                            const std::string& prefix, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickLength(shortest, longestWord);
    std::uniform_int_distribution<std::size_t> pickByte(0, alphabet.size() - 1);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word = prefix;
        for (std::size_t length = pickLength(random); length > 0; --length) {
            word += alphabet[pickByte(random)];
        }
        words.push_back(word);
    }
    return words;
}

} // namespace testwords
