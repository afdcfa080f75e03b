// coin-majority, the plain form: the exercise's steps on the standard
// containers, in a file that compiles alone.
// It reads n coin values and writes how many must be taken, largest first,
// before the coins taken are worth strictly more than half of all of them
// (the half truncated toward zero).
//
// It sorts the coins, about n log n steps. coin-majority/coin-majority.cpp
// counts the coins of each value instead and takes them value by value.
// This form trusts its input: n of 1 or more, then n integers among which
// a run of the largest is worth more than half of their total.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <vector>

int main()
{
    // 64-bit, so that the total and the running value are the true ones
    // however many large coins there are.
    std::int64_t sum = 0;
    int n = 0;
    std::cin >> n;

    std::vector<int> coins(static_cast<std::size_t>(std::max(n, 0)));
    for (int& coin : coins) {
        std::cin >> coin;
        sum += coin;
    }

    // Largest first: ascending order, then the whole array reversed.
    std::sort(coins.begin(), coins.end());
    std::reverse(coins.begin(), coins.end());

    // Division truncates toward zero, so a total of -1 has the half 0 and a
    // total of -2 or less a negative half, which takes no coin at all. The
    // test of `out` only keeps the loop inside the array, where valid input
    // always stops it.
    const std::int64_t half = sum / 2;
    std::int64_t ammount = 0;
    std::size_t out = 0;
    while (out < coins.size() && ammount <= half) {
        ammount += coins[out];
        ++out;
    }

    std::cout << out;
}
