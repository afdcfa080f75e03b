// letter-suffix: reads one word and writes it 26 times, each time followed by
// one of the lower-case letters a through z, in alphabetical order.
//
// Input:  one word (any whitespace); no word at all is the empty word.
// Output: "<word>a <word>b ... <word>z ", every entry followed by a space,
//         with no line break anywhere.

#include "support/run.hpp"

#include <string_view>

namespace {

constexpr support::About about = {
    .name = "letter-suffix",
    .summary = "A word followed by each lower-case letter in turn.",
    .reads = "one word; no word at all is the empty word.",
    .writes = "the word 26 times, followed by a through z in turn, each entry followed by a "
              "space, with no line break anywhere.",
    .example = "ab",
    .exampleOutput = "aba abb abc abd abe abf abg abh abi abj abk abl abm abn abo abp abq abr abs "
                     "abt abu abv abw abx aby abz ",
};

void run(support::Input& input, support::Output& output)
{
    // The view stays valid, since nothing more is read. When no word is
    // there it is empty, and the entries are the bare letters.
    const std::string_view word = input.wordOrEmpty();

    // Each entry is the word with one letter after it, never the entry before
    // it: the letters do not pile up. Writing the word and then the letter
    // gives those bytes without building 26 copies of a long word; the writer
    // sends a long word straight from the reader's storage.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        output << word << letter << ' ';
    }
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
