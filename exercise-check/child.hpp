// Running one command on one input, the learner's solution or this
// project's own program alike: never through a shell, standard input from a
// file of its own, standard output and standard error caught whole, and a
// time limit past which the command and everything it started are killed.
//
//     input -> unnamed temporary file (or /dev/null) -> fd 0 ┐
//                                                            ├ command, in a process group of its
//                                                            own
//     caught <- pipe <- fd 1, caught <- pipe <- fd 2         ┘
//
//     poll() on both pipes until both are closed, the command has ended,
//     the time is up or too much was written; then SIGKILL to the whole
//     group, so that nothing the command started outlives the check, and
//     the command is reaped.
//
// The command is reaped only after its group has been killed: until then it
// is at least a zombie that holds its process id, so the group's id cannot
// pass to a process that is not ours.
#pragma once

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX declares it nowhere

namespace check {

// A check that cannot be made at all (a command that cannot be started, no
// pipe to be had): one line on standard error.
class CannotCheck : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// How a run ended and what it wrote.
struct Outcome {
    enum class End { exited, signalled, timedOut, wroteTooMuch };
    End end = End::exited;
    int code = 0; // the exit status, or the signal that ended it
    std::string out;
    std::string err;
};

struct Limits {
    std::chrono::milliseconds time;
    std::size_t outputBytes; // on each of standard output and standard error
};

namespace detail {

// A file descriptor that is closed when it goes.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1))
    {
    }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor()
    {
        close();
    }
    [[nodiscard]] int get() const
    {
        return fd_;
    }
    void close()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_ = -1;
};

[[noreturn]] inline void fail(const std::string& what)
{
    throw CannotCheck(what + ": " + std::strerror(errno));
}

// The input in a temporary file that has no name, so that nothing is left
// behind; a file rather than a pipe, so that the command may read it at its
// own pace, or not at all, without anyone waiting.
inline Descriptor inputFile(std::string_view input)
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        fail("cannot make a temporary file for the input");
    }
    Descriptor fd(::fcntl(fileno(file), F_DUPFD_CLOEXEC, 0));
    if (std::fclose(file) != 0 || fd.get() < 0) {
        fail("cannot make a temporary file for the input");
    }
    while (!input.empty()) {
        const ssize_t put = ::write(fd.get(), input.data(), input.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            fail("cannot write the input to a temporary file");
        }
        input.remove_prefix(static_cast<std::size_t>(put));
    }
    if (::lseek(fd.get(), 0, SEEK_SET) != 0) {
        fail("cannot rewind the input's temporary file");
    }
    return fd;
}

// The spawn's attributes and file actions, destroyed when they go.
struct SpawnSetup {
    posix_spawnattr_t attributes{};
    posix_spawn_file_actions_t actions{};
    SpawnSetup()
    {
        if (posix_spawnattr_init(&attributes) != 0 ||
            posix_spawn_file_actions_init(&actions) != 0) {
            throw CannotCheck("cannot prepare to start a command");
        }
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    SpawnSetup(SpawnSetup&&) = delete;
    SpawnSetup& operator=(SpawnSetup&&) = delete;
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

} // namespace detail

// Runs `command` (its first word found on PATH where it holds no slash)
// with `input` as standard input, or /dev/null where there is none.
inline Outcome runCommand(const std::vector<std::string>& command,
                          const std::optional<std::string_view>& input, const Limits& limits)
{
    using Clock = std::chrono::steady_clock;
    detail::Descriptor in;
    if (input) {
        in = detail::inputFile(*input);
    } else {
        in = detail::Descriptor(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        if (in.get() < 0) {
            detail::fail("cannot open /dev/null");
        }
    }
    std::array<detail::Descriptor, 2> readEnds;
    std::array<detail::Descriptor, 2> writeEnds;
    for (std::size_t stream = 0; stream < 2; ++stream) {
        std::array<int, 2> ends{};
        if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
            detail::fail("cannot make a pipe");
        }
        readEnds.at(stream) = detail::Descriptor(ends[0]);
        writeEnds.at(stream) = detail::Descriptor(ends[1]);
    }

    detail::SpawnSetup setup;
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t everySignal;
    sigfillset(&everySignal);
    // A group of its own, so that the command and whatever it starts can be
    // killed together; every signal back at its default and none blocked,
    // whatever this process had.
    const auto flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (posix_spawnattr_setflags(&setup.attributes, static_cast<short>(flags)) != 0 ||
        posix_spawnattr_setpgroup(&setup.attributes, 0) != 0 ||
        posix_spawnattr_setsigmask(&setup.attributes, &noSignals) != 0 ||
        posix_spawnattr_setsigdefault(&setup.attributes, &everySignal) != 0 ||
        posix_spawn_file_actions_adddup2(&setup.actions, in.get(), STDIN_FILENO) != 0 ||
        posix_spawn_file_actions_adddup2(&setup.actions, writeEnds[0].get(), STDOUT_FILENO) != 0 ||
        posix_spawn_file_actions_adddup2(&setup.actions, writeEnds[1].get(), STDERR_FILENO) != 0) {
        throw CannotCheck("cannot prepare to start a command");
    }
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (const std::string& word : command) {
        arguments.push_back(const_cast<char*>(word.c_str())); // NOLINT: exec's old signature
    }
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, arguments[0], &setup.actions, &setup.attributes,
                                     arguments.data(), environ);
    if (spawned != 0) {
        throw CannotCheck("cannot run '" + command[0] + "': " + std::strerror(spawned));
    }
    in.close();
    for (detail::Descriptor& end : writeEnds) {
        end.close();
    }

