// The runner: what every program's main hands its work to. It answers
// --help and --version, refuses any other argument, runs the program on
// standard input and output, and turns every failure into one line on
// standard error with the exit status that tells what went wrong.
#pragma once

#include "support/failure.hpp"
#include "support/input.hpp"
#include "support/output.hpp"
#include "support/version.hpp"

#include <cerrno>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include <unistd.h>

namespace support {

// What a program tells its users about itself, for --help (and so for its
// manual page).
struct About {
    std::string_view name;          // the program's name, which starts every message
    std::string_view summary;       // one line: what it does
    std::string_view reads;         // what it reads; empty for a program that reads nothing
    std::string_view writes;        // what it writes
    std::string_view example;       // an input, or empty for a program that reads nothing
    std::string_view exampleOutput; // exactly what that input gives
};

// A program: reads what it needs from `input`, writes its answer to `output`.
using Program = void (*)(Input& input, Output& output);

// The exit statuses.
constexpr int success = 0;
constexpr int failure = 1;    // bad input, or a failed read or write
constexpr int usageError = 2; // an argument the program does not take

// The unit-test and fuzzing builds link in a driver of their own, which then
// takes over from the program's main; in a program's own build there is none
// and this address is null.
[[gnu::weak]] int driveInstead(int argc, char** argv, const About& about, Program program);

// `paragraph` broken into lines of at most 78 columns at its spaces, each
// line after the first indented by `indent` spaces.
inline std::string wrapped(std::string_view paragraph, std::size_t indent)
{
    constexpr std::size_t width = 78;
    std::string text;
    std::size_t column = 0;
    while (!paragraph.empty()) {
        const std::size_t space = paragraph.find(' ');
        const std::string_view word = paragraph.substr(0, space);
        paragraph =
            space == std::string_view::npos ? std::string_view{} : paragraph.substr(space + 1);
        if (column > indent && column + 1 + word.size() > width) {
            text += '\n';
            text.append(indent, ' ');
            column = indent;
        } else if (!text.empty()) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
    }
    return text;
}

// The --help text: what the program reads and writes, an example, the
// options and the exit statuses. Its layout is the one help2man reads into
// a manual page: unindented paragraphs, the headings "Options:" and
// "Examples:", and the example command after an indented "$ ".
inline std::string helpText(const About& about)
{
    const bool readsInput = !about.reads.empty();
    std::string text = "Usage: ";
    text += about.name;
    text += readsInput ? " [OPTION] < INPUT\n" : " [OPTION]\n";
    text += about.summary;
    text += "\n\n";
    if (readsInput) {
        text += wrapped("Reads from standard input: " + std::string(about.reads), 0);
        text += "\n\n";
    } else {
        text += "Reads nothing.\n\n";
    }
    text += wrapped("Writes to standard output: " + std::string(about.writes), 0);
    text += "\n\nOptions:\n"
            "  --help     show this help and exit\n"
            "  --version  show the version and exit\n"
            "\nExamples:\n  $ ";
    if (readsInput) {
        text += "printf '";
        text += about.example;
        text += "' | ";
    }
    text += about.name;
    text += "\n";
    // The output exactly, each line indented; an output that does not end
    // with a line break is shown ending as it does.
    std::string_view rest = about.exampleOutput;
    while (!rest.empty()) {
        const std::size_t lineEnd = rest.find('\n');
        text += "  ";
        text += rest.substr(0, lineEnd);
        text += "\n";
        rest = lineEnd == std::string_view::npos ? std::string_view{} : rest.substr(lineEnd + 1);
    }
    text += "\nExit status:\n"
            "  0  success\n"
            "  1  bad input (one line on standard error, nothing on standard output),\n"
            "     or standard input could not be read or standard output written\n"
            "  2  an argument the program does not take\n";
    return text;
}

// One line "<program>: <message>" on standard error. If even that cannot be
// written, the exit status still tells.
inline void report(std::string_view name, std::string_view message)
{
    std::string line(name);
    line += ": ";
    line += message;
    line += '\n';
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t put = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (put > 0) {
            rest.remove_prefix(static_cast<std::size_t>(put));
        } else if (put == 0 || errno != EINTR) {
            return;
        }
    }
}

// Writes `text` to standard output, for --help and --version.
inline int writeAll(std::string_view name, std::string_view text)
{
    try {
        Output output(STDOUT_FILENO);
        output << text;
        output.flush();
        return success;
    } catch (const InputOutputFailure& problem) {
        report(name, problem.what());
        return failure;
    }
}

// What a program's main returns: `program` run once on standard input and
// output, or the answer to --help or --version.
inline int runProgram(int argc, char** argv, const About& about, Program program)
{
    if (driveInstead != nullptr) {
        return driveInstead(argc, argv, about, program);
    }
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        return writeAll(about.name, helpText(about));
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        return writeAll(about.name, std::string(about.name) + " " + std::string(version) + "\n");
    }
    if (argc > 1) {
        // The first argument that is not a lone --help or --version.
        const bool firstIsOption =
            std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "--version";
        const std::string_view unexpected = argv[firstIsOption ? 2 : 1];
        report(about.name, "unexpected argument " + quoted(unexpected) + " (try --help)");
        return usageError;
    }

    // Whatever the program had put in the block is dropped on a failure, so
    // that bad input leaves standard output empty.
    Output output(STDOUT_FILENO);
    try {
        Input input(STDIN_FILENO);
        program(input, output);
        output.flush();
        input.leaveUnread();
        return success;
    } catch (const BadInput& problem) {
        report(about.name, problem.what());
    } catch (const InputOutputFailure& problem) {
        report(about.name, problem.what());
    } catch (const std::bad_alloc&) {
        report(about.name, "out of memory");
    } catch (const std::length_error&) {
        report(about.name, "out of memory"); // a container asked to outgrow its largest size
    } catch (const std::exception& problem) {
        // A fault of the program's own, which the fuzz targets exist to find;
        // should one remain, it still ends with one line and status 1.
        report(about.name, std::string("internal error: ") + problem.what());
    }
    return failure;
}

} // namespace support
