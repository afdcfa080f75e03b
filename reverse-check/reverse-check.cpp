// reverse-check: reads two words and answers whether the second is the first
// written backwards, tracing every pair of characters that it compares.
//
// Input:  two words (any whitespace); a word that is not there is empty.
// Output: nothing when the words differ in length; otherwise, for each pair
//         compared, an empty line and a line "<first> <second>", then "YES",
//         or "NO" right after the first pair that differs, with no line
//         break after the answer.
//
// A character is one byte: a character that takes several bytes is compared
// and written byte by byte, and no case is folded.

#include "support/run.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace {

constexpr support::About about = {
    .name = "reverse-check",
    .summary = "Whether the second of two words is the first written backwards.",
    .reads = "two words; a word that is not there is the empty word.",
    .writes = "nothing when the words differ in length; otherwise, for each pair of bytes "
              "compared (the first word from its start, the second from its end), an empty "
              "line and a line with the two bytes and a space between them, then YES, or NO "
              "right after the first pair that differs, with no line break after the answer.",
    .example = "abc cba",
    .exampleOutput = "\na a\n\nb b\n\nc c\nYES",
};

void run(support::Input& input, support::Output& output)
{
    // The reader's view of a word lasts only until the next read, so the
    // first word is kept before the second is read. No word at all gives two
    // empty words, whose lengths agree.
    const std::string compare(input.wordOrEmpty());
    const std::string_view compare2 = input.wordOrEmpty();

    const std::size_t length = compare.size();
    if (compare2.size() != length) {
        return;
    }

    // compare is walked forwards from its first byte, compare2 backwards from
    // its last, so the byte at i meets the byte at length - 1 - i. The five
    // bytes of a trace go out one by one: a single byte is the writer's
    // cheapest piece, cheaper than a short text.
    for (std::size_t i = 0; i < length; ++i) {
        const char first = compare[i];
        const char second = compare2[length - 1 - i];
        output << '\n' << first << ' ' << second << '\n';
        if (first != second) {
            output << "NO";
            return;
        }
    }
    output << "YES";
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
