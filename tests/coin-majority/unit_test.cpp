// coin-majority against the plain form on random lists: sorted, then taken
// from the largest one coin at a time. The lists are narrow (the coins
// counted by value) and wide (listed and sorted), with repeats, negative
// coins and totals near 0, where the half and the refusal decide.

#include "coin-majority.cpp" // NOLINT(bugprone-suspicious-include): the tests run the program's own code

#include "support/in_memory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The plain form: the coins largest first, taken one at a time while the
// amount is at most half the total; empty where no run of them gets above.
std::string plainAnswer(std::vector<int> coins)
{
    std::sort(coins.begin(), coins.end(), std::greater<>());
    std::int64_t sum = 0;
    for (const int coin : coins) {
        sum += coin;
    }
    const std::int64_t half = sum / 2;
    std::int64_t ammount = 0;
    std::size_t out = 0;
    while (ammount <= half) {
        if (out == coins.size()) {
            return {};
        }
        ammount += coins[out];
        ++out;
    }
    return std::to_string(out);
}

std::string inputOf(const std::vector<int>& coins)
{
    std::string text = std::to_string(coins.size()) + "\n";
    for (const int coin : coins) {
        text += std::to_string(coin) + " ";
    }
    return text;
}

TEST(CoinMajority, TakesAsManyCoinsAsThePlainForm)
{
    std::mt19937 random(20261225);
    struct Spread {
        int lowest;
        int highest;
    };
    // Values of one sign and of both; within a few values, within the
    // counting window, and far wider; the extremes of 32 bits.
    const std::vector<Spread> spreads = {
        {1, 3},         {-2, 2},
        {0, 1},         {-1, 0},
        {1, 30'000},    {-300, 300},
        {1, 1'000'000}, {-1'000'000, 1'000'000},
        {-2, 1 << 30},  {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()},
    };
    for (const Spread& spread : spreads) {
        std::uniform_int_distribution<int> pick(spread.lowest, spread.highest);
        for (int list = 0; list < 200; ++list) {
            const int size =
                std::uniform_int_distribution<int>(1, list % 20 == 0 ? 3000 : 12)(random);
            std::vector<int> coins;
            for (int i = 0; i < size; ++i) {
                coins.push_back(pick(random));
            }
            const support::Outcome outcome = support::runInMemory(run, inputOf(coins));
            const std::string expected = plainAnswer(coins);
            ASSERT_EQ(outcome.output, expected)
                << "spread " << spread.lowest << ".." << spread.highest << ": " << inputOf(coins);
            ASSERT_EQ(outcome.refusal.has_value(), expected.empty()) << inputOf(coins);
        }
    }
}

} // namespace
