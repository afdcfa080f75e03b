// recent-users: reads a counted list of words, each naming a user, in the
// order in which they occurred, and writes every distinct word once, the one
// used most recently first.
//
// Input:  n, then n words (any whitespace).
// Output: an empty line, then each distinct word on a line of its own,
//         ordered by its last occurrence, latest first.

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// Ends the run as every bad input does: one line on standard error, nothing
// on standard output, exit status 1.
[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "recent-users: " << message << '\n';
    std::exit(EXIT_FAILURE);
}

// The name of a value that was due, for an error message: `what`, followed
// by `item` when that is nonzero ("word 3"). Built only once a read fails,
// so that reading a million words builds no message text.
std::string itemName(std::string_view what, int item)
{
    std::string name(what);
    if (item != 0) {
        name += ' ' + std::to_string(item);
    }
    return name;
}

// Reads the integer that is due next, or fails naming it.
int readInteger(std::string_view what, int item = 0)
{
    int value = 0;
    if (std::cin >> value) {
        return value;
    }
    const std::string name = itemName(what, item);
    if (value != 0) {
        fail(name + " is outside the signed 32-bit range");
    }
    if (std::cin.eof()) {
        fail("input ended before " + name);
    }
    fail(name + " is not an integer");
}

// Reads the word that is due next, or fails naming it. Reading a word fails
// only when nothing but whitespace is left.
std::string readWord(std::string_view what, int item = 0)
{
    std::string word;
    if (std::cin >> word) {
        return word;
    }
    fail("input ended before " + itemName(what, item));
}

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);

    const int n = readInteger("the word count n");
    if (n < 0) {
        fail("the word count n must be 0 or more, not " + std::to_string(n));
    }

    // sorrend grows as the words arrive, so a count that the input does not
    // back up costs nothing before the input runs out.
    std::vector<std::string> sorrend;
    for (int word = 1; word <= n; ++word) {
        sorrend.push_back(readWord("word", word));
    }

    // Walking from the last word to the first meets every word first at its
    // latest occurrence; users remembers which words are written already.
    // It is only ever asked whether it holds a word, never walked, so it is
    // a hash set: in a tree of a million words each question visits some
    // twenty nodes scattered in memory. It holds views of the words in
    // sorrend, which stays as it is from here on, rather than copies, and is
    // sized once for the words actually read.
    std::cout << '\n';
    std::unordered_set<std::string_view> users;
    users.reserve(sorrend.size());
    // (Reverse iterators rather than std::views::reverse, which clang 14
    // cannot compile against the standard library of g++ 12.)
    for (auto word = sorrend.crbegin(); word != sorrend.crend(); ++word) {
        if (users.insert(*word).second) {
            std::cout << *word << '\n';
        }
    }
    return 0;
}
