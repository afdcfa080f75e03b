// Two lists of words and the words in exactly one of them the plain way,
// for the tests of store-difference and of the job behind it.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace testlists {

struct Lists {
    std::vector<std::string> first;
    std::vector<std::string> second;
};

// The plain algorithm: two ordered sets, each walked for the words the
// other lacks, into a third; then the count, and each word on a line.
inline std::string answerWithSets(const Lists& lists)
{
    const std::set<std::string> store1(lists.first.begin(), lists.first.end());
    const std::set<std::string> store2(lists.second.begin(), lists.second.end());
    std::set<std::string> out;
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
    std::string text = std::to_string(out.size()) + "\n";
    for (const std::string& word : out) {
        text += word + "\n";
    }
    return text;
}

} // namespace testlists
