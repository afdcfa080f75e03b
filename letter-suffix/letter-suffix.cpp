// letter-suffix: reads one word and writes it 26 times, each time followed by
// one of the lower-case letters a through z, in alphabetical order.
//
// Input:  one word (any whitespace); no word at all is the empty word.
// Output: "<word>a <word>b ... <word>z ", every entry followed by a space,
//         with no line break anywhere.

#include <iostream>
#include <string>

int main()
{
    std::ios::sync_with_stdio(false);

    // When no word is there, the read leaves input empty, and the entries are
    // the bare letters.
    std::string input;
    std::cin >> input;

    // Each entry is input with one letter after it, never the entry before
    // it: the letters do not pile up. Writing input and then the letter gives
    // those bytes without copying a long word 26 times.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        std::cout << input << letter << ' ';
    }
    return 0;
}
