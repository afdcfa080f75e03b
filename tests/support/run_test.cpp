// The runner, run in-process on real standard descriptors pointed at files,
// directories, /dev/full or nothing: its exit statuses, its one error line,
// its arguments and its --help text; and the in-memory run of the tests.

#include "support/in_memory.hpp"
#include "support/run.hpp"

#include "descriptors.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// The name begins every error line expected from a run of this program. The `reads` sentence runs
// past 78 columns on purpose, so its help text cannot avoid a line break; shortening it would
// leave the wrapping checks with nothing to break.
constexpr support::About adder = {
    .name = "adder",
    .summary = "Adds two numbers.",
    .reads = "two integers, a and b, separated by any whitespace; this sentence goes on "
             "long enough that the help text has to break it over more than one line.",
    .writes = "a + b, with a line break.",
    .example = "2 3",
    .exampleOutput = "5\n",
};

// The counterpart of `adder` for a program without input. Empty `reads` makes the help say "Reads
// nothing." and drops "< INPUT" from the usage line, and an empty `example` shows the bare
// command. The sample output starts with two empty lines and lacks a final line break, to test how
// each is indented.
constexpr support::About demo = {
    .name = "demo",
    .summary = "Shows three lines.",
    .reads = "",
    .writes = "two empty lines, then two words on lines of their own.",
    .example = "",
    .exampleOutput = "\n\nfirst\nsecond",
};

void addTwo(support::Input& input, support::Output& output)
{
    // Two statements fix the order of the reads; inside one expression the operands could be
    // evaluated in either order. The labels reach the user, as in "input ended before b".
    const std::int64_t a = input.integer("a");
    const std::int64_t b = input.integer("b");
    output << a + b << '\n';
}

// Output comes first and the refusal second, so a test can tell whether text already written is
// dropped.
void writeThenRefuse(support::Input& /*input*/, support::Output& output)
{
    output << "a partial answer\n";
    support::refuse("the answer does not exist");
}

// Far more output than one block, so that writing has to start before the program ends.
void writeMuch(support::Input& /*input*/, support::Output& output)
{
    for (int i = 0; i < 100000; ++i) {
        output << "line " << i << '\n';
    }
}

void runOutOfMemory(support::Input& /*input*/, support::Output& /*output*/)
{
    // Thrown directly, which gives the same failure on every machine without using up memory.
    throw std::bad_alloc();
}

void outgrowAContainer(support::Input& /*input*/, support::Output& /*output*/)
{
    std::vector<char> bytes;
    // The request is refused for its size before any allocation is tried. std::length_error does
    // not derive from std::bad_alloc, yet the expected error line is the same.
    bytes.reserve(bytes.max_size() + 1); // std::length_error
}

// Where a run's standard descriptors point: a descriptor, -1 for closed,
// or `capture` for a file whose contents the run returns.
constexpr int capture = -2;

// The descriptors stay the caller's: the tests that open them close them too. Designated
// initializers have to follow the declared order: in, out, err.
struct Streams {
    int in = capture; // `capture` here: empty input
    int out = capture;
    int err = capture;
};

// `out` and `err` hold only what reached the run's own files; a stream pointed elsewhere or closed
// leaves its string empty. The initial status, -1, matches none of the statuses the tests expect.
struct Ended {
    int status = -1;
    std::string out;
    std::string err;
};

