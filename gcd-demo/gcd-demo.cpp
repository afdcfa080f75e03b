// gcd-demo: reads nothing and writes the greatest common divisors of four
// fixed pairs, each found by listing the divisors of both numbers and taking
// the largest value that the two lists share.
//
// Output: two empty lines, "2 4 1", an empty line, and 1 with no line break
//         after it.

#include "support/run.hpp"

#include <vector>

namespace {

// Every divisor of `n` in ascending order, from 1 up to `n` itself; none when
// `n` is 0 or negative. `n` lies below the largest signed 32-bit value, since
// the count steps one past it.
std::vector<int> divisorsOf(int n)
{
    std::vector<int> divisors;
    for (int i = 1; i <= n; ++i) {
        if (n % i == 0) {
            divisors.push_back(i);
        }
    }
    return divisors;
}

} // namespace

// The greatest common divisor of `n` and `k` when both are at least 1, and 1
// when either is 0 or negative (its divisor list is empty, so nothing is
// shared and `out` keeps its start).
int lnko(int n, int k)
{
    const std::vector<int> osztok1 = divisorsOf(n);
    const std::vector<int> osztok2 = divisorsOf(k);

    // Every pair is compared and nothing ends the search early: this is the
    // plain search over both lists, not a shortcut through their order.
    int out = 1;
    for (const int first : osztok1) {
        for (const int second : osztok2) {
            if (first == second && out < first) {
                out = first;
            }
        }
    }
    return out;
}

namespace {

constexpr support::About about = {
    .name = "gcd-demo",
    .summary = "Greatest common divisors of four fixed pairs, found from lists of divisors.",
    .reads = "",
    .writes = "two empty lines, the greatest common divisors of 38 and 14, 16 and 12, and 432 and "
              "527 on one line with spaces between them, an empty line, and that of 284 and 1283, "
              "with no line break after it.",
    .example = "",
    .exampleOutput = "\n\n2 4 1\n\n1",
};

// The demonstration reads nothing: its calls and their arguments are fixed.
void run(support::Input& /*input*/, support::Output& output)
{
    output << "\n\n";
    output << lnko(38, 14) << ' ' << lnko(16, 12) << ' ' << lnko(432, 527);
    output << "\n\n";
    output << lnko(284, 1283);
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
