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
#include "support/threads.hpp"
#include "support/words/id_set.hpp"
#include "support/words/in_order.hpp"
#include "support/words/packed.hpp"
#include "support/words/read.hpp"
#include "support/words/table.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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

// The foods as they are read, each packed as its length and its bytes
// (packed.hpp), with nothing between, until every animal is known: a food
// of nine bytes takes ten, where numbering it would take a table slot, a
// reference and a record of 16 bytes.
using Foods = support::LargeVector<char>;

void keepFood(Foods& foods, std::string_view food)
{
    const std::size_t at = foods.size();
    foods.resize(at + support::packed::sizeFor(food.size()));
    support::packed::put(foods.data() + at, food);
}

// The food that starts at `at`, which is moved past it.
std::string_view nextFood(const char*& at)
{
    const std::string_view food = support::packed::wordAt(at);
    at += support::packed::sizeFor(food.size());
    return food;
}

// The pairs as they are read: each animal numbered in a word table as it
// comes, its number kept in `eaters`; each food kept in `foods`,
// unnumbered, since whether it is an animal is known only once every pair
// is read. The foods are looked up in pieces of `piece` pairs, on several
// threads, each piece starting in `foods` at `pieceStarts`.
struct Pairs {
    static constexpr std::size_t piece = std::size_t{1} << 16U;
    support::WordIdList eaters;           // pair i's animal
    Foods foods;                          // pair i's food
    std::vector<std::size_t> pieceStarts; // where pair piece * k's food is
};

Pairs readPairs(support::Input& input, int n, support::WordIds& animals)
{
    Pairs pairs;
    support::reserveFor(animals, input, n, 4); // "a b " at least
    support::reserveFor(pairs.eaters, input, n, 4);
    // A food takes a byte more here than its own, as much as it and the
    // whitespace before it take in the input (but for foods of 255 bytes
    // or more, which grow the list where they need).
    if (const std::optional<std::size_t> left = input.bytesLeftAtMost(); left && n > 0) {
        pairs.foods.reserve(*left);
    }
    support::WordBatch batch(animals, 1, [&](std::span<const support::WordId> ids) {
        pairs.eaters.insert(pairs.eaters.end(), ids.begin(), ids.end());
    });
    for (int pair = 0; pair < n; ++pair) {
        batch.add(input.word("the animal of pair", pair + 1));
        if (static_cast<std::size_t>(pair) % Pairs::piece == 0) {
            pairs.pieceStarts.push_back(pairs.foods.size());
        }
        keepFood(pairs.foods, input.word("the food of pair", pair + 1));
    }
    batch.number();
    return pairs;
}

// Marks in `eats`, bit i for pair i, the pairs of piece `which` whose food
// is an animal: the foods looked up among the animals in batches, as the
// table's pipeline takes them. A piece is whole 64-bit words of `eats`, so
// that pieces on different threads never share one.
void findFoods(const support::WordIds& animals, const Pairs& pairs, std::size_t which,
               std::span<std::uint64_t> eats)
{
    static_assert(Pairs::piece % 64 == 0, "a piece is whole words of the bits");
    constexpr std::size_t batch = support::WordIds::batch;
    std::array<std::string_view, batch> foods{};
    std::array<support::WordId, batch> found{};
    const char* at = pairs.foods.data() + pairs.pieceStarts[which];
    const std::size_t end = std::min(pairs.eaters.size(), (which + 1) * Pairs::piece);
    for (std::size_t first = which * Pairs::piece; first < end; first += batch) {
        const std::size_t count = std::min(batch, end - first);
        for (std::size_t i = 0; i < count; ++i) {
            foods[i] = nextFood(at);
        }
        animals.find(std::span(foods).first(count), found);
        for (std::size_t i = 0; i < count; ++i) {
            if (found[i] != support::WordIds::absent) {
                eats[(first + i) / 64] |= std::uint64_t{1} << ((first + i) % 64);
            }
        }
    }
}

// The animals whose food is an animal. A food not found is no animal, and
// never enters the table. The lookups only read the table, so the pieces
// are shared out among threads, up to one a piece.
support::IdSet eatersOfAnimals(const support::WordIds& animals, const Pairs& pairs)
{
    constexpr std::size_t mostHelpers = 7;
    const std::size_t pieces = pairs.pieceStarts.size();
    const unsigned helpers = support::helpersHere(pieces > 0 ? pieces - 1 : 0, mostHelpers);
    std::vector<std::uint64_t> eats((pairs.eaters.size() + 63) / 64);
    support::onThreads(helpers, [&](unsigned me) {
        for (std::size_t which = me; which < pieces; which += std::size_t{helpers} + 1) {
            findFoods(animals, pairs, which, eats);
        }
    });
    support::IdSet out;
    for (std::size_t word = 0; word < eats.size(); ++word) {
        for (std::uint64_t rest = eats[word]; rest != 0; rest &= rest - 1) {
            out.insert(pairs.eaters[word * 64 + static_cast<std::size_t>(std::countr_zero(rest))]);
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
