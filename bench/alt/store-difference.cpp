// store-difference in C++: a Boost flat set of each list's words, the words
// of one that the other lacks, sorted with std::sort.
#include "whole_input.hpp"

#include <boost/unordered/unordered_flat_set.hpp>

#include <algorithm>
#include <string_view>
#include <vector>

using Store = boost::unordered_flat_set<std::string_view>;

Store readStore(peer::Words& words)
{
    const long count = words.number();
    Store store;
    store.reserve(static_cast<std::size_t>(std::max(count, 0L)));
    for (long i = 0; i < count; ++i) {
        store.insert(words.next());
    }
    return store;
}

int main()
{
    const std::string text = peer::readAll();
    peer::Words words(text);
    const Store first = readStore(words);
    const Store second = readStore(words);
    std::vector<std::string_view> out;
    for (const std::string_view word : first) {
        if (!second.contains(word)) {
            out.push_back(word);
        }
    }
    for (const std::string_view word : second) {
        if (!first.contains(word)) {
            out.push_back(word);
        }
    }
    std::sort(out.begin(), out.end());
    peer::writeCounted(out);
}
