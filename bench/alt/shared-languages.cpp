// shared-languages in C++: a Boost flat map from each name (the rest of its
// entry's line after the count and one separating character) to its last
// count and how often it occurs; the names that occur exactly twice sorted
// with std::sort and walked in that order, the first smallest and the first
// largest count winning.
#include "whole_input.hpp"

#include <boost/unordered/unordered_flat_map.hpp>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

struct Seen {
    long last = 0;
    int times = 0;
};

int main()
{
    const std::string text = peer::readAll();
    peer::Words words(text);
    const long entries = words.number() + words.number();
    boost::unordered_flat_map<std::string_view, Seen> names;
    names.reserve(static_cast<std::size_t>(std::max(entries, 0L)));
    for (long i = 0; i < entries; ++i) {
        const long count = words.number();
        std::string_view line = words.rest();
        line = line.substr(0, line.find('\n'));
        words.skip(std::min(line.size() + 1, words.rest().size()));
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        Seen& seen = names[line.substr(std::min<std::size_t>(1, line.size()))];
        seen.last = count;
        ++seen.times;
    }
    std::vector<std::string_view> twice;
    for (const auto& [name, seen] : names) {
        if (seen.times == 2) {
            twice.push_back(name);
        }
    }
    std::sort(twice.begin(), twice.end());
    long max = 0;
    long min = 100000;
    std::string_view maxname = "NINCS";
    std::string_view minname = "NINCS";
    for (const std::string_view name : twice) {
        const long count = names[name].last;
        if (max < count) {
            max = count;
            maxname = name;
        }
        if (count < min) {
            min = count;
            minname = name;
        }
    }
    const std::string out = std::string(minname) + '\n' + std::string(maxname);
    peer::write(out);
}
