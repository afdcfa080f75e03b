// animal-eaters in C++: the pairs kept in a vector, a Boost flat set of the
// animals, then the animals whose food is one of them, each once, sorted
// with std::sort.
#include "whole_input.hpp"

#include <boost/unordered/unordered_flat_set.hpp>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

int main()
{
    const std::string text = peer::readAll();
    peer::Words words(text);
    const auto n = static_cast<std::size_t>(std::max(words.number(), 0L));
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    pairs.reserve(n);
    boost::unordered_flat_set<std::string_view> animals;
    animals.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view animal = words.next();
        const std::string_view food = words.next();
        pairs.emplace_back(animal, food);
        animals.insert(animal);
    }
    boost::unordered_flat_set<std::string_view> eaters;
    for (const auto& [animal, food] : pairs) {
        if (animals.contains(food)) {
            eaters.insert(animal);
        }
    }
    std::vector<std::string_view> out(eaters.begin(), eaters.end());
    std::sort(out.begin(), out.end());
    peer::writeCounted(out);
}
