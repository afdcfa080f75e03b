// power-demo: reads nothing and writes three integer powers, each found by
// recursion on the exponent.
//
// Output: "4096 15625 1", with no line break.

#include "support/run.hpp"

// `n` to the power `k`, for `k` of 0 or more and a result that fits a signed
// 32-bit integer. One call and one multiplication per unit of `k`; the
// exponent 0 gives 1 for every base, 0 included.
int hatvany(int n, int k)
{
    if (k == 0) {
        return 1;
    }
    return hatvany(n, k - 1) * n;
}

namespace {

constexpr support::About about = {
    .name = "power-demo",
    .summary = "Three integer powers, each found by recursion on the exponent.",
    .reads = "",
    .writes = "2 to the 12th, 5 to the 6th and 1 to the 3rd on one line with spaces between "
              "them, with no line break.",
    .example = "",
    .exampleOutput = "4096 15625 1",
};

// The demonstration reads nothing: its calls and their arguments are fixed.
void run(support::Input& /*input*/, support::Output& output)
{
    output << hatvany(2, 12) << ' ' << hatvany(5, 6) << ' ' << hatvany(1, 3);
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
