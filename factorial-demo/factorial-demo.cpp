// factorial-demo: reads nothing and writes the results of two recursive
// functions: the factorial of 13 and the value of the digit string "7839".
//
// Output: 6227020800, a line break, and 7839 with no line break after it.

#include "support/run.hpp"

#include <cstdint>
#include <string>

// `n` factorial, for `n` from 0 to 20 (21! no longer fits 64 bits). One call
// per unit of `n`, down to 0.
std::int64_t factorial(std::int64_t n)
{
    if (n == 0) {
        return 1;
    }
    return n * factorial(n - 1);
}

// `n` read as a decimal numeral, one call per character: the value of all but
// the last character, times 10, plus the last character's digit value, its
// code minus 48. Nothing is rejected: '-' counts -3 and 'a' counts 49. The
// code is taken as a signed 8-bit value on purpose, so that a byte of 128 or
// more counts as its value minus 256 whether plain char is signed or not.
int stringToInt(std::string n)
{
    if (n.empty()) {
        return 0;
    }
    const int digit = static_cast<signed char>(n.back()) - 48;
    // The digit is formed first, so that a numeral as large as 2147483647
    // never passes through a sum beyond it.
    return stringToInt(n.substr(0, n.size() - 1)) * 10 + digit;
}

namespace {

constexpr support::About about = {
    .name = "factorial-demo",
    .summary = "The factorial of 13 and the digit string 7839 read as a number, both by recursion.",
    .reads = "",
    .writes = "the factorial of 13, a line break, and the value of the digit string 7839, with no "
              "line break after it.",
    .example = "",
    .exampleOutput = "6227020800\n7839",
};

// The demonstration reads nothing: its calls and their arguments are fixed.
void run(support::Input& /*input*/, support::Output& output)
{
    output << factorial(13) << '\n';
    output << stringToInt("7839");
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
