// exercise-check: checks a learner's own solution of one of the exercises.
// It runs the learner's command on every worked case of the exercise (the
// cases with an expected output; the refusals of bad input are this
// project's own contract, not the exercise's) and shows each difference;
// with --random it makes valid inputs at random, compares the command with
// this project's own program on each, and shows the first difference made
// as small as it can be.
//
//     exercise-check PROGRAM -- COMMAND [ARGUMENT]...
//
//     cases/<PROGRAM>/<case>.in ─> COMMAND ─> its output ┐
//     cases/<PROGRAM>/<case>.out ─────────────────────────┴─> the same bytes?
//
// The cases and the program to compare with are found beside the
// executable, so that the build and an installation work alike:
//
//     <folder>/exercise-check          build/bin/ or <prefix>/bin/
//     <folder>/<PROGRAM>               the reference (--reference)
//     <folder>/../share/exercises/cases/<PROGRAM>/   the cases (--cases);
//                                      the build copies them there too

#include "child.hpp"
#include "generate.hpp"
#include "report.hpp"

#include "support/failure.hpp"
#include "support/output.hpp"
#include "support/run.hpp"
#include "support/version.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// Control runs from main through parse, which turns the arguments into one Options that is not
// changed afterwards, to checkSolution, which picks checkCases or checkGenerated. Both paths run
// the command with check::runCommand, hand the outcome to judge for a Verdict, and have
// failureReport write out a failure. The case path goes through all its cases and counts the
// failures, while the generated path ends at the first failing input, after smallest has reduced
// it. Problems that prevent a check travel as exceptions, and main alone turns them into a line on
// standard error and an exit status.
constexpr std::string_view toolName = "exercise-check";

// A name here is at once what the user types, the folder of its cases and the file name of the
// default reference program, so all three must agree. The order is the one in which the help lists
// them.
constexpr std::array programs = {
    "lesson-grid",     "subject-tally", "shared-languages", "store-difference",
    "animal-eaters",   "recent-users",  "reverse-check",    "letter-suffix",
    "power-pairs",     "coin-majority", "oldest-salary",    "fraction-product",
    "conversion-demo", "gcd-demo",      "factorial-demo",   "power-demo"};

// An argument that exercise-check does not take: status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Filled by parse alone. With help or version set, program and command may still be empty;
// otherwise parse has made sure that the program is a known one and that the command has at least
// one word, which runCommand relies on when it takes the first word as the program to start.
struct Options {
    std::string program;
    std::vector<std::string> command;
    std::int64_t random = 0; // how many inputs to make; 0: the cases instead
    // Optional rather than 0 for "not given", since 0 is a seed that the user may ask for.
    std::optional<std::uint64_t> seed;
    // The defaults of size and timeout are also written out in the help text, as 6 and 3 seconds,
    // so a change here needs one there.
    std::int64_t size = 6;
    std::chrono::milliseconds timeout{3000};
    std::filesystem::path reference; // empty: beside exercise-check
    std::filesystem::path cases;     // empty: beside exercise-check
    bool help = false;
    bool version = false;
};

// Past this much on standard output or standard error a run is stopped: a
// solution that writes without end must not take all memory.
constexpr std::size_t outputLimit = std::size_t{64} << 20U;