Ended run(const support::About& about, support::Program program,
          const std::vector<std::string>& arguments, const Streams streams = {})
{
    const testfd::TemporaryFile in;
    const testfd::TemporaryFile out;
    const testfd::TemporaryFile err;
    // These strings own the bytes `argv` points to, so the vector must not change once the
    // pointers are taken. The program's name comes first, as in a real command line.
    std::vector<std::string> words = {std::string(about.name)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // The array ends with a null pointer, as main's does; the count passed below leaves it out.
    argv.push_back(nullptr);

    Ended result;
    // Text still in the stdio buffer could otherwise be flushed into the run's file while standard
    // output is redirected.
    EXPECT_EQ(std::fflush(stdout), 0); // what the test framework printed is not the run's
    {
        // The redirects last only for the inner block, so the files are read, and the callers'
        // checks print, with the standard descriptors back in place.
        const testfd::Redirect toIn(STDIN_FILENO, streams.in == capture ? in.fd() : streams.in);
        const testfd::Redirect toOut(STDOUT_FILENO,
                                     streams.out == capture ? out.fd() : streams.out);
        const testfd::Redirect toErr(STDERR_FILENO,
                                     streams.err == capture ? err.fd() : streams.err);
        result.status =
            support::runProgram(static_cast<int>(words.size()), argv.data(), about, program);
    }
    result.out = out.contents();
    result.err = err.contents();
    return result;
}

// Runs with `input` as standard input.
Ended runOn(std::string_view input, support::Program program)
{
    // The file has to outlive the run, which borrows its descriptor. The program runs as `adder`
    // whatever it does, so error lines start with "adder: ".
    const testfd::TemporaryFile in(input);
    return run(adder, program, {}, {.in = in.fd()});
}

TEST(Runner, RunsTheProgramOnStandardInputAndOutput)
{
    // Words after the second number are no error: the input need not end where the program stops
    // reading.
    const Ended result = runOn("2\n3 and more that is never read", addTwo);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "5\n");
    EXPECT_EQ(result.err, "");

    // A large output arrives whole.
    const Ended much = runOn("", writeMuch);
    EXPECT_EQ(much.status, 0);
    // Each of the 100000 lines has 6 bytes besides its number: 600000. The digits add 10 + 180 +
    // 2700 + 36000 + 450000 = 488890, which makes 1088890.
    EXPECT_EQ(much.out.size(), std::size_t{1088890});
    // The last line has 5 + 5 + 1 = 11 bytes, so a lost tail would show here.
    EXPECT_EQ(much.out.substr(much.out.size() - 11), "line 99999\n");
}

TEST(Runner, BadInputIsOneLineOnStandardErrorAndNoOutput)
{
    const Ended malformed = runOn("2 x", addTwo);
    EXPECT_EQ(malformed.status, 1);
    EXPECT_EQ(malformed.out, "");
    EXPECT_EQ(malformed.err, "adder: b: 'x' is not an integer\n");

    const Ended missing = runOn("2", addTwo);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "adder: input ended before b\n");

    // What the program had written before it refused never leaves.
    const Ended refused = runOn("", writeThenRefuse);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "adder: the answer does not exist\n");
}

TEST(Runner, ReadWriteAndMemoryFailuresEndWithStatusOne)
{
    // A directory opens for reading, but read() on it fails with EISDIR, which gives a read error
    // on demand.
    const int directory = ::open("/tmp", O_RDONLY | O_DIRECTORY);
    // Opening this device succeeds and each write to it fails with ENOSPC.
    const int full = ::open("/dev/full", O_WRONLY);
    const testfd::TemporaryFile numbers("2 3");
    ASSERT_GE(directory, 0);
    ASSERT_GE(full, 0);
    struct Case {
        std::string_view name;
        support::Program program;
        Streams streams;
        std::string_view err;
    };
    const std::vector<Case> cases = {
        {"stdin a directory",
         addTwo,
         {.in = directory},
         "adder: cannot read standard input: Is a directory\n"},
        {"stdin closed",
         addTwo,
         {.in = -1},
         "adder: cannot read standard input: Bad file descriptor\n"},
        {"stdout /dev/full",
         addTwo,
         {.in = numbers.fd(), .out = full},
         "adder: cannot write standard output: No space left on device\n"},
        {"stdout closed",
         addTwo,
         {.in = numbers.fd(), .out = -1},
         "adder: cannot write standard output: Bad file descriptor\n"},
        {"stdout /dev/full, output past a block",
         writeMuch,
         {.out = full},
         "adder: cannot write standard output: No space left on device\n"},
        {"out of memory", runOutOfMemory, {}, "adder: out of memory\n"},
        {"a container past its largest size", outgrowAContainer, {}, "adder: out of memory\n"},
    };
    // Several cases share `numbers`, and a run moves its file offset. Without the rewind a later
    // case would find the input used up and report that instead of the failed write.
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ::lseek(numbers.fd(), 0, SEEK_SET);
        const Ended result = run(adder, item.program, {}, item.streams);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, item.err);
    }
    ::close(full);
    ::close(directory);
}

