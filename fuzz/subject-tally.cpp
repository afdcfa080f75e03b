// subject-tally on arbitrary bytes: every run keeps the contract of fuzz/contract.hpp.

#include "subject-tally/subject-tally.cpp" // NOLINT(bugprone-suspicious-include): the target runs the program itself

#include "fuzz/contract.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::checkedRun(run, fuzz::asText({data, size}));
    return 0;
}