// The list of exercises is built from `programs`, so the help names the same ones that parse
// accepts. The prose goes through support::wrapped, whereas the option table is broken into lines
// by hand to keep its columns.
std::string helpText()
{
    std::string text = "Usage: exercise-check [OPTION]... PROGRAM -- COMMAND [ARGUMENT]...\n"
                       "Checks your own solution of an exercise against its worked cases.\n\n";
    std::string names;
    for (const std::string_view program : programs) {
        // The separator goes in front of each name but the first, so no comma is left over at the
        // end.
        names += names.empty() ? "" : ", ";
        names += program;
    }
    text += support::wrapped(
        "Runs COMMAND, your solution of the exercise PROGRAM (" + names +
            "), on the input of each of that program's worked cases and compares its standard "
            "output with the case's, byte for byte. Each case that differs is shown: its input, "
            "the expected output and yours side by side, their line breaks shown, and the rule "
            "that the difference breaks, where a simple look can tell. A run that does not end "
            "in time, is killed by a signal, ends with a status other than 0 or writes to "
            "standard error fails as well. COMMAND is run as it is, not through a shell.",
        0);
    text += "\n\n";
    text += support::wrapped(
        "With --random, inputs made at random take the place of the cases, each valid for "
        "PROGRAM and the later ones larger, and on each your output is compared with that of "
        "this project's own PROGRAM. The first input on which they differ is made as small as it "
        "can be while "
        "they still differ, and shown. The four demonstrations read no input: for them there "
        "are only the cases.",
        0);
    text += "\n\nOptions:\n"
            "  --random N         check N inputs made at random instead of the cases\n"
            "  --seed S           the seed of --random, to repeat a run (each run shows\n"
            "                     the seed it took)\n"
            "  --size K           how large the inputs of --random grow (default 6)\n"
            "  --timeout SECONDS  the time one run may take (default 3)\n"
            "  --reference PATH   the program to compare with (default: PROGRAM in the\n"
            "                     folder of exercise-check)\n"
            "  --cases DIR        the folder of the cases, one folder for each program\n"
            "                     (default: ../share/exercises/cases from the folder of\n"
            "                     exercise-check)\n"
            "  --help             show this help and exit\n"
            "  --version          show the version and exit\n"
            "\nExamples:\n"
            "  $ exercise-check recent-users -- ./my-recent-users\n"
            "  $ exercise-check --random 200 coin-majority -- python3 coins.py\n"
            "\nExit status:\n"
            "  0  every case passed\n"
            "  1  a case failed, or the check could not be made (one line on standard\n"
            "     error says why)\n"
            "  2  an argument that exercise-check does not take\n";
    return text;
}

// Reads the whole of `text` as a decimal number between `lowest` and `highest`, both included.
// std::from_chars skips no blanks and takes no plus sign, and stops at the first character that
// does not fit: for "12x" it stops at the x, short of the end, and the text is refused. A number
// too large for 64 bits comes back as a problem and is refused with the same message.
std::int64_t wholeNumber(std::string_view option, std::string_view text, std::int64_t lowest,
                         std::int64_t highest)
{
    std::int64_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        throw UsageError(std::string(option) + " takes a whole number from " +
                         std::to_string(lowest) + " to " + std::to_string(highest) + ", not " +
                         support::quoted(text));
    }
    return value;
}

// Takes fractions and keeps them to the nearest millisecond: "1.5" gives 1500 ms. "0.0001" would
// round to 0 ms, a limit that is up before the run begins, so the result is raised to at least 1
// ms.
std::chrono::milliseconds seconds(std::string_view text)
{
    double value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    constexpr double longest = 24 * 60 * 60;
    // Written as !(value > 0) rather than value <= 0 because from_chars also reads "nan", for
    // which both comparisons are false; this form refuses it. "inf" is refused by the upper bound
    // of one day, which also keeps the rounding below well within 64 bits.
    if (problem != std::errc{} || end != text.data() + text.size() || !(value > 0) ||
        value > longest) {
        throw UsageError("--timeout takes a number of seconds above 0, not " +
                         support::quoted(text));
    }
    return std::chrono::milliseconds(std::max<std::int64_t>(1, std::llround(value * 1000)));
}

