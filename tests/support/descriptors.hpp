// Real file descriptors for the support library's tests: pipes, files with
// given contents, and a standard descriptor pointed elsewhere for a while,
// so that the reader and writer are tested on the system calls they make.
#pragma once

#include "support/in_memory.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace testfd {

inline void closeIfOpen(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Writes all of `bytes` to `fd`; false if the system refuses.
inline bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Everything `fd` gives until its end.
inline std::string readAll(int fd)
{
    std::string bytes;
    std::array<char, 4096> chunk{};
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got <= 0) {
            return bytes;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

class Pipe {
  public:
    Pipe()
    {
        std::array<int, 2> ends = {-1, -1};
        if (::pipe(ends.data()) != 0) {
            ADD_FAILURE() << "cannot make a pipe";
        }
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe()
    {
        closeIfOpen(readEnd_);
        closeIfOpen(writeEnd_);
    }

    [[nodiscard]] int readEnd() const
    {
        return readEnd_;
    }
    [[nodiscard]] int writeEnd() const
    {
        return writeEnd_;
    }
    void closeWriteEnd()
    {
        closeIfOpen(writeEnd_);
    }

  private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
};

// `program` run on `bytes` that come through a pipe, whose size the reader
// cannot know. The writer runs on a thread of its own, since the pipe
// holds less.
inline support::Outcome runFromPipe(support::Program program, std::string_view bytes)
{
    Pipe pipe;
    std::thread writer([&] {
        EXPECT_TRUE(writeAll(pipe.writeEnd(), bytes));
        pipe.closeWriteEnd();
    });
    support::Input reader(pipe.readEnd());
    EXPECT_FALSE(reader.bytesLeftAtMost());
    support::Outcome outcome = support::runInMemory(program, reader);
    writer.join();
    return outcome;
}

// A file in the temporary folder, deleted at once so that only the
// descriptor names it; it starts with `contents`, read from the start.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string_view contents = {})
    {
        std::string name = "/tmp/support-test-XXXXXX";
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0) {
            ADD_FAILURE() << "cannot make a temporary file";
            return;
        }
        ::unlink(name.c_str());
        if (!writeAll(fd_, contents) || ::lseek(fd_, 0, SEEK_SET) != 0) {
            ADD_FAILURE() << "cannot fill the temporary file";
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        closeIfOpen(fd_);
    }

    [[nodiscard]] int fd() const
    {
        return fd_;
    }

    // The whole file as it is now.
    [[nodiscard]] std::string contents() const
    {
        if (::lseek(fd_, 0, SEEK_SET) != 0) {
            ADD_FAILURE() << "cannot rewind the temporary file";
        }
        return readAll(fd_);
    }

  private:
    int fd_ = -1;
};

// A descriptor number that is certainly not open.
inline int closedDescriptor()
{
    const int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return fd;
}

// Points the standard descriptor `which` at `replacement` (or closes it,
// for -1) until the end of the scope, when the original comes back.
class Redirect {
  public:
    // The copy kept of the original lies above the standard numbers, so
    // that a standard descriptor closed by an earlier Redirect stays closed.
    Redirect(int which, int replacement)
        : which_(which), saved_(::fcntl(which, F_DUPFD_CLOEXEC, 10))
    {
        if (replacement < 0) {
            ::close(which_);
        } else if (::dup2(replacement, which_) < 0) {
            ADD_FAILURE() << "cannot redirect descriptor " << which_;
        }
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;
    ~Redirect()
    {
        ::dup2(saved_, which_);
        ::close(saved_);
    }

  private:
    int which_;
    int saved_;
};

} // namespace testfd
