// recent-users in C++: the words in a vector, walked from the last with a
// Boost flat set of the words already written.
#include "whole_input.hpp"

#include <boost/unordered/unordered_flat_set.hpp>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

int main()
{
    const std::string text = peer::readAll();
    peer::Words words(text);
    const auto n = static_cast<std::size_t>(std::max(words.number(), 0L));
    std::vector<std::string_view> users;
    users.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        users.push_back(words.next());
    }
    boost::unordered_flat_set<std::string_view> seen;
    seen.reserve(n);
    std::string out = "\n";
    out.reserve(text.size() + 1);
    for (auto user = users.rbegin(); user != users.rend(); ++user) {
        if (seen.insert(*user).second) {
            out += *user;
            out += '\n';
        }
    }
    peer::write(out);
}
