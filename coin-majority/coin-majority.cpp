// coin-majority: reads the values of n coins and writes how many must be
// taken, largest first, before the coins taken are worth strictly more than
// half of all the coins together (the half truncated toward zero).
//
// Input:  n, then n coin values (any whitespace).
// Output: the number of coins taken, with no line break.
//
// Plain form: plain/coin-majority.cpp, the exercise's steps on the standard
// containers: the coins sorted, reversed and taken one at a time.

#include "support/integer_counts.hpp"
#include "support/integer_list.hpp"
#include "support/run.hpp"

#include <cstdint>
#include <string>
#include <utility>

namespace {

constexpr support::About about = {
    .name = "coin-majority",
    .summary = "How many of the largest coins are worth more than half of all the coins.",
    .reads = "n, then n coin values (integers).",
    .writes = "the number of coins taken, largest first, before they are worth strictly more "
              "than half of the total (the half truncated toward zero, so a total of -2 or less "
              "needs none: 0), with no line break.",
    .example = "3  1 2 3",
    .exampleOutput = "2",
};

void run(support::Input& input, support::Output& output)
{
    // 64-bit, so that the total and the running value are the true ones
    // however many large coins there are.
    std::int64_t sum = 0;
    const int n = input.count("the coin count n", 1);

    // The coins are taken largest first, whatever order they came in, so
    // how many there are of each value is all that is kept.
    support::IntegerCounts coins(support::integerListFor(input, n));
    for (std::int64_t i = 1; i <= n; ++i) {
        const int coin = input.integer("coin", i);
        coins.add(coin);
        sum += coin;
    }

    // C++ division truncates toward zero: a total of -1 has the half 0, so a
    // positive largest coin is still taken. A total of -2 or less has a
    // negative half, and no coin is taken at all.
    const std::int64_t half = sum / 2;
    std::int64_t ammount = 0;
    std::int64_t out = 0;
    // The values from the largest down. Of each, the coins are taken one by
    // one while the amount is at most the half: all of them where they
    // leave it there (always, at a value of 0 or less), or else the first
    // few that lift it above.
    std::move(coins).fromLargest([&](std::int64_t value, std::int64_t copies) {
        if (ammount > half) {
            return false;
        }
        if (value <= 0 || ammount + copies * value <= half) {
            ammount += copies * value;
            out += copies;
            return true;
        }
        const std::int64_t taken = (half - ammount) / value + 1;
        ammount += taken * value;
        out += taken;
        return false;
    });
    // Only a total of 0 or -1 with no coin above 0 gets here: every coin is
    // taken and their value never gets above the half.
    if (ammount <= half) {
        support::refuse("no run of the largest coins is worth more than half of their total, " +
                        std::to_string(sum));
    }

    output << out;
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
