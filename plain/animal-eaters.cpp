// animal-eaters in its plain form: the animals whose food is itself an
// animal of the list, each once, in byte-wise order, after their number.
// The steps of the exercise on the standard library alone; the program
// animal-eaters/animal-eaters.cpp does the same faster.

#include <cstddef>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

int main()
{
    int n = 0;
    std::cin >> n; // 0 or more
    std::vector<std::pair<std::string, std::string>> allatok(static_cast<std::size_t>(n));
    std::set<std::string> kaja;
    std::set<std::string> out;

    // Reading pass: each pair's animal, then its food; the animal into kaja.
    for (std::pair<std::string, std::string>& pair : allatok) {
        std::cin >> pair.first >> pair.second;
        kaja.insert(pair.first);
    }

    // Selection pass, once every pair is read: the animal of each pair
    // whose food is in kaja.
    for (const std::pair<std::string, std::string>& pair : allatok) {
        if (kaja.contains(pair.second)) {
            out.insert(pair.first);
        }
    }

    std::cout << out.size() << '\n';
    for (const std::string& animal : out) {
        std::cout << animal << '\n';
    }
    return 0;
}
