// recent-users, plain form: reads a counted list of words, each naming a
// user, in the order in which they occurred, and writes every distinct word
// once, the one used most recently first. It compiles alone:
//
//     g++ -std=c++20 plain/recent-users.cpp
//
// Input:  n, then n words (any whitespace).
// Output: an empty line, then each distinct word on a line of its own,
//         ordered by its last occurrence, latest first.
//
// recent-users/recent-users.cpp takes the same steps with the support
// library's containers, which keep the words without a node for each.

#include <cstddef>
#include <iostream>
#include <new>
#include <set>
#include <string>
#include <vector>

// A count larger than the memory can hold ends the run as bad input does.
int main()
try {
    // The streams need not keep in step with C's, which makes them faster.
    std::ios::sync_with_stdio(false);

    int n = 0;
    if (!(std::cin >> n) || n < 0) {
        std::cerr << "recent-users: the word count n must be an integer, 0 or more\n";
        return 1;
    }

    // The words in input order, n empty words until they are read.
    std::vector<std::string> sorrend(static_cast<std::size_t>(n));

    // The reading pass.
    for (std::size_t i = 0; i < sorrend.size(); ++i) {
        if (!(std::cin >> sorrend[i])) {
            std::cerr << "recent-users: input ended before word " << i + 1 << '\n';
            return 1;
        }
    }

    std::cout << '\n';

    // The output pass, from the last word to the first: users holds the
    // words printed so far, so each word is printed at its latest
    // occurrence and never again.
    std::set<std::string> users;
    for (auto i = std::ssize(sorrend) - 1; i >= 0; --i) {
        const std::string& word = sorrend[static_cast<std::size_t>(i)];
        if (!users.contains(word)) {
            std::cout << word << '\n';
            users.insert(word);
        }
    }
    return 0;
} catch (const std::bad_alloc&) {
    std::cerr << "recent-users: out of memory\n";
    return 1;
}
