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

#include <iostream>
#include <string>

int main()
{
    std::ios::sync_with_stdio(false);

    // A read that finds no word leaves its word empty, and every later read
    // finds none either: no input at all gives two empty words.
    std::string compare;
    std::string compare2;
    std::cin >> compare >> compare2;

    const std::size_t length = compare.size();
    if (compare2.size() != length) {
        return 0;
    }

    // compare is walked forwards from its first byte, compare2 backwards from
    // its last, so the byte at i meets the byte at length - 1 - i.
    for (std::size_t i = 0; i < length; ++i) {
        const char first = compare[i];
        const char second = compare2[length - 1 - i];
        std::cout << '\n' << first << ' ' << second << '\n';
        if (first != second) {
            std::cout << "NO";
            return 0;
        }
    }
    std::cout << "YES";
    return 0;
}
