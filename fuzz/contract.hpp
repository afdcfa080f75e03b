// What every fuzz target checks, whatever the program. On any bytes a run
// returns normally or refuses them with one short line, having written
// nothing; the same bytes read from a descriptor in small chunks end the same
// way, so no program keeps a word past the reader's next call and no token is
// split where a chunk ends; and input appended after an accepted one is left
// unread. Anything else aborts, which libFuzzer records as a finding, and the
// sanitizers catch the rest.
#pragma once

#include "support/failure.hpp"
#include "support/in_memory.hpp"
#include "support/input.hpp"
#include "support/run.hpp"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

// Each target defines this: one run on the bytes libFuzzer made.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// What a program may do that the others may not.
struct Traits {
    // reverse-check writes nothing at all when its words differ in length.
    bool mayWriteNothing = false;
    // reverse-check and letter-suffix take a missing word as empty, so bytes
    // appended to an input that lacks one are read as that word.
    bool readsMissingWords = false;
};

// A message longer than this holds more than a few quoted tokens (each cut
// at 40 bytes): some part of the input went into it uncut.
constexpr std::size_t longestMessage = 300;

// Above this much output a run is not repeated in chunks or with surplus.
constexpr std::size_t largestRepeatedOutput = std::size_t{1} << 20;

// Bytes that go after an accepted input: a count, a malformed integer, one
// out of range and a byte that is not UTF-8. They start a line of their own,
// so that they cannot run into the last token, and the line before them ends
// in CR LF, the one line end that leaves a last line read to the end of input
// as it was: the CR LF is dropped, and a CR already there is kept as before.
constexpr std::string_view surplus = "\r\n7 -1 x 0x10 2147483648 \xff\n";

// Says what went wrong and aborts: libFuzzer saves the input that did it.
[[noreturn]] inline void fault(std::string_view what, std::string_view detail = {})
{
    std::cerr << "fuzz: " << what;
    if (!detail.empty()) {
        std::cerr << ": " << support::quoted(detail, 200);
    }
    std::cerr << '\n';
    std::abort();
}

inline std::string_view asText(std::span<const std::uint8_t> data)
{
    // The bytes are the same either way; libFuzzer hands them over unsigned.
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// The first N integers of `bytes`, or nothing when they are not there.
template <std::size_t N>
std::optional<std::array<int, N>> leadingIntegers(std::string_view bytes)
{
    support::Input input(bytes);
    std::array<int, N> values{};
    try {
        for (int& value : values) {
            value = input.integer("integer");
        }
    } catch (const support::BadInput&) {
        return std::nullopt;
    }
    return values;
}

// The header o n m t h that lesson-grid and subject-tally both begin with,
// or nothing when it is not there. Their targets pass over headers that ask
// for large arrays, which the case files cover at the limits: under the
// sanitizers a run that makes and walks millions of cells costs a thousand
// small ones.
inline std::optional<std::array<int, 5>> lessonHeader(std::string_view bytes)
{
    return leadingIntegers<5>(bytes);
}

// Aborts unless the outcome is one that any run may end with.
inline void checkContract(const support::Outcome& outcome, const Traits& traits)
{
    if (!outcome.refusal) {
        if (outcome.output.empty() && !traits.mayWriteNothing) {
            fault("an accepted input gave no output");
        }
        return;
    }
    const std::string& message = *outcome.refusal;
    if (outcome.wroteBeforeRefusing) {
        fault("output was written before the input was refused", message);
    }
    if (message.empty()) {
        fault("an input was refused with an empty message");
    }
    if (message.size() > longestMessage) {
        fault("a refusal's message is too long to be one readable line", message);
    }
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20U || byte == 0x7FU) {
            fault("a refusal's message holds a control byte", message);
        }
    }
}

// The memory file that runInChunks reads from, made once for the process:
// making and closing one for every run costs more system time than
// reading it, since the system sets up and tears down a whole file each time.
inline int inputFile()
{
    static const int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd < 0) {
        fault("cannot make a memory file", std::strerror(errno));
    }
    // Nor is its time of access kept, which every read would update.
    static const int noAccessTimes = ::fcntl(fd, F_SETFL, O_NOATIME);
    if (noAccessTimes != 0) {
        fault("cannot stop the memory file's access times", std::strerror(errno));
    }
    return fd;
}

// The program run on `bytes` read from a descriptor in chunks of
// `chunkSize`, as it reads a pipe, instead of from memory at once. The
// file holds exactly `bytes`, from its start, whatever an earlier run left.
inline support::Outcome runInChunks(support::Program program, std::string_view bytes,
                                    std::size_t chunkSize)
{
    const int fd = inputFile();
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t put =
            ::pwrite(fd, rest.data(), rest.size(), std::ssize(bytes) - std::ssize(rest));
        if (put <= 0) {
            fault("cannot write the memory file", std::strerror(errno));
        }
        rest.remove_prefix(static_cast<std::size_t>(put));
    }
    // Cut what a longer input before left after these bytes.
    if (::ftruncate(fd, std::ssize(bytes)) != 0) {
        fault("cannot cut the memory file", std::strerror(errno));
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        fault("cannot rewind the memory file", std::strerror(errno));
    }
    support::Input input(fd, chunkSize);
    return support::runInMemory(program, input);
}

// Runs `program` on `bytes` and checks all that holds for every program;
// gives the outcome for a target's own checks.
inline support::Outcome checkedRun(support::Program program, std::string_view bytes,
                                   const Traits& traits = {})
{
    support::Outcome outcome = support::runInMemory(program, bytes);
    checkContract(outcome, traits);
    // The repeats check how the input is read. A run that wrote megabytes
    // (lesson-grid's largest grids) would take most of the time writing them
    // again, and a small input reads the same way.
    if (outcome.output.size() > largestRepeatedOutput) {
        return outcome;
    }

    // Small chunks that vary with the input's length, so that chunk ends
    // fall inside tokens and line ends of every kind, in few reads.
    const std::size_t chunkSize = 1 + bytes.size() % 7 + bytes.size() / 64;
    const support::Outcome chunked = runInChunks(program, bytes, chunkSize);
    if (chunked.output != outcome.output || chunked.refusal != outcome.refusal) {
        fault("read in chunks of " + std::to_string(chunkSize) +
                  " bytes, the input ends another way",
              (chunked.refusal ? "refused: " + *chunked.refusal : "wrote: " + chunked.output));
    }

    if (!outcome.refusal && !traits.readsMissingWords) {
        std::string withSurplus;
        withSurplus.reserve(bytes.size() + surplus.size());
        withSurplus.append(bytes).append(surplus);
        const support::Outcome longer = support::runInMemory(program, withSurplus);
        if (longer.refusal || longer.output != outcome.output) {
            fault("input after an accepted input was read",
                  longer.refusal ? "refused: " + *longer.refusal : "wrote: " + longer.output);
        }
    }
    return outcome;
}

} // namespace fuzz
