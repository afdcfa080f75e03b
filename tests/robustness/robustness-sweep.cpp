// robustness-sweep: feeds one program damaged copies of its own valid cases
// and checks that every run ends as the bad-input contract promises: status 0
// with output and a silent standard error, or status 1 with nothing on
// standard output and one line "<program>: <message>" on standard error.
// A signal, a sanitizer report, any other status or a run over a second is a
// fault, and so is surplus input that changes how a valid case ends.
//
//   robustness-sweep PROGRAM CASE_FOLDER [--may-write-nothing] [--surplus-may-be-read]
//
// The valid cases are CASE_FOLDER/<case>.in with <case>.out beside them. Each
// is cut short at a byte, has one token replaced by a malformed, out-of-range,
// negative or huge value, or gets surplus input appended. There are far more
// such inputs than a quick test can run, so a fixed number of each kind is
// drawn with a fixed seed, taking one case after another so that every case
// contributes.
//
// --may-write-nothing    a successful run may leave standard output empty
// --surplus-may-be-read  the program takes a missing word as empty, so input
//                        appended to a case that lacks one is read as that word

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How many runs of each kind one program gets: enough to reach every case a
// few times, few enough that the whole sweep takes seconds under the
// sanitizers, where each process start costs several milliseconds. Every
// replacement is tried at each of the first few tokens, where the counts and
// header values stand; the random draw spreads the rest over all tokens.
constexpr std::size_t cutBudget = 30;
constexpr std::size_t leadingTokens = 3;
constexpr std::size_t replacementBudget = 24;
constexpr std::size_t surplusBudget = 12;

// The kinds of damage, as the summary names them.
constexpr std::string_view cutShort = "cut short";
constexpr std::string_view tokenReplaced = "with a token replaced";
constexpr std::string_view surplusAppended = "with surplus appended";

constexpr std::uint32_t sweepSeed = 20240611;
constexpr std::chrono::milliseconds runLimit{1000};
constexpr std::size_t failureLimit = 10; // enough to see a pattern; a hang costs a second

// The statuses a sanitizer report ends with; the tests set them through
// ASAN_OPTIONS and UBSAN_OPTIONS so that none can pass for the status 1 of
// a bad input.
constexpr int addressSanitizerStatus = 86;
constexpr int undefinedSanitizerStatus = 87;

// What stands in for one token: words and signs that are not integers,
// integers just outside the signed 32-bit range, counts that are negative,
// zero or far larger than the data behind them, and nothing at all, which
// shifts every later token into the wrong place.
constexpr std::array<std::string_view, 12> replacements = {
    "x",           "-",  "+",           "1.5",        "0x10", "2147483648",
    "-2147483649", "-1", "-2147483648", "2147483647", "0",    ""};

// Surplus starts on a line of its own, so that it cannot run into the last
// token or the last line of the case.
constexpr std::string_view surplus = "\n7 -1 x 0x10 2147483648 \xff\n";

struct Options {
    std::string program;
    std::string name; // what its error lines start with
    std::filesystem::path caseFolder;
    bool mayWriteNothing = false;
    bool surplusMayBeRead = false;
};

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct Seed {
    std::string name;
    std::string input;
    std::string output;
};

// One input to run, and what it was made from.
struct Trial {
    std::string_view kind;
    std::size_t seed = 0;
    std::string input;
};

struct Run {
    bool timedOut = false;
    int waitStatus = 0;
    std::string out;
    std::string err;
};

// What a run must show besides the contract that every run keeps.
struct Expectation {
    bool mustSucceed = false;
    std::optional<std::string> exactOutput;
};

[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "robustness-sweep: " << message << '\n';
    std::exit(EXIT_FAILURE);
}

