// store-difference in its plain form: the words that stand in exactly one
// of two lists, each once, in byte-wise order, after their number. The
// steps of the exercise on the standard library alone; the program
// store-difference/store-difference.cpp does the same faster.

#include <iostream>
#include <set>
#include <string>

int main()
{
    std::set<std::string> store1;
    std::set<std::string> store2;
    std::set<std::string> out;
    std::string temp;

    int n = 0;
    std::cin >> n;
    for (int i = 0; i < n; ++i) {
        std::cin >> temp;
        store1.insert(temp);
    }
    // m stands after the whole first list.
    int m = 0;
    std::cin >> m;
    for (int i = 0; i < m; ++i) {
        std::cin >> temp;
        store2.insert(temp);
    }

    for (const std::string& word : store1) {
        if (!store2.contains(word)) {
            out.insert(word);
        }
    }
    for (const std::string& word : store2) {
        if (!store1.contains(word)) {
            out.insert(word);
        }
    }

    std::cout << out.size() << '\n';
    for (const std::string& word : out) {
        std::cout << word << '\n';
    }
    return 0;
}
