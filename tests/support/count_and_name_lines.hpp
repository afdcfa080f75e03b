// Lines of a count and a name for the tests of the names kept with their
// latest count: a filler of random names, and the lines that decide the
// answer around it.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace testlines {

struct Line {
    int count;
    std::string name;
};

// Lines that decide the answer among many that do not: names whose lines
// lie on both sides of the filler, given twice, three times and four, and
// a long one and the empty one, so that a line lost, counted twice or an
// earlier count kept shows, where the lines fall in different pieces or
// are taken in the front table and the pieces' tables alike. The smallest
// count goes to the empty name, the largest to a name of 300 bytes.
inline std::vector<Line> withDeciders(const std::vector<Line>& filler)
{
    const std::string longName(300, 'x');
    const std::vector<Line> early = {
        {99999, ""},      {50, longName},  {10, "THRICE"}, {3, "FOURTIMES"},
        {5, "FOURTIMES"}, {99999, "ONCE"}, {1, "LATER"},   {20, "THRICE"},
    };
    const std::vector<Line> late = {
        {2, "FOURTIMES"},  {99500, "THRICE"}, {7, ""},
        {99000, longName}, {60000, "LATER"},  {1, "FOURTIMES"},
    };
    std::vector<Line> lines = early;
    lines.insert(lines.end(), filler.begin(), filler.end());
    lines.insert(lines.end(), late.begin(), late.end());
    return lines;
}

// Lines of `vocabulary` random names (1 to 20 bytes of a to d, and a few
// of 254 to 256 bytes, about the one-byte length's end) until their input
// has at least `bytes`.
inline std::vector<Line> fillerOf(std::size_t bytes, std::size_t vocabulary, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pickLength(1, 20);
    std::uniform_int_distribution<int> pickByte('a', 'd');
    std::vector<std::string> names;
    for (std::size_t name = 0; name < vocabulary; ++name) {
        std::string word;
        const std::size_t length = name % 100 == 0 ? 254 + name / 100 % 3 : pickLength(random);
        for (std::size_t at = 0; at < length; ++at) {
            word += static_cast<char>(pickByte(random));
        }
        names.push_back(word);
    }
    std::uniform_int_distribution<std::size_t> pickName(0, vocabulary - 1);
    std::uniform_int_distribution<int> pickCount(1000, 2000);
    std::vector<Line> lines;
    for (std::size_t size = 0; size < bytes;) {
        lines.push_back({pickCount(random), names[pickName(random)]});
        size += 6 + lines.back().name.size();
    }
    return lines;
}

} // namespace testlines
