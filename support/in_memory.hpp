// A program run in-process on bytes in memory, as the unit tests and fuzz
// targets run it: what it wrote, or the message it refused the input with.
#pragma once

#include "failure.hpp"
#include "input.hpp"
#include "output.hpp"
#include "run.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace support {

struct Outcome {
    std::string output;                 // everything written, on success
    std::optional<std::string> refusal; // the message, when the input was refused
    bool wroteBeforeRefusing = false;   // a fault: bad input must leave output empty
};

inline Outcome runInMemory(Program program, std::string_view bytes)
{
    Outcome outcome;
    Output output(outcome.output);
    Input input(bytes);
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

} // namespace support
