// lesson-grid on arbitrary bytes: every run keeps the contract of
// fuzz/contract.hpp. Inputs whose header asks for a large grid are passed
// over: under the sanitizers a grid of millions of cells takes seconds to
// write, which would leave time for a few thousand runs in all, and a small
// grid is read, marked and written by the same code. The case files hold the
// grids at the size limit.

#include "lesson-grid/lesson-grid.cpp" // NOLINT(bugprone-suspicious-include): the target runs the program itself

#include "fuzz/contract.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::int64_t largestGridRun = std::int64_t{1} << 16;

// True when the header is five integers whose n and m give a grid of more
// cells than a fuzzing run should write (negative ones are refused at once).
bool asksForLargeGrid(std::string_view bytes)
{
    support::Input input(bytes);
    try {
        input.integer("o");
        const int n = input.integer("n");
        const int m = input.integer("m");
        input.integer("t");
        input.integer("h");
        return n >= 0 && m >= 0 && (std::int64_t{n} + 1) * (std::int64_t{m} + 1) > largestGridRun;
    } catch (const support::BadInput&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::asText({data, size});
    if (asksForLargeGrid(bytes)) {
        return -1; // not kept in the corpus
    }
    fuzz::checkedRun(run, bytes);
    return 0;
}
