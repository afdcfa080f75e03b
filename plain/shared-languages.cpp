// shared-languages, the plain form: reads two counted lists of entries, each
// a count and a language name on one line, and among the names that occur
// exactly twice in all the entries together writes the one with the
// smallest count and the one with the largest, or "NINCS" where no name
// qualifies. It compiles alone:
//
//     g++ -std=c++20 -o shared-languages plain/shared-languages.cpp
//
// Input:  n m, then n + m entries, each an integer count followed on its own
//         line by one separating character and the name (the rest of the
//         line, which may hold spaces or be empty).
// Output: minname, a line break, maxname, with no line break after it.

#include <iostream>
#include <map>
#include <string>

int main()
{
    int n = 0;
    int m = 0;
    if (!(std::cin >> n >> m)) {
        std::cerr << "shared-languages: the lengths n and m are missing or not integers\n";
        return 1;
    }

    std::map<std::string, int> languages;  // each name's count, of its latest entry
    std::map<std::string, int> appearance; // how many entries named it

    // Both lists are read alike, one after the other. The sum is formed in
    // 64 bits, so that two large lengths cannot wrap round.
    const long long entries = static_cast<long long>(n) + m;
    for (long long i = 0; i < entries; ++i) {
        int cnt = 0;
        std::string lang;
        if (!(std::cin >> cnt)) {
            std::cerr << "shared-languages: the count of entry " << i + 1
                      << " is missing or not an integer\n";
            return 1;
        }
        std::getline(std::cin, lang); // the rest of the line the count ends on
        // A line that ends in CR LF is read like one that ends in LF.
        if (!std::cin.eof() && !lang.empty() && lang.back() == '\r') {
            lang.pop_back();
        }
        // The first character of the rest, the space after the count, is
        // dropped; a count that is the last thing on its line leaves none.
        if (lang.empty()) {
            std::cerr << "shared-languages: entry " << i + 1
                      << ": nothing follows its count on its line\n";
            return 1;
        }
        lang = lang.substr(1);
        languages[lang] = cnt;
        ++appearance[lang];
    }

    int max = 0;
    std::string maxname = "NINCS";
    int min = 100000;
    std::string minname = "NINCS";
    for (const auto& [lang, cnt] : languages) {
        if (appearance[lang] == 2 && max < cnt) {
            max = cnt;
            maxname = lang;
        }
        if (appearance[lang] == 2 && cnt < min) {
            min = cnt;
            minname = lang;
        }
    }

    std::cout << minname << '\n' << maxname;
    return 0;
}