TEST(Runner, StatusStillTellsWhenStandardErrorIsClosed)
{
    const testfd::TemporaryFile in("2 x");
    // With nowhere to put the message, the status is the only sign of the bad input.
    const Ended result = run(adder, addTwo, {}, {.in = in.fd(), .err = -1});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
}

TEST(Runner, HelpAndVersionReadNothingAndWriteTheirText)
{
    // Standard input a directory: a runner that read it would fail.
    const int directory = ::open("/tmp", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);

    // The program passed in would read if it were started, and the directory would turn that into
    // status 1.
    const Ended help = run(adder, addTwo, {"--help"}, {.in = directory});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, support::helpText(adder));
    EXPECT_EQ(help.err, "");

    const Ended version = run(demo, addTwo, {"--version"}, {.in = directory});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "demo " + std::string(support::version) + "\n");
    EXPECT_EQ(version.err, "");
    ::close(directory);
}

TEST(Runner, HelpAndVersionReportAFailedWrite)
{
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const Ended help = run(adder, addTwo, {"--help"}, {.out = full});
    EXPECT_EQ(help.status, 1);
    EXPECT_EQ(help.err, "adder: cannot write standard output: No space left on device\n");

    const Ended version = run(adder, addTwo, {"--version"}, {.out = -1});
    EXPECT_EQ(version.status, 1);
    EXPECT_EQ(version.err, "adder: cannot write standard output: Bad file descriptor\n");
    ::close(full);
}

TEST(Runner, AnyOtherArgumentIsAUsageError)
{
    struct Case {
        std::vector<std::string> arguments;
        // Already quoted and escaped as the message shows it, so it is pasted in unchanged. A line
        // break in the argument, byte 0x0a, appears as the four characters \x0a.
        std::string_view shown; // the argument the message names, quoted
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "'--bogus'"},
        {{"in.txt"}, "'in.txt'"},
        {{"-"}, "'-'"},
        {{"--"}, "'--'"},
        {{""}, "''"},
        {{"-h"}, "'-h'"},
        {{"--HELP"}, "'--HELP'"},
        {{"--help=yes"}, "'--help=yes'"},
        {{"--versions"}, "'--versions'"},
        // An option with anything beside it: the first argument that is not it.
        {{"--help", "in.txt"}, "'in.txt'"},
        {{"--version", "--help"}, "'--help'"},
        {{"--help", "--help"}, "'--help'"},
        {{"in.txt", "--help"}, "'in.txt'"},
        {{"a", "b", "c"}, "'a'"},
        // An argument cannot break the message's line.
        {{"two\nlines"}, "'two\\x0alines'"},
    };
    const int directory = ::open("/tmp", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    for (const Case& item : cases) {
        SCOPED_TRACE(item.shown);
        const Ended result = run(adder, addTwo, item.arguments, {.in = directory});
        // Status 2 sets a wrong command line apart from the status 1 of bad input and failed reads
        // or writes.
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "adder: unexpected argument " + std::string(item.shown) + " (try --help)\n");
    }
    ::close(directory);
}