    Outcome outcome;
    std::array<std::string*, 2> caught = {&outcome.out, &outcome.err};
    std::array<bool, 2> open = {true, true};
    bool timedOut = false;
    bool tooMuch = false;
    bool ended = false;
    const Clock::time_point deadline = Clock::now() + limits.time;
    // Asked often enough that a command whose output stays open in
    // something it started is still seen to end soon after it does.
    constexpr std::chrono::milliseconds endedCheck{20};
    std::array<char, 1 << 16> chunk{};
    while (open[0] || open[1]) {
        siginfo_t info{};
        if (!ended &&
            ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == child) {
            // Whatever it started and left holding the pipes goes now; what
            // they hold is still read.
            ended = true;
            ::kill(-child, SIGKILL);
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        std::array<pollfd, 2> watched{};
        nfds_t count = 0;
        std::array<std::size_t, 2> streamOf{};
        for (std::size_t stream = 0; stream < 2; ++stream) {
            if (open.at(stream)) {
                watched.at(count) = {readEnds.at(stream).get(), POLLIN, 0};
                streamOf.at(count) = stream;
                ++count;
            }
        }
        const int ready =
            ::poll(watched.data(), count, static_cast<int>(std::min(left, endedCheck).count()));
        if (ready < 0 && errno != EINTR) {
            ::kill(-child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            detail::fail("cannot wait for a command's output");
        }
        for (nfds_t i = 0; ready > 0 && i < count; ++i) {
            if (watched.at(i).revents == 0) {
                continue;
            }
            const std::size_t stream = streamOf.at(i);
            const ssize_t got = ::read(watched.at(i).fd, chunk.data(), chunk.size());
            if (got > 0) {
                caught.at(stream)->append(chunk.data(), static_cast<std::size_t>(got));
                tooMuch = tooMuch || caught.at(stream)->size() > limits.outputBytes;
            } else if (got == 0 || errno != EINTR) {
                open.at(stream) = false;
            }
        }
        if (tooMuch) {
            break;
        }
    }
    // The pipes are closed, yet the command may still run: it is given what
    // is left of its time to end.
    while (!timedOut && !tooMuch && !ended) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == child) {
            break;
        }
        if (Clock::now() >= deadline) {
            timedOut = true;
            break;
        }
        ::poll(nullptr, 0, 1);
    }
    ::kill(-child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    if (timedOut) {
        outcome.end = Outcome::End::timedOut;
    } else if (tooMuch) {
        outcome.end = Outcome::End::wroteTooMuch;
    } else if (WIFSIGNALED(status)) {
        outcome.end = Outcome::End::signalled;
        outcome.code = WTERMSIG(status);
    } else {
        outcome.code = WEXITSTATUS(status);
    }
    return outcome;
}

} // namespace check
