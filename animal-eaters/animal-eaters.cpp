// animal-eaters: reads a counted list of pairs, each an animal and what it
// eats, and writes the animals whose food is itself an animal of the list,
// each once, in byte-wise order, after their number.
//
// Input:  n, then n pairs of two words, the animal and its food (any
//         whitespace).
// Output: the number of animals, a line break, then each animal and a line
//         break.

#include "support/large_arrays.hpp"
#include "support/run.hpp"
#include "support/words/id_set.hpp"
#include "support/words/in_order.hpp"
#include "support/words/read.hpp"
#include "support/words/table.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace {

constexpr support::About about = {
    .name = "animal-eaters",
    .summary = "The animals whose food is itself an animal of the list.",
    .reads = "n, then n pairs of words, each an animal and what it eats.",
    .writes = "the number of distinct animals whose food stands first in some pair, then each "
              "of them once, in byte-wise order, on a line of its own.",
    .example = "3  cat mouse  mouse cheese  owl mouse",
    .exampleOutput = "2\ncat\nowl\n",
};

// The foods as they are read, each kept as its length and its bytes, with
// nothing between, until every animal is known:
//
//     | 5 | m o u s e | 6 | c h e e s e | 255 | length, 8 | bytes ... |
//
// the length in one byte, or from 255 bytes on in the eight after a 255.
// About the input's own size, where a word table's record would take 16
// bytes and a reference for a word of nine bytes.
using Foods = support::LargeVector<char>;
constexpr std::size_t longFood = 255;

void keepFood(Foods& foods, std::string_view food)
{
    if (food.size() < longFood) {
        foods.push_back(static_cast<char>(food.size()));
    } else {
        foods.push_back(static_cast<char>(longFood));
        std::array<char, sizeof(std::size_t)> length{};
        const std::size_t size = food.size();
        std::memcpy(length.data(), &size, sizeof size);
        foods.insert(foods.end(), length.begin(), length.end());
    }
    foods.insert(foods.end(), food.begin(), food.end());
}

// The food that starts at `at`, which is moved past it.
std::string_view nextFood(const char*& at)
{
    std::size_t size = static_cast<unsigned char>(*at++);
    if (size == longFood) {
        std::memcpy(&size, at, sizeof size);
        at += sizeof size;
    }
    const std::string_view food(at, size);
    at += size;
    return food;
}

// The pairs as they are read: each animal numbered in a word table as it
// comes, its number kept in `eaters`; each food kept in `foods`,
// unnumbered, since whether it is an animal is known only once every pair
// is read.
struct Pairs {
    support::WordIdList eaters; // pair i's animal
    Foods foods;                // pair i's food
};

Pairs readPairs(support::Input& input, int n, support::WordIds& animals)
{
    Pairs pairs;
    support::reserveFor(animals, input, n, 4); // "a b " at least
    support::reserveFor(pairs.eaters, input, n, 4);
    // A food and the byte before it take at least as much room here.
    if (const std::optional<std::size_t> left = input.bytesLeftAtMost(); left && n > 0) {
        pairs.foods.reserve(*left);
    }
    support::detail::WordBatch batch(animals, 1, [&](std::span<const support::WordId> ids) {
        pairs.eaters.insert(pairs.eaters.end(), ids.begin(), ids.end());
    });
    for (int pair = 1; pair <= n; ++pair) {
        batch.add(input.word("the animal of pair", pair));
        keepFood(pairs.foods, input.word("the food of pair", pair));
    }
    batch.number();
    return pairs;
}

// The animals whose food is an animal: the foods looked up among the
// animals in batches, as the table's pipeline takes them. A food not found
// is no animal, and never enters the table.
support::IdSet eatersOfAnimals(const support::WordIds& animals, const Pairs& pairs)
{
    constexpr std::size_t batch = support::WordIds::batch;
    std::array<std::string_view, batch> foods{};
    std::array<support::WordId, batch> found{};
    support::IdSet out;
    const char* at = pairs.foods.data();
    for (std::size_t first = 0; first < pairs.eaters.size(); first += batch) {
        const std::size_t count = std::min(batch, pairs.eaters.size() - first);
        for (std::size_t i = 0; i < count; ++i) {
            foods[i] = nextFood(at);
        }
        animals.find(std::span(foods).first(count), found);
        for (std::size_t i = 0; i < count; ++i) {
            if (found[i] != support::WordIds::absent) {
                out.insert(pairs.eaters[first + i]);
            }
        }
    }
    return out;
}

void run(support::Input& input, support::Output& output)
{
    const int n = input.count("the pair count n", 0);

    // Only once every animal is known are the foods looked up: a food named
    // as an animal in a later pair still selects the earlier one. The pairs
    // are a temporary, let go before the sort in byte order takes memory.
    support::WordIds animals;
    const support::IdSet out = eatersOfAnimals(animals, readPairs(input, n, animals));

    output << out.size() << '\n';
    for (const std::string_view animal : support::inByteOrder(animals, out.members())) {
        output << animal << '\n';
    }
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
