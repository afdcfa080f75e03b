// oldest-salary: reads the age and salary of n workers and writes the salary
// of the oldest one; among workers of the same greatest age, the one read
// first wins.
//
// Input:  n, then n pairs of age salary (any whitespace).
// Output: the chosen worker's salary, with no line break after it.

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
    std::cerr << "oldest-salary: " << message << '\n';
    std::exit(EXIT_FAILURE);
}

// Reads the integer that is due next, or fails naming it. `what` says which
// value was due; a nonzero `item` is appended to it ("the age of worker 3"),
// so that reading a million workers builds no message text until one fails.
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

struct dolgozo {
    int age;
    int salary;
};

int main()
{
    std::ios::sync_with_stdio(false);

    const int n = readInteger("the worker count n");
    if (n < 1) {
        fail("the worker count n must be 1 or more, not " + std::to_string(n));
    }

    // v grows as the workers arrive, so a count that the input does not
    // live up to costs no memory. The choice is made while reading: only a
    // strictly greater age moves it, so the first of the oldest stays.
    std::vector<dolgozo> v;
    int max = 0;
    std::size_t index = 0;
    for (int i = 0; i < n; ++i) {
        const int age = readInteger("the age of worker", i + 1);
        const int salary = readInteger("the salary of worker", i + 1);
        v.push_back({age, salary});
        if (max < age) {
            max = age;
            index = v.size() - 1;
        }
    }

    // max only ever rises above 0, so if it is still 0 no worker was chosen.
    if (max == 0) {
        fail("no worker is older than 0");
    }

    std::cout << v[index].salary;
    return 0;
}