// The lines of `text`, which ends with a line break.
std::vector<std::string_view> linesOf(std::string_view text)
{
    // The views point into the caller's text, which must outlive them. "a\n\nb\n" gives "a", ""
    // and "b": empty lines count, but nothing follows the final break.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        // Dropping the break together with its line is what ends the loop after the last one. Text
        // without a break is taken whole.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

TEST(HelpText, ShapeOfAProgramThatReads)
{
    const std::string help = support::helpText(adder);
    EXPECT_TRUE(help.starts_with("Usage: adder [OPTION] < INPUT\nAdds two numbers.\n\n"));
    EXPECT_TRUE(help.ends_with("\n"));
    for (const std::string_view line : linesOf(help)) {
        EXPECT_LE(line.size(), std::size_t{78}) << line;
    }
    // The long sentence is broken at spaces, and only there.
    const std::size_t reads = help.find("Reads from standard input: ");
    // Has to stop the test here, since substr() throws when started at npos.
    ASSERT_NE(reads, std::string::npos);
    std::string paragraph = help.substr(reads, help.find("\n\n", reads) - reads);
    // Without at least one break, the comparison below would pass without testing any wrapping.
    EXPECT_NE(paragraph.find('\n'), std::string::npos);
    for (char& c : paragraph) {
        c = c == '\n' ? ' ' : c;
    }
    // Equality after turning breaks back into spaces shows that each break replaced exactly one
    // space and that no word was split or lost.
    EXPECT_EQ(paragraph, "Reads from standard input: " + std::string(adder.reads));

    EXPECT_NE(help.find("\n\nWrites to standard output: a + b, with a line break.\n\n"),
              std::string::npos);
    EXPECT_NE(help.find("\nOptions:\n"
                        "  --help     show this help and exit\n"
                        "  --version  show the version and exit\n"),
              std::string::npos);
    // The example's input becomes a printf piped into the program, and its output is indented by
    // two spaces.
    EXPECT_NE(help.find("\nExamples:\n  $ printf '2 3' | adder\n  5\n\nExit status:\n"),
              std::string::npos);
    EXPECT_NE(help.find("\nExit status:\n  0  success\n  1  bad input"), std::string::npos);
    EXPECT_NE(help.find("\n  2  an argument the program does not take\n"), std::string::npos);
}

TEST(HelpText, ShapeOfAProgramThatReadsNothing)
{
    const std::string help = support::helpText(demo);
    EXPECT_TRUE(help.starts_with("Usage: demo [OPTION]\nShows three lines.\n\nReads nothing.\n\n"));
    // Each output line indented, the empty ones too, with no "printf" before.
    EXPECT_NE(help.find("\nExamples:\n  $ demo\n  \n  \n  first\n  second\n\nExit status:\n"),
              std::string::npos);
    EXPECT_EQ(help.find("printf"), std::string::npos);
}

TEST(Wrapped, BreaksAtTheLastSpaceThatFitsIn78Columns)
{
    // The lengths sit on either side of the limit: 39 + 1 + 38 = 78 fits and 39 + 1 + 39 = 79 does
    // not. On a line indented by 4, 4 + 39 + 1 + 34 = 78 fits and a last word of 35 makes 79.
    const std::string x39(39, 'x');
    const std::string x38(38, 'x');
    const std::string x34(34, 'x');
    const std::string x35(35, 'x');
    const std::string x100(100, 'x');
    struct Case {
        std::string_view name;
        std::string paragraph;
        // Spaces put before each line after the first; the first line gets none.
        std::size_t indent;
        std::string wrapped;
    };
    const std::vector<Case> cases = {
        {"empty", "", 0, ""},
        {"short", "one two", 0, "one two"},
        {"exactly 78 columns", x39 + " " + x38, 0, x39 + " " + x38},
        {"79 columns", x39 + " " + x39, 0, x39 + "\n" + x39},
        {"indented", x39 + " " + x39 + " a", 4, x39 + "\n    " + x39 + " a"},
        {"a word longer than a line stays whole", "a " + x100 + " b", 0, "a\n" + x100 + "\nb"},
        // The first word of the paragraph, or of a line, goes where it is,
        // however long: no line is left empty.
        {"a first word longer than a line", x100 + " b", 0, x100 + "\nb"},
        {"indented lines of words longer than a line", x100 + " " + x100, 4,
         x100 + "\n    " + x100},
        {"exactly 78 columns after the indent", x39 + " " + x39 + " " + x34, 4,
         x39 + "\n    " + x39 + " " + x34},
        {"79 columns after the indent", x39 + " " + x39 + " " + x35, 4,
         x39 + "\n    " + x39 + "\n    " + x35},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(support::wrapped(item.paragraph, item.indent), item.wrapped);
    }
}

TEST(RunInMemory, OutputOrRefusalWithNothingWritten)
{
    const support::Outcome answered = support::runInMemory(addTwo, "40 2");
    EXPECT_EQ(answered.output, "42\n");
    EXPECT_EQ(answered.refusal, std::nullopt);

    const support::Outcome refused = support::runInMemory(addTwo, "40");
    EXPECT_EQ(refused.output, "");
    // The bare reason, without the program name the runner puts before it.
    EXPECT_EQ(refused.refusal, "input ended before b");
    EXPECT_FALSE(refused.wroteBeforeRefusing);
}

TEST(RunInMemory, TellsWhenAProgramWroteBeforeItRefused)
{
    const support::Outcome refused = support::runInMemory(writeThenRefuse, "");
    EXPECT_EQ(refused.refusal, "the answer does not exist");
    // The output is empty in both kinds of refusal, so only this flag tells them apart.
    EXPECT_TRUE(refused.wroteBeforeRefusing);
    EXPECT_EQ(refused.output, "");
}

// A successful run leaves a file on standard input just past the last
// item the program used, for the next reader of the file; a program that
// reads nothing leaves it where it was.
TEST(Runner, LeavesStandardInputJustPastWhatWasUsed)
{
    const testfd::TemporaryFile in("2\n3 and more that is never read");
    const Ended added = run(adder, addTwo, {}, {.in = in.fd()});
    EXPECT_EQ(added.status, 0);
    // "2\n3" is three bytes, so the next reader starts at the space after the 3, even if the
    // runner read further ahead.
    EXPECT_EQ(::lseek(in.fd(), 0, SEEK_CUR), 3);

    // Back to the start, so that an offset of 0 after the next run means nothing was consumed.
    ASSERT_EQ(::lseek(in.fd(), 0, SEEK_SET), 0);
    const Ended none = run(demo, writeMuch, {}, {.in = in.fd()});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(::lseek(in.fd(), 0, SEEK_CUR), 0);
}

// An empty handler is still needed: the default action of SIGUSR1 ends the process, and an ignored
// signal would not interrupt a write.
void ignoreSignal(int /*signal*/)
{
}

// The error line is written whole even when its write is interrupted by
// a signal (EINTR, without SA_RESTART) while standard error is a full pipe.
TEST(Report, AnInterruptedWriteOfTheLineIsRetried)
{
    using namespace std::chrono_literals;
    // Zeroed flags leave SA_RESTART out, so a blocked write returns EINTR to its caller instead of
    // being resumed by the kernel.
    struct sigaction handler = {};
    handler.sa_handler = ignoreSignal;
    struct sigaction previous = {};
    ASSERT_EQ(::sigaction(SIGUSR1, &handler, &previous), 0);

    testfd::Pipe pipe;
    // The pipe filled, so that the line's write waits.
    const int flags = ::fcntl(pipe.writeEnd(), F_GETFL);
    // While the pipe is being filled, a full pipe must make write() fail rather than block, as
    // nobody is reading yet.
    ASSERT_EQ(::fcntl(pipe.writeEnd(), F_SETFL, flags | O_NONBLOCK), 0);
    const std::string block(4096, 'f');
    std::size_t filled = 0;
    // `put` starts at 0, so the first pass adds nothing; the loop ends at the first failed write,
    // with `filled` holding the bytes accepted.
    for (ssize_t put = 0; put >= 0; put = ::write(pipe.writeEnd(), block.data(), block.size())) {
        filled += static_cast<std::size_t>(put);
    }
    // Blocking again, because the report's write has to wait in the full pipe for the signals to
    // interrupt it.
    ASSERT_EQ(::fcntl(pipe.writeEnd(), F_SETFL, flags), 0);

    // Taken here because inside the lambda it would name the helper thread, not the one that
    // writes the report.
    const pthread_t writer = ::pthread_self();
    std::jthread interrupter([writer, &pipe, filled] {
        // About 100 ms of repeated signals, since a single one could arrive before the write has
        // begun to wait. Draining starts only afterwards, so the write stays blocked meanwhile.
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(2ms);
            ::pthread_kill(writer, SIGUSR1);
        }
        std::string drained(filled, ' ');
        for (std::size_t got = 0; got < filled;) {
            // Asks for no more than the filler still left. A pipe keeps its order, so the report's
            // line stays behind for the final check.
            const ssize_t read = ::read(pipe.readEnd(), drained.data(), filled - got);
            if (read <= 0) {
                return;
            }
            got += static_cast<std::size_t>(read);
        }
    });
    {
        // The redirect ends with this block; a write end still open as standard error would keep
        // the reader from seeing the end of the pipe.
        const testfd::Redirect toErr(STDERR_FILENO, pipe.writeEnd());
        support::report("prog", "the message");
    }
    // The helper must be done before the old signal action returns, or a late SIGUSR1 could end
    // the process.
    interrupter.join();
    pipe.closeWriteEnd();
    ::sigaction(SIGUSR1, &previous, nullptr);
    // The exact text shows that the interrupted line arrived complete and only once.
    EXPECT_EQ(testfd::readAll(pipe.readEnd()), "prog: the message\n");
}

} // namespace
