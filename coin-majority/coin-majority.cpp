// coin-majority: reads the values of n coins and writes how many must be
// taken, largest first, before the coins taken are worth strictly more than
// half of all the coins together (the half truncated toward zero).
//
// Input:  n, then n coin values (any whitespace).
// Output: the number of coins taken, with no line break.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Ends the run as every bad input does: one line on standard error, nothing
// on standard output, exit status 1.
[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "coin-majority: " << message << '\n';
    std::exit(EXIT_FAILURE);
}

// Reads the integer that is due next, or fails naming it. `what` says which
// value was due; a nonzero `item` is appended to it ("coin 3"), so that
// reading a million coins builds no message text until one fails.
int readInteger(std::string_view what, int item = 0)
{
    int value = 0;
    if (std::cin >> value) {
        return value;
    }
    std::string name(what);
    if (item != 0) {
        name += ' ' + std::to_string(item);
    }
    if (value != 0) {
        fail(name + " is outside the signed 32-bit range");
    }
    if (std::cin.eof()) {
        fail("input ended before " + name);
    }
    fail(name + " is not an integer");
}

} // namespace

int main()
{
    std::ios::sync_with_stdio(false);

    // 64-bit, so that the total and the running value are the true ones
    // however many large coins there are.
    std::int64_t sum = 0;
    const int n = readInteger("the coin count n");
    if (n < 1) {
        fail("the coin count n must be 1 or more, not " + std::to_string(n));
    }

    std::vector<int> coins;
    for (int i = 1; i <= n; ++i) {
        coins.push_back(readInteger("coin", i));
        sum += coins.back();
    }

    // Largest first.
    std::sort(coins.begin(), coins.end());
    std::reverse(coins.begin(), coins.end());

    // C++ division truncates toward zero: a total of -1 has the half 0, so a
    // positive largest coin is still taken. A total of -2 or less has a
    // negative half, and no coin is taken at all.
    const std::int64_t half = sum / 2;
    std::int64_t ammount = 0;
    std::size_t out = 0;
    while (ammount <= half) {
        // Only a total of 0 or -1 with no coin above 0 gets here: every
        // coin is taken and their value never gets above the half.
        if (out == coins.size()) {
            fail("no run of the largest coins is worth more than half of their total, " +
                 std::to_string(sum));
        }
        ammount += coins[out];
        ++out;
    }

    std::cout << out;
    return 0;
}
