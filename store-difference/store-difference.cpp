// store-difference: reads two counted lists of words and writes the words
// that stand in exactly one of the two lists, each once, in byte-wise order,
// after their number.
//
// Input:  n, then n words, then m, then m words (any whitespace); a count of
//         0 or less means an empty list.
// Output: the number of words, a line break, then each word and a line break.
//
// Its plain form, on std::cin and std::set alone, is
// plain/store-difference.cpp.

#include "support/jobs/in_exactly_one.hpp"
#include "support/run.hpp"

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

// Inserts the `count` words of a list into `store`; a count of 0 or less
// reads none.
void readStore(support::Input& input, support::TwoWordSets::Set& store, int count,
               std::string_view name)
{
    for (int i = 1; i <= count; ++i) {
        store.insert(input.word("word", i, name));
    }
}

void run(support::Input& input, support::Output& output)
{
    // store1 and store2 held as one: a set of words, each tagged with the
    // stores it stands in.
    support::TwoWordSets stores(input.bytesLeftAtMost());
    support::TwoWordSets::Set store1 = stores.first();
    support::TwoWordSets::Set store2 = stores.second();

    const int n = input.integer("the word count n");
    readStore(input, store1, n, " of the first list");
    // m stands after the whole first list.
    const int m = input.integer("the word count m");
    readStore(input, store2, m, " of the second list");

    // out: the words of store1 that store2 lacks and those of store2 that
    // store1 lacks, in byte order, as lines that stand where the stores
    // hold their words, so they are written before the stores let go.
    support::inExactlyOne(store1, store2, [&](const support::WordLines& out) {
        output << out.size() << '\n';
        out.inByteOrder([&](std::string_view lines) { output << lines; });
    });
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
