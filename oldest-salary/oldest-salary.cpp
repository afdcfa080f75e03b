// oldest-salary: reads the age and salary of n workers and writes the salary
// of the oldest one; among workers of the same greatest age, the one read
// first wins.
//
// Input:  n, then n pairs of age salary (any whitespace).
// Output: the chosen worker's salary, with no line break after it.

#include "support/run.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

struct dolgozo {
    int age;
    int salary;
};

namespace {

constexpr support::About about = {
    .name = "oldest-salary",
    .summary = "The salary of the oldest worker, the first of them on a tie.",
    .reads = "n, then n pairs of integers: a worker's age, then the salary.",
    .writes = "the salary of the first worker of the greatest age (at least one worker is "
              "older than 0), with no line break.",
    .example = "3  30 100  45 200  45 300",
    .exampleOutput = "200",
};

void run(support::Input& input, support::Output& output)
{
    const int n = input.count("the worker count n", 1);

    // v grows as the workers arrive, so a count that the input does not
    // live up to costs no memory. The choice is made while reading: only a
    // strictly greater age moves it, so the first of the oldest stays.
    std::vector<dolgozo> v;
    int max = 0;
    std::size_t index = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        const int age = input.integer("the age of worker", i);
        const int salary = input.integer("the salary of worker", i);
        v.push_back({age, salary});
        if (max < age) {
            max = age;
            index = v.size() - 1;
        }
    }

    // max only ever rises above 0, so if it is still 0 no worker was chosen.
    if (max == 0) {
        support::refuse("no worker is older than 0");
    }
    output << v[index].salary;
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
