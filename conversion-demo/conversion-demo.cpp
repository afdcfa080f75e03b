// conversion-demo: reads nothing and writes three fixed results of its own
// functions: the largest value of a short list, a string of base-2 digits
// read as a number, and a number written as a string of base-5 digits.
//
// Output: 6, 365 and 243, each on its own line.

#include "support/run.hpp"

#include <cstddef>
#include <string>
#include <vector>

// The largest value in `a`, which holds at least one element. The running
// maximum starts from the first element, not from 0, so that a list of
// negative numbers gives its least negative one.
int returnVecMax(std::vector<int> a)
{
    int out = a[0];
    for (std::size_t i = 1; i < a.size(); ++i) {
        if (out < a[i]) {
            out = a[i];
        }
    }
    return out;
}

// `a`, at most 31 characters, read as a base-2 numeral in which only the
// digit 1 counts as a one. Every other character adds nothing but still
// takes up a position, so the weights of those before it double all the same.
int convert(std::string a)
{
    int out = 0;
    int counter = 1; // the weight of position i: 1 for the last, doubling leftwards
    // i counts down from the last position to 0, stepping down on entry to
    // the body, since an unsigned index cannot go below 0 to end the loop.
    for (std::size_t i = a.size(); i > 0;) {
        --i;
        if (a[i] == '1') {
            out += counter;
        }
        // Doubling once more after position 0 would need 2^31 for a string of
        // 31 characters, one past the top of the range, and nothing uses it.
        if (i > 0) {
            counter *= 2;
        }
    }
    return out;
}

// The digits of `n` in base `base` (at least 2), most significant first; the
// empty string when `n` is 0 or negative. The digit for a remainder r is the
// character 48 + r, kept to 8 bits, so bases above 10 go on past 9 into the
// characters that follow it (10 is ':', 11 is ';') rather than into letters.
std::string convertToBase(int n, int base)
{
    std::string out;
    while (n > 0) {
        // Reduced to 8 bits before 48 is added, so that a huge remainder in a
        // huge base cannot overflow on its way to the same character.
        const char a = static_cast<char>('0' + n % base % 256);
        out.insert(out.begin(), a); // each new digit goes in front
        n /= base;
    }
    return out;
}

namespace {

constexpr support::About about = {
    .name = "conversion-demo",
    .summary = "Three fixed results: the largest of a list, base-2 digits read as a number, and a "
               "number in base 5.",
    .reads = "",
    .writes = "three lines: the largest value of the list 2 6 -7 1 0 1 4, the digits 101101101 "
              "read as a base-2 number, and 73 written in base 5.",
    .example = "",
    .exampleOutput = "6\n365\n243\n",
};

// The demonstration reads nothing: its calls and their arguments are fixed.
void run(support::Input& /*input*/, support::Output& output)
{
    std::vector<int> test;
    for (const int value : {2, 6, -7, 1, 0, 1, 4}) {
        test.push_back(value);
    }

    output << returnVecMax(test) << '\n';
    output << convert("101101101") << '\n';
    output << convertToBase(73, 5) << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    return support::runProgram(argc, argv, about, run);
}
