// store-difference: reads two counted lists of words and writes the words
// that stand in exactly one of the two lists, each once, in byte-wise order,
// after their number.
//
// Input:  n, then n words, then m, then m words (any whitespace); a count of
//         0 or less means an empty list.
// Output: the number of words, a line break, then each word and a line break.

#include "support/run.hpp"
#include "support/words/ordered.hpp"
#include "support/words/partition.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr support::About about = {
    .name = "store-difference",
    .summary = "The words that stand in exactly one of two lists.",
    .reads = "n, then n words (the first list), then m, then m words (the second list); a "
             "count of 0 or less means an empty list.",
    .writes = "the number of distinct words that stand in one list and not in the other, then "
              "each of them once, in byte-wise order, on a line of its own.",
    .example = "3 apple pear plum  2 plum fig",
    .exampleOutput = "3\napple\nfig\npear\n",
};

// Which lists a word stands in: a bit for each.
constexpr std::uint8_t inFirst = 1;
constexpr std::uint8_t inSecond = 2;

// Adds the `count` words of a list to `words`, each with `list`'s bit; a
// count of 0 or less reads none.
void readStore(support::Input& input, support::WordPartition& words, int count, std::uint8_t list,
               std::string_view name)
{
    for (int i = 1; i <= count; ++i) {
        words.add(input.word("word", i, name), list);
    }
}

void run(support::Input& input, support::Output& output)
{
    // Both lists go into one `words`, piece by piece of the words' leading
    // bytes (partition.hpp), so that each distinct word is met once with
    // the bits of the lists it stands in. m stands after the whole first
    // list. The pieces are taken on threads and their memory goes back
    // once all are, so it is cut from a few regions that go back in a few
    // calls, not block by block.
    support::WordPartition words(support::WordPartition::pieceBitsFor(input.bytesLeftAtMost()),
                                 support::PieceOrder::byLeadingBytes, support::WordHash(),
                                 support::PieceRelease::together);
    const int n = input.integer("the word count n");
    readStore(input, words, n, inFirst, " of the first list");
    const int m = input.integer("the word count m");
    readStore(input, words, m, inSecond, " of the second list");

    // The words in exactly one list, in byte order (ordered.hpp): each
    // piece sorted on its own, or all of them together where the pieces
    // went by hash.
    support::linesInByteOrder(
        words, [](std::uint8_t lists) { return lists != (inFirst | inSecond); },
        [&](std::size_t count) { output << count << '\n'; },
        [&](std::string_view lines) { output << lines; });
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
