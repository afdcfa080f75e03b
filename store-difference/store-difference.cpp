// store-difference: reads two counted lists of words and writes the words
// that stand in exactly one of the two lists, each once, in byte-wise order,
// after their number.
//
// Input:  n, then n words, then m, then m words (any whitespace); a count of
//         0 or less means an empty list.
// Output: the number of words, a line break, then each word and a line break.

#include "support/run.hpp"
#include "support/threads.hpp"
#include "support/words/ordered.hpp"
#include "support/words/partition.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The most threads beside this one that sort the pieces.
constexpr std::size_t mostHelpers = 7;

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

// Writes the words of `words` that stand in exactly one list, after their
// number. Pieces in byte order are each sorted and made into lines on a
// thread of their own, in cache, and the lines then written piece after
// piece; pieces by hash (words of long shared prefixes) are sorted as one.
void writeInOneList(support::WordPartition& words, support::Output& output)
{
    const auto inOne = [](std::uint8_t lists) { return lists != (inFirst | inSecond); };
    if (!words.inByteOrder()) {
        // out: room made at once for every distinct word, since fresh
        // memory costs more than its first write and a list that grows is
        // copied.
        support::OrderedWords out;
        out.reserve(words.records());
        words.takePieces([&](std::string_view word, std::uint8_t lists) {
            if (inOne(lists)) {
                out.add(word);
            }
        });
        output << out.size() << '\n';
        out.inByteOrder([&](std::string_view word) { output << word << '\n'; });
        return;
    }
    const unsigned helpers = support::helpersHere(words.pieces() - 1, mostHelpers);
    std::vector<support::OrderedWords> sorting(std::size_t{helpers} + 1);
    std::vector<std::string> lines(words.pieces());
    std::vector<std::size_t> counts(words.pieces());
    words.takePiecesOnThreads(
        helpers,
        [&](unsigned me, std::string_view word, std::uint8_t lists) {
            if (inOne(lists)) {
                sorting[me].add(word);
            }
        },
        [&](unsigned me, std::size_t piece) {
            counts[piece] = sorting[me].size();
            sorting[me].appendLines(lines[piece]);
            sorting[me].clear();
        });
    std::size_t count = 0;
    for (const std::size_t inPiece : counts) {
        count += inPiece;
    }
    output << count << '\n';
    for (std::string& text : lines) {
        output << text;
        text = std::string(); // given back at once
    }
}

void run(support::Input& input, support::Output& output)
{
    // Both lists go into one `words`, piece by piece of the words' leading
    // bytes (partition.hpp), so that each distinct word is met once with
    // the bits of the lists it stands in. m stands after the whole first
    // list.
    support::WordPartition words(support::WordPartition::pieceBitsFor(input.bytesLeftAtMost()),
                                 support::PieceOrder::byLeadingBytes);
    const int n = input.integer("the word count n");
    readStore(input, words, n, inFirst, " of the first list");
    const int m = input.integer("the word count m");
    readStore(input, words, m, inSecond, " of the second list");
    writeInOneList(words, output);
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