Options readOptions(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.size() < 2) {
        fail("usage: robustness-sweep PROGRAM CASE_FOLDER [--may-write-nothing] "
             "[--surplus-may-be-read]");
    }
    Options options{std::string(arguments[0]),
                    std::filesystem::path(arguments[0]).filename().string(), arguments[1]};
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        if (arguments[i] == "--may-write-nothing") {
            options.mayWriteNothing = true;
        } else if (arguments[i] == "--surplus-may-be-read") {
            options.surplusMayBeRead = true;
        } else {
            fail("unknown option " + std::string(arguments[i]));
        }
    }
    return options;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        fail("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The valid cases, in name order so that the draw is the same on every run.
std::vector<Seed> readSeeds(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto& path = entry.path();
        if (path.extension() == ".in" &&
            std::filesystem::exists(std::filesystem::path(path).replace_extension(".out"))) {
            inputs.push_back(path);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    std::vector<Seed> seeds;
    seeds.reserve(inputs.size());
    for (const auto& input : inputs) {
        seeds.push_back({input.stem().string(), readFile(input),
                         readFile(std::filesystem::path(input).replace_extension(".out"))});
    }
    return seeds;
}

// The input cut short before each of its bytes.
std::vector<std::string> cutsOf(const std::string& input)
{
    std::vector<std::string> cuts;
    cuts.reserve(input.size());
    for (std::size_t length = 0; length < input.size(); ++length) {
        cuts.push_back(input.substr(0, length));
    }
    return cuts;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Where each token stands: a run of non-whitespace, as the stream reads it.
std::vector<Span> tokensOf(std::string_view input)
{
    std::vector<Span> tokens;
    std::size_t begin = 0;
    while (true) {
        while (begin < input.size() && isSpace(input[begin])) {
            ++begin;
        }
        if (begin == input.size()) {
            return tokens;
        }
        std::size_t end = begin;
        while (end < input.size() && !isSpace(input[end])) {
            ++end;
        }
        tokens.push_back({begin, end});
        begin = end;
    }
}

std::string replaced(const std::string& input, Span token, std::string_view replacement)
{
    return input.substr(0, token.begin) + std::string(replacement) + input.substr(token.end);
}

// Every token replaced in turn by each of the replacements.
std::vector<std::string> replacementsOf(const std::string& input)
{
    std::vector<std::string> variants;
    for (const Span token : tokensOf(input)) {
        for (const std::string_view replacement : replacements) {
            variants.push_back(replaced(input, token, replacement));
        }
    }
    return variants;
}

// Each replacement at each of the first tokens, where the counts and header
// values stand, each pair in a case of its own as far as the cases go round.
std::vector<Trial> leadingReplacements(const std::vector<Seed>& seeds, std::set<std::string>& tried)
{
    std::vector<Trial> trials;
    std::size_t turn = 0;
    for (std::size_t position = 0; position < leadingTokens; ++position) {
        for (const std::string_view replacement : replacements) {
            for (std::size_t tries = 0; tries < seeds.size(); ++tries) {
                const std::size_t seed = turn++ % seeds.size();
                const std::vector<Span> tokens = tokensOf(seeds[seed].input);
                if (position < tokens.size()) {
                    std::string input = replaced(seeds[seed].input, tokens[position], replacement);
                    if (tried.insert(input).second) {
                        trials.push_back({tokenReplaced, seed, std::move(input)});
                    }
                    break;
                }
            }
        }
    }
    return trials;
}

// Up to `budget` trials, drawn from each case's variants in a shuffled order
// and from the cases in turn, skipping inputs already tried.
std::vector<Trial> draw(std::string_view kind,
                        const std::vector<std::vector<std::string>>& variants, std::size_t budget,
                        std::mt19937& random, std::set<std::string>& tried)
{
    std::vector<std::vector<std::string>> shuffled = variants;
    for (auto& list : shuffled) {
        for (std::size_t i = list.size(); i > 1; --i) {
            std::swap(list[i - 1], list[random() % i]);
        }
    }
    std::vector<Trial> trials;
    std::vector<std::size_t> next(shuffled.size(), 0);
    bool anyLeft = true;
    while (trials.size() < budget && anyLeft) {
        anyLeft = false;
        for (std::size_t seed = 0; seed < shuffled.size() && trials.size() < budget; ++seed) {
            while (next[seed] < shuffled[seed].size()) {
                std::string& input = shuffled[seed][next[seed]++];
                if (tried.insert(input).second) {
                    trials.push_back({kind, seed, std::move(input)});
                    break;
                }
            }
            anyLeft = anyLeft || next[seed] < shuffled[seed].size();
        }
    }
    return trials;
}

// The inputs to run: cuts, replacements at the leading tokens and then
// anywhere, and surplus, none of them twice and none a case itself.
std::vector<Trial> planTrials(const std::vector<Seed>& seeds)
{
    std::vector<std::vector<std::string>> cuts;
    std::vector<std::vector<std::string>> replacedAnywhere;
    std::vector<std::vector<std::string>> appended;
    std::set<std::string> tried;
    for (const Seed& seed : seeds) {
        cuts.push_back(cutsOf(seed.input));
        replacedAnywhere.push_back(replacementsOf(seed.input));
        appended.push_back({seed.input + std::string(surplus)});
        tried.insert(seed.input);
    }
    std::mt19937 random(sweepSeed);
    std::vector<Trial> trials = draw(cutShort, cuts, cutBudget, random, tried);
    const auto append = [&trials](std::vector<Trial> more) {
        trials.insert(trials.end(), std::make_move_iterator(more.begin()),
                      std::make_move_iterator(more.end()));
    };
    append(leadingReplacements(seeds, tried));
    append(draw(tokenReplaced, replacedAnywhere, replacementBudget, random, tried));
    append(draw(surplusAppended, appended, surplusBudget, random, tried));
    return trials;
}

std::array<int, 2> makePipe()
{
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) {
        fail(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    return ends;
}

pid_t spawn(const std::string& program, int in, int out, int err)
{
    posix_spawn_file_actions_t actions{};
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    // The sweep ignores SIGPIPE for itself; the program gets the default.
    posix_spawnattr_t attributes{};
    posix_spawnattr_init(&attributes);
    sigset_t defaults{};
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::string path = program;
    std::array<char*, 2> arguments = {path.data(), nullptr};
    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, path.c_str(), &actions, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        fail("cannot start " + program + ": " + std::strerror(error));
    }
    return pid;
}

void closeEnd(pollfd& end)
{
    close(end.fd);
    end.fd = -1; // poll passes over a negative descriptor
}

// Moves what the program wrote on one pipe into `text`; closes the pipe at
// its end.
void drain(pollfd& end, std::string& text)
{
    std::array<char, 65536> buffer{};
    const ssize_t got = read(end.fd, buffer.data(), buffer.size());
    if (got > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
        closeEnd(end);
    }
}

// Feeds the rest of the input to the program; closes the pipe when all of it
// is written or the program has stopped reading.
void feed(pollfd& end, std::string_view input, std::size_t& written)
{
    const ssize_t put = write(end.fd, input.data() + written, input.size() - written);
    if (put > 0) {
        written += static_cast<std::size_t>(put);
    }
    if (written == input.size() || (put < 0 && errno != EAGAIN && errno != EINTR)) {
        closeEnd(end);
    }
}

// Waits for the program to end, and kills it at the deadline.
int reap(pid_t pid, std::chrono::steady_clock::time_point deadline, bool& timedOut)
{
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (timedOut || std::chrono::steady_clock::now() >= deadline) {
            timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return status;
}

// Runs the program on the input, with pipes on all three standard streams.
Run runProgram(const std::string& program, std::string_view input)
{
    const auto in = makePipe();
    const auto out = makePipe();
    const auto err = makePipe();
    const auto deadline = std::chrono::steady_clock::now() + runLimit;
    const pid_t pid = spawn(program, in[0], out[1], err[1]);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    fcntl(in[1], F_SETFL, O_NONBLOCK);

    std::array<pollfd, 3> ends = {{{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
    std::size_t written = 0;
    Run run;
    feed(ends[0], input, written);
    while (ends[1].fd >= 0 || ends[2].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            break;
        }
        poll(ends.data(), ends.size(), static_cast<int>(left.count()));
        if (ends[0].fd >= 0 && ends[0].revents != 0) {
            feed(ends[0], input, written);
        }
        if (ends[1].fd >= 0 && ends[1].revents != 0) {
            drain(ends[1], run.out);
        }
        if (ends[2].fd >= 0 && ends[2].revents != 0) {
            drain(ends[2], run.err);
        }
    }
    for (pollfd& end : ends) {
        if (end.fd >= 0) {
            closeEnd(end);
        }
    }
    run.waitStatus = reap(pid, deadline, run.timedOut);
    return run;
}

std::string problemWithSuccess(const Run& run, const Expectation& expectation, bool mayWriteNothing)
{
    if (!run.err.empty()) {
        return "exit status 0, but standard error is not empty";
    }
    if (expectation.exactOutput && run.out != *expectation.exactOutput) {
        return "surplus input changed standard output (expected the case's .out)";
    }
    if (run.out.empty() && !mayWriteNothing) {
        return "exit status 0 with nothing on standard output";
    }
    return "";
}

std::string problemWithRefusal(const Run& run, std::string_view name)
{
    if (!run.out.empty()) {
        return "exit status 1, but standard output is not empty";
    }
    const std::string prefix = std::string(name) + ": ";
    const bool oneLine = !run.err.empty() && run.err.find('\n') == run.err.size() - 1;
    if (!oneLine || !run.err.starts_with(prefix) || run.err.size() == prefix.size() + 1) {
        return "exit status 1, but standard error is not one line \"" + prefix + "<message>\"";
    }
    return "";
}

// What is wrong with a run, or "" when it ended as the contract promises.
std::string problemWith(const Run& run, const Expectation& expectation, const Options& options)
{
    if (run.timedOut) {
        return "still running after " + std::to_string(runLimit.count()) + " ms; killed";
    }
    if (WIFSIGNALED(run.waitStatus)) {
        const int number = WTERMSIG(run.waitStatus);
        return "killed by signal " + std::to_string(number) + " (" + strsignal(number) + ")";
    }
    const int status = WEXITSTATUS(run.waitStatus);
    if (status == addressSanitizerStatus) {
        return "AddressSanitizer report (exit status " + std::to_string(status) + ")";
    }
    if (status == undefinedSanitizerStatus) {
        return "UndefinedBehaviorSanitizer report (exit status " + std::to_string(status) + ")";
    }
    if (status == 0) {
        return problemWithSuccess(run, expectation, options.mayWriteNothing);
    }
    if (status == 1 && !expectation.mustSucceed) {
        return problemWithRefusal(run, options.name);
    }
    return "exit status " + std::to_string(status) + ", expected " +
           (expectation.mustSucceed ? "0" : "0 or 1");
}

// The bytes as printf '%b' reads them back: printable ASCII as it is, all
// else (and the quote and backslash) as an escape.
std::string escaped(std::string_view bytes)
{
    constexpr std::string_view hex = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            text += "\\n";
        } else if (c == '\t') {
            text += "\\t";
        } else if (c == '\\') {
            text += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f && c != '\'') {
            text += c;
        } else {
            text += "\\x";
            text += hex[byte >> 4U];
            text += hex[byte & 0xfU];
        }
    }
    return text;
}

// The start of what a program wrote, escaped: enough to see what went wrong.
std::string excerpt(std::string_view bytes)
{
    constexpr std::size_t shown = 2000;
    if (bytes.size() <= shown) {
        return escaped(bytes);
    }
    return escaped(bytes.substr(0, shown)) + "... (" + std::to_string(bytes.size()) +
           " bytes in all)";
}

void report(const Trial& trial, const Seed& seed, const Run& run, const std::string& problem)
{
    std::cout << "FAIL " << seed.name << ", " << trial.kind << ": " << problem << '\n'
              << "  input:  printf '%b' '" << escaped(trial.input) << "'\n"
              << "  stdout: '" << excerpt(run.out) << "'\n"
              << "  stderr: '" << excerpt(run.err) << "'\n";
}

} // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const Options options = readOptions(argc, argv);
    const std::vector<Seed> seeds = readSeeds(options.caseFolder);
    if (seeds.empty()) {
        fail("no valid case (<case>.in beside <case>.out) in " + options.caseFolder.string());
    }
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) { // a program may stop reading early
        fail("cannot ignore SIGPIPE");
    }

    const std::vector<Trial> trials = planTrials(seeds);
    std::size_t runs = 0;
    std::size_t failures = 0;
    while (runs < trials.size() && failures < failureLimit) {
        const Trial& trial = trials[runs++];
        const Seed& seed = seeds[trial.seed];
        Expectation expectation;
        if (trial.kind == surplusAppended) {
            expectation.mustSucceed = true;
            if (!options.surplusMayBeRead) {
                expectation.exactOutput = seed.output;
            }
        }
        const Run run = runProgram(options.program, trial.input);
        const std::string problem = problemWith(run, expectation, options);
        if (!problem.empty()) {
            report(trial, seed, run, problem);
            ++failures;
        }
    }

    std::cout << options.name << ": " << seeds.size() << " valid cases; ";
    for (const std::string_view kind : {cutShort, tokenReplaced, surplusAppended}) {
        std::cout << std::count_if(trials.begin(), trials.end(),
                                   [kind](const Trial& trial) { return trial.kind == kind; })
                  << ' ' << kind << ", ";
    }
    std::cout << "ran " << runs << " of " << trials.size() << ": ";
    if (failures != 0) {
        std::cout << failures << " failed\n";
        return 1;
    }
    std::cout << "every one ended well\n";
    return 0;
}
