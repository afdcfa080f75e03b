// A program run in-process on bytes in memory, as the unit tests and fuzz
// targets run it: what it wrote, or the message it refused the input with.
#pragma once

#include "support/failure.hpp"
#include "support/input.hpp"
#include "support/output.hpp"
#include "support/run.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace support {

struct Outcome {
    std::string output;                 // everything written, on success
    std::optional<std::string> refusal; // the message, when the input was refused
    bool wroteBeforeRefusing = false;   // a fault: bad input must leave output empty
};

// `program` run on a reader that the caller made, such as one over a
// descriptor read in small chunks, writing to memory.
inline Outcome runInMemory(Program program, Input& input)
{
    Outcome outcome;
    Output output(outcome.output);
    try {
        program(input, output);
        output.flush();
    } catch (const BadInput& problem) {
        outcome.refusal = problem.what();
        outcome.wroteBeforeRefusing = !output.empty();
        outcome.output.clear();
    }
    return outcome;
}

inline Outcome runInMemory(Program program, std::string_view bytes)
{
    Input input(bytes);
    return runInMemory(program, input);
}

} // namespace support