// Options and the program name are read up to the first "--"; what follows it belongs to the
// learner's command and is passed on untouched, even where it looks like an option or is another
// "--". The string_views point into argv, and what is kept beyond the call is copied into strings.
Options parse(int argc, char** argv)
{
    Options options;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::size_t at = 0;
    // Steps `at` on to the option's value, so that the loop's own ++at then passes over it. A "--"
    // is never taken as a value: in "--seed -- ./mine" the seed is missing, and taking the "--"
    // would swallow the mark where the command starts.
    const auto value = [&](std::string_view option) {
        if (at + 1 >= arguments.size() || arguments[at + 1] == "--") {
            throw UsageError(std::string(option) + " needs a value");
        }
        ++at;
        return arguments[at];
    };
    for (; at < arguments.size() && arguments[at] != "--"; ++at) {
        const std::string_view argument = arguments[at];
        if (argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--random") {
            options.random = wholeNumber(argument, value(argument), 1, 1'000'000'000);
        } else if (argument == "--seed") {
            // Not read by wholeNumber, whose signed 64-bit result could not hold the upper half of
            // the seeds. For an unsigned type from_chars takes no minus sign, so "-1" is refused
            // here and does not wrap round to a huge seed.
            const std::string_view text = value(argument);
            std::uint64_t seed = 0;
            const auto [end, problem] =
                std::from_chars(text.data(), text.data() + text.size(), seed);
            if (problem != std::errc{} || end != text.data() + text.size()) {
                throw UsageError("--seed takes a whole number of 0 or more, not " +
                                 support::quoted(text));
            }
            options.seed = seed;
        } else if (argument == "--size") {
            options.size = wholeNumber(argument, value(argument), 1, 1'000'000);
        } else if (argument == "--timeout") {
            options.timeout = seconds(value(argument));
        } else if (argument == "--reference") {
            options.reference = std::string(value(argument));
        } else if (argument == "--cases") {
            options.cases = std::string(value(argument));
        } else if (argument.starts_with("-")) {
            // Tested after the known options, so that a misspelt one is reported as such and not
            // mistaken for the name of an exercise.
            throw UsageError("unexpected argument " + support::quoted(argument));
        } else if (!options.program.empty()) {
            throw UsageError("one program at a time, not " + support::quoted(options.program) +
                             " and " + support::quoted(argument));
        } else {
            options.program = argument;
        }
    }
    // Returned before the checks below, so that --help works without a program or a command. A
    // wrong option before the "--" is still refused first, because the loop has read all of them
    // by now.
    if (options.help || options.version) {
        return options;
    }
    if (options.program.empty()) {
        throw UsageError("which exercise? Name its program, then -- and your command");
    }
    if (std::find(programs.begin(), programs.end(), options.program) == programs.end()) {
        throw UsageError("there is no exercise " + support::quoted(options.program));
    }
    // `at` is now the index of the "--", or the number of arguments where there was none. The one
    // test covers both a missing "--" and one with nothing after it.
    if (at + 1 >= arguments.size()) {
        throw UsageError("no command to check: put it after --");
    }
    for (++at; at < arguments.size(); ++at) {
        options.command.emplace_back(arguments[at]);
    }
    return options;
}

// The folder exercise-check itself is in.
std::filesystem::path ownFolder()
{
    std::error_code problem;
    // /proc/self/exe is the link that Linux keeps to the running executable, so the folder is
    // found whatever the current directory is and however the tool was called. It is asked for
    // only where --cases or --reference is not given for the path in use, which is why the message
    // offers them as the way out.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", problem);
    if (problem) {
        throw check::CannotCheck("cannot tell where exercise-check is (" + problem.message() +
                                 "): give --cases and --reference");
    }
    return self.parent_path();
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A file that could not be opened reads as empty text, just like a file that is empty, so
    // is_open() tells them apart: an empty expected output is valid, a missing file is not.
    if (!file.is_open() || file.bad()) {
        throw check::CannotCheck("cannot read " + support::quoted(path.string(), 200));
    }
    return text;
}

// How a run went against what was expected: nothing where it passed, else
// what is wrong, the kind first (the search for a smaller input keeps it).
struct Verdict {
    // The word for the first problem found, such as "time" or "output". It is set together with
    // the first entry of `problems`, so it is empty exactly when that list is.
    std::string kind;
    std::vector<std::string> problems;
    [[nodiscard]] bool passed() const
    {
        return kind.empty();
    }
};

// Looks first at how the run ended, then at standard error, then at the output, and collects all
// the problems. The order matters, because the first one gives the kind: a command that crashes
// with half its output written has the kind "signal", with the differing output listed second, and
// smallest then looks for smaller inputs that still crash it.
Verdict judge(const check::Outcome& got, std::string_view expected, const Options& options)
{
    using End = check::Outcome::End;
    Verdict verdict;
    const auto problem = [&](std::string_view kind, std::string text) {
        if (verdict.kind.empty()) {
            verdict.kind = kind;
        }
        verdict.problems.push_back(std::move(text));
    };
    switch (got.end) {
    case End::timedOut: {
        std::ostringstream limit;
        // A stream leaves out needless zeros where std::to_string would not: 3000 ms is shown as 3
        // and 1500 ms as 1.5.
        limit << static_cast<double>(options.timeout.count()) / 1000;
        problem("time", "it did not end within " + limit.str() +
                            " s and was stopped (does it loop forever, or wait for input?)");
        break;
    }
    case End::wroteTooMuch:
        problem("much", "it wrote more than " + std::to_string(outputLimit >> 20U) +
                            " MiB and was stopped");
        break;
    case End::signalled:
        problem("signal", "it was killed by signal " + std::to_string(got.code) + " (" +
                              strsignal(got.code) + ")");
        break;
    case End::exited:
        if (got.code != 0) {
            problem("status", "it ended with exit status " + std::to_string(got.code) + ", not 0");
        }
        break;
    }
    if (!got.err.empty()) {
        std::string shown = check::shownText(got.err, "      ", 5);
        // failureReport puts a line break after each problem, so the one that ends the shown text
        // is dropped here to avoid a blank line in the list.
        shown.pop_back();
        problem("error", "it wrote to standard error, which a solution leaves empty:\n" + shown);
    }
    // A run that was stopped has only part of its output, so comparing it would add a difference
    // that says nothing new. A run that ended by itself, even by a signal, is compared.
    const bool ended = got.end == End::exited || got.end == End::signalled;
    if (ended && got.out != expected) {
        // The rules are looked for on outputs of a size that a learner reads.
        constexpr std::size_t ruledBytes = std::size_t{1} << 20U;
        const std::string rule = got.out.size() > ruledBytes || expected.size() > ruledBytes
                                     ? std::string{}
                                     : check::ruleBroken(options.program, expected, got.out);
        problem("output", rule.empty() ? "the output differs" : "the output differs: " + rule);
    }
    return verdict;
}

// Writes the problems, the input and, only where they differ, the two outputs. A run that failed
// by its exit status or its standard error alone thus shows no outputs, since they are equal.
std::string failureReport(std::string_view title, const std::optional<std::string>& input,
                          std::string_view expected, const check::Outcome& got,
                          const Verdict& verdict)
{
    std::string text = "FAIL ";
    text += title;
    text += '\n';
    for (const std::string& problem : verdict.problems) {
        text += "  - " + problem + "\n";
    }
    text += "  input:\n";
    constexpr std::size_t inputLines = 12;
    // No input at all, for a case without an .in file, is shown as "(none)", unlike an input that
    // is there but empty.
    text += input ? check::shownText(*input, "    ", inputLines) : "    (none)\n";
    constexpr std::size_t outputLines = 30;
    if (got.out != expected) {
        const bool ended =
            got.end == check::Outcome::End::exited || got.end == check::Outcome::End::signalled;
        text += ended ? "  output:\n" : "  output, as far as it got before it was stopped:\n";
        // Only the start is shown, and a line is a piece of it: no more
        // than the lines shown need be split off an output of megabytes.
        constexpr std::size_t shownBytes = std::size_t{1} << 16U;
        text += check::sideBySide(std::string_view(expected).substr(0, shownBytes),
                                  std::string_view(got.out).substr(0, shownBytes), outputLines);
        // The form of std::mismatch with both ends stops at the end of the shorter text. With
        // "3\n" expected and "3" written, `first` is 1, the length of what they share. From 65536
        // on, the pieces shown above are equal, and without the note the report would show no
        // difference.
        const auto first = static_cast<std::size_t>(
            std::mismatch(expected.begin(), expected.end(), got.out.begin(), got.out.end()).first -
            expected.begin());
        if (first >= shownBytes) {
            text += "    (the two are the same up to byte " + std::to_string(first) +
                    ", past what is shown)\n";
        }
    }
    return text + "\n";
}

// The same limits hold for the learner's command and for the reference. A very short --timeout can
// therefore stop the reference too, which Comparison::tried counts as a refusal of the input.
check::Limits limitsOf(const Options& options)
{
    return {options.timeout, outputLimit};
}

// Runs every case, also after a failure, and returns success only if none failed.
int checkCases(const Options& options, support::Output& output)
{
    const std::filesystem::path root = options.cases.empty()
                                           ? ownFolder() / ".." / "share" / "exercises" / "cases"
                                           : options.cases;
    const std::filesystem::path folder = root / options.program;
    std::error_code problem;
    std::vector<std::string> names;
    // The .out files decide which cases there are, so an .in file without one is passed over.
    // Where the folder cannot be opened, `problem` is set and the loop does not run at all, so the
    // test below reports a wrong folder and an empty one alike.
    for (const auto& entry : std::filesystem::directory_iterator(folder, problem)) {
        if (entry.path().extension() == ".out") {
            names.push_back(entry.path().stem().string());
        }
    }
    if (problem || names.empty()) {
        throw check::CannotCheck("no cases of " + options.program + " in " +
                                 support::quoted(folder.lexically_normal().string(), 200) +
                                 " (give their folder with --cases)");
    }
    // A directory is listed in no particular order; sorting makes the report the same from one run
    // to the next.
    std::sort(names.begin(), names.end());

    std::size_t failed = 0;
    for (const std::string& name : names) {
        const std::string expected = fileText(folder / (name + ".out"));
        // Stays empty where the case has no .in file, and runCommand then gives the command
        // /dev/null.
        std::optional<std::string> input;
        if (std::filesystem::exists(folder / (name + ".in"))) {
            input = fileText(folder / (name + ".in"));
        }
        const check::Outcome got = check::runCommand(options.command, input, limitsOf(options));
        const Verdict verdict = judge(got, expected, options);
        if (!verdict.passed()) {
            ++failed;
            output << failureReport(options.program + "/" + name, input, expected, got, verdict);
            // Flushed at once, so that a failure can be read while the later cases, each of which
            // may use up its whole time limit, are still running.
            output.flush();
        }
    }
    output << options.program << ": ";
    if (names.size() == 1) {
        output << (failed == 0 ? "its one case passed\n" : "its one case failed\n");
    } else if (failed == 0) {
        output << "all " << names.size() << " cases passed\n";
    } else {
        output << failed << " of " << names.size() << " cases failed\n";
    }
    return failed == 0 ? support::success : support::failure;
}

// One generated input and how both programs fared on it.
struct Found {
    // The structured form, from which smallerThan makes candidates; `input` is the text written
    // from it, the very bytes that both programs were given.
    check::Sample sample;
    std::string input;
    check::Outcome reference;
    check::Outcome learner;
    Verdict verdict;
};

// Runs one sample through both programs and remembers what the reference last said in refusal. It
// holds references to the options and the generator, so both must outlive it.
class Comparison {
  public:
    Comparison(const Options& options, const check::Generator& generator,
               std::vector<std::string> reference)
        : options_(options), generator_(generator), reference_(std::move(reference))
    {
    }

    // The sample tried: empty where this project's program refuses it (an
    // input the generator should not have made, or a smaller one that lost
    // what made it valid).
    std::optional<Found> tried(const check::Sample& sample)
    {
        // The learner's outcome and the verdict start out blank and are filled only once the
        // reference has accepted the input. An invalid input is therefore never held against the
        // learner, and costs one run instead of two.
        Found found{sample, generator_.write(sample), {}, {}, {}};
        found.reference = check::runCommand(reference_, found.input, limitsOf(options_));
        if (found.reference.end != check::Outcome::End::exited || found.reference.code != 0 ||
            !found.reference.err.empty()) {
            lastRefusal_ = found.reference.err;
            return std::nullopt;
        }
        found.learner = check::runCommand(options_.command, found.input, limitsOf(options_));
        found.verdict = judge(found.learner, found.reference.out, options_);
        return found;
    }

    [[nodiscard]] const std::string& lastRefusal() const
    {
        return lastRefusal_;
    }

  private:
    // Shared with the caller rather than copied; the reference command below is the object's own.
    const Options& options_;
    const check::Generator& generator_;
    std::vector<std::string> reference_;
    std::string lastRefusal_;
};

// `found` made as small as it can be while the learner's command still
// fails on it in the same way; `runs` counts the samples tried.
Found smallest(Found found, Comparison& comparison, std::size_t& runs, bool& stopped)
{
    using Clock = std::chrono::steady_clock;
    constexpr std::size_t mostRuns = 5000;
    constexpr std::chrono::seconds longest{30};
    const Clock::time_point end = Clock::now() + longest;
    bool smaller = true;
    while (smaller) {
        smaller = false;
        // The candidates come from the sample as it was when the loop began. Once `found` is
        // replaced they are out of date, so the loop is left and a new list is made from the
        // smaller sample. The search ends when no candidate of the current sample fails in the
        // same way.
        for (const check::Sample& candidate : check::smallerThan(found.sample)) {
            // Checked between samples only, so the last one may run past the 30 seconds by as much
            // as the time limits of its two runs. What is returned is the smallest failure found
            // so far, a true one even though the search was cut short.
            if (runs >= mostRuns || Clock::now() > end) {
                stopped = true;
                return found;
            }
            ++runs;
            std::optional<Found> next = comparison.tried(candidate);
            // A candidate must fail with the same kind, not merely fail. Otherwise a search that
            // began with a wrong output could drift to an input that makes the command time out,
            // and the report would be about another mistake.
            if (next && next->verdict.kind == found.verdict.kind) {
                found = std::move(*next);
                smaller = true;
                break;
            }
        }
    }
    return found;
}

int checkGenerated(const Options& options, const check::Generator& generator,
                   support::Output& output)
{
    const std::filesystem::path reference =
        options.reference.empty() ? ownFolder() / options.program : options.reference;
    // Asked before anything is generated, so that a missing reference is reported with its path
    // and the option that sets it, not as a command that could not be started.
    if (::access(reference.c_str(), X_OK) != 0) {
        throw check::CannotCheck("no program to compare with at " +
                                 support::quoted(reference.string(), 200) +
                                 " (give one with --reference)");
    }
    // std::random_device gives 32 bits at a time, so two draws are joined: one moved up into the
    // high half, the other in the low half. The seed is fixed here, before use, so that it can be
    // shown whether it was given or drawn.
    const std::uint64_t seed =
        options.seed ? *options.seed
                     : (std::uint64_t{std::random_device{}()} << 32U) | std::random_device{}();
    const std::string settings =
        "seed " + std::to_string(seed) + ", size " + std::to_string(options.size);
    // One chooser serves the whole run, retries included, so a single seed stands for all the
    // inputs.
    check::Chooser choose(seed, options.size);
    Comparison comparison(options, generator, {reference.string()});
    // Inputs that the reference refused and that were made anew: only where
    // a program asks more than its format (coin-majority, oldest-salary).
    std::int64_t madeAnew = 0;
    for (std::int64_t i = 1; i <= options.random; ++i) {
        std::optional<Found> found;
        constexpr int attempts = 100;
        // Leaves as soon as an input is accepted, and gives up after 100 refusals in a row, since
        // a generator and a reference that never agree would otherwise keep it going for good. The
        // count starts afresh for each i.
        for (int attempt = 0; !found; ++attempt) {
            if (attempt == attempts) {
                throw check::CannotCheck(support::quoted(reference.string(), 200) + " refused " +
                                         std::to_string(attempts) + " inputs made for " +
                                         options.program + " in a row; the last time it said " +
                                         support::quoted(comparison.lastRefusal(), 200));
            }
            found = comparison.tried(generator.make(choose.grownTo(i, options.random)));
            // Counts refused inputs, not the places they were made for: two refusals before an
            // accepted input add 2.
            madeAnew += found ? 0 : 1;
        }
        if (found->verdict.passed()) {
            continue;
        }
        // Taken now because `found` is moved from just below, and the title needs the size from
        // before the search.
        const std::size_t firstBytes = found->input.size();
        std::size_t runs = 0;
        bool stopped = false;
        const Found shown = smallest(std::move(*found), comparison, runs, stopped);
        std::string title = options.program + ", generated input " + std::to_string(i) + " of " +
                            std::to_string(options.random) + " (" + settings + ")";
        // With no runs there was nothing smaller to try, so the title leaves out the remark on
        // sizes.
        title += runs == 0 ? std::string{}
                           : ", made smaller from " + std::to_string(firstBytes) + " to " +
                                 std::to_string(shown.input.size()) + " bytes in " +
                                 std::to_string(runs) + " runs" +
                                 (stopped ? " (then stopped: it took too long)" : "");
        output << failureReport(title, shown.input, shown.reference.out, shown.learner,
                                shown.verdict);
        // Names the count as well as the seed and the size, because grownTo is given the count
        // too: a repeat needs all three.
        output << options.program << ": generated input " << i << " of " << options.random
               << " differs from the answer of " << reference.filename().string() << "; --random "
               << options.random << " --seed " << seed << " --size " << options.size
               << " makes the same inputs again\n";
        return support::failure;
    }
    output << options.program << ": all " << options.random
           << " generated inputs gave the answers of " << reference.filename().string() << " ("
           << settings;
    if (madeAnew > 0) {
        output << "; " << madeAnew << " that it refused were made anew";
    }
    output << ")\n";
    return support::success;
}

// For an exercise that generatorOf has no generator for, --random is no error: a line says so and
// the cases are checked instead.
int checkSolution(const Options& options, support::Output& output)
{
    if (options.random > 0) {
        if (const check::Generator* generator = check::generatorOf(options.program)) {
            return checkGenerated(options, *generator, output);
        }
        output << options.program
               << " reads no input, so --random has none to make: only its cases are checked\n";
    }
    return checkCases(options, output);
}

} // namespace

// A mistake in the arguments returns its own status from its handler; the other handlers only
// report and fall through to the common failure at the end. The specific types stand before
// std::exception because the first handler that fits is taken, and it would fit them all.
int main(int argc, char** argv)
{
    try {
        const Options options = parse(argc, argv);
        if (options.help) {
            return support::writeAll(toolName, helpText());
        }
        if (options.version) {
            return support::writeAll(toolName, std::string(toolName) + " " +
                                                   std::string(support::version) + "\n");
        }
        support::Output output(STDOUT_FILENO);
        const int status = checkSolution(options, output);
        // Flushed inside the try, before the status is returned, so that a report that cannot be
        // written ends in failure and not in the status of a check that passed.
        output.flush();
        return status;
    } catch (const UsageError& problem) {
        support::report(toolName, std::string(problem.what()) + " (try --help)");
        return support::usageError;
    } catch (const check::CannotCheck& problem) {
        support::report(toolName, problem.what());
    } catch (const support::InputOutputFailure& problem) {
        support::report(toolName, problem.what());
    } catch (const std::bad_alloc&) {
        support::report(toolName, "out of memory");
    } catch (const std::exception& problem) {
        support::report(toolName, std::string("internal error: ") + problem.what());
    }
    return support::failure;
}
