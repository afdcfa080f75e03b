// subject-tally on arbitrary bytes: every run keeps the contract of
// fuzz/contract.hpp. The program makes its n counters before any record
// arrives, so a fuzzed n of millions makes one run cost what thousands of
// others do; headers whose n asks for more counters than a run should make
// are passed over (see fuzz::lessonHeader), while an n past the program's
// limit, which it refuses at once, still runs. The case files hold the
// counts at the limit.

#include "subject-tally/subject-tally.cpp" // NOLINT(bugprone-suspicious-include): the target runs the program itself

#include "fuzz/contract.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr int mostSubjectsRun = 1 << 12;

bool asksForManyCounters(std::string_view bytes)
{
    const auto header = fuzz::lessonHeader(bytes);
    if (!header) {
        return false;
    }
    const int n = (*header)[1];
    return n > mostSubjectsRun && n <= maxSubjects;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::asText({data, size});
    if (asksForManyCounters(bytes)) {
        return -1; // not kept in the corpus
    }
    fuzz::checkedRun(run, bytes);
    return 0;
}
