// lesson-grid on arbitrary bytes: every run keeps the contract of
// fuzz/contract.hpp. Inputs whose header asks for a large grid are passed
// over (see fuzz::lessonHeader): a grid of millions of cells takes seconds to
// write under the sanitizers, and a small grid is read, marked and written by
// the same code. The case files hold the grids at the size limit.

#include "lesson-grid/lesson-grid.cpp" // NOLINT(bugprone-suspicious-include): the target runs the program itself

#include "fuzz/contract.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::int64_t largestGridRun = std::int64_t{1} << 16;

// True when the header gives a grid of more cells than a fuzzing run should
// write (negative n or m are refused at once, so they run).
bool asksForLargeGrid(std::string_view bytes)
{
    const auto header = fuzz::lessonHeader(bytes);
    if (!header) {
        return false;
    }
    const int n = (*header)[1];
    const int m = (*header)[2];
    return n >= 0 && m >= 0 && (std::int64_t{n} + 1) * (std::int64_t{m} + 1) > largestGridRun;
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
