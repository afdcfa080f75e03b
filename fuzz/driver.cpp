// The driver of the fuzz targets. Each target includes its program's source,
// main and all, and is linked with this file: the program's main hands over
// to the runner, which hands over to libFuzzer here instead of running the
// program once. libFuzzer reads its own options from the command line.

#include "fuzz/contract.hpp"
#include "support/run.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv,
                                   int (*callback)(const std::uint8_t* data, std::size_t size));

int support::driveInstead(int argc, char** argv, const About& /*about*/, Program /*program*/)
{
    return LLVMFuzzerRunDriver(&argc, &argv, LLVMFuzzerTestOneInput);
}
