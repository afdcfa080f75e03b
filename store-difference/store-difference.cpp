// store-difference: reads two counted lists of words and writes the words
// that stand in exactly one of the two lists, each once, in byte-wise order,
// after their number.
//
// Input:  n, then n words, then m, then m words (any whitespace); a count of
//         0 or less means an empty list.
// Output: the number of words, a line break, then each word and a line break.

#include "support/run.hpp"
#include "support/words/id_set.hpp"
#include "support/words/in_order.hpp"
#include "support/words/read.hpp"

#include <span>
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

// The distinct words of a list of `count` words, as their numbers in
// `words`; a word given again is kept once, and a count of 0 or less reads
// none.
support::IdSet readStore(support::Input& input, support::WordIds& words, int count,
                         std::string_view list)
{
    support::IdSet store;
    support::readWordGroups(input, words, count, {"word"}, list,
                            [&](std::span<const support::WordId> word) { store.insert(word[0]); });
    return store;
}

void run(support::Input& input, support::Output& output)
{
    // Both lists number their words in one `words`, so that a word has the
    // same number in store1 and store2. m stands after the whole first list.
    support::WordIds words;
    const int n = input.integer("the word count n");
    const support::IdSet store1 = readStore(input, words, n, " of the first list");
    const int m = input.integer("the word count m");
    const support::IdSet store2 = readStore(input, words, m, " of the second list");

    support::IdSet out;
    for (const support::WordId word : store1) {
        if (!store2.contains(word)) {
            out.insert(word);
        }
    }
    for (const support::WordId word : store2) {
        if (!store1.contains(word)) {
            out.insert(word);
        }
    }

    output << out.size() << '\n';
    for (const std::string_view word : support::inByteOrder(words, out.members())) {
        output << word << '\n';
    }
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
