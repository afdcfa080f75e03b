// The bytes a reader takes tokens from: a file descriptor read in chunks
// into storage that grows, or bytes already in memory. The reader moves
// `next` forward over what it takes (skipSpaces steps over whitespace);
// this keeps the bytes from `next` to end(), reads more after them on
// request (fill), makes room for a stretch at once (makeRoomFor), and at
// the end of a run gives the bytes read but not taken back to a descriptor
// that can seek (leaveUnread).
//
//     storage_: | taken | next ... end() (read, not yet taken) | room |
//     fill():   the unread bytes move to the front, storage_ doubles when
//               they fill it, and one read() appends after them
//
//     way of growing       when                      why
//     double on fill()     the unread bytes fill it  a token longer than a chunk
//     makeRoomFor(bytes)   a stretch of known size   one copy, not a doubling each
//
// A buffered reader over read(2), one chunk a call, with a sliding window:
// the bytes taken are dropped when the rest moves to the front. Measured
// with the reader: bench/micro/reading.cpp.
#pragma once

#include "support/failure.hpp"
#include "support/input/scan.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace support::detail {

class ByteSource {
  public:
    // Enough bytes per read that a large input costs few system calls, few
    // enough that a program that needs one word reads little past it.
    static constexpr std::size_t defaultChunkSize = std::size_t{1} << 17;
    // leaveUnread moves the offset back by as many bytes as are unread.
    static_assert(sizeof(off_t) >= sizeof(std::ptrdiff_t), "an offset holds any unread count");

    // Reads the file descriptor `fd` in chunks of about `chunkSize` bytes,
    // each only when the bytes before it are used up.
    explicit ByteSource(int fd, std::size_t chunkSize = defaultChunkSize)
        : storage_(chunkSize == 0 ? 1 : chunkSize), fd_(fd), chunkSize_(storage_.size())
    {
        next = storage_.data();
        end_ = next;
    }

    // Reads `bytes`, held in memory by the caller, which must outlive this.
    explicit ByteSource(std::string_view bytes)
        : next(bytes.data()), end_(bytes.data() + bytes.size())
    {
    }

    // Neither copied nor moved: a copy would point into the other's bytes.
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    ~ByteSource() = default;

    // One past the last byte read.
    [[nodiscard]] const char* end() const
    {
        return end_;
    }

    // The bytes read and not yet taken.
    [[nodiscard]] std::size_t unread() const
    {
        return static_cast<std::size_t>(end_ - next);
    }

    // Steps over whitespace, reading on as needed; false at the end of input.
    bool skipSpaces()
    {
        for (;;) {
            // A local pointer: a byte read through next might for all the
            // compiler knows be part of next itself, which it would then
            // store before every byte.
            const char* at = next;
            while (at != end_ && isSpace(*at)) {
                ++at;
            }
            next = at;
            if (next != end_) {
                return true;
            }
            if (!fill()) {
                return false;
            }
        }
    }

    // Reads more input after the unread bytes, keeping those (they may move
    // to the front of the storage, which grows when they fill it). False at
    // the end of input; a failed read is an InputOutputFailure, never taken
    // for the end.
    bool fill()
    {
        if (!reading()) {
            return false;
        }
        const std::size_t kept = unread();
        if (next != storage_.data()) {
            std::memmove(storage_.data(), next, kept);
        }
        if (storage_.size() - kept < chunkSize_) {
            storage_.resize(2 * storage_.size());
        }
        next = storage_.data();
        end_ = next + kept;
        for (;;) {
            const ssize_t got = ::read(fd_, storage_.data() + kept, storage_.size() - kept);
            if (got > 0) {
                end_ += got;
                return true;
            }
            if (got == 0) {
                ended_ = true; // nothing is read after the end, even from a terminal
                return false;
            }
            if (errno != EINTR) {
                throw InputOutputFailure(std::string("cannot read standard input: ") +
                                         std::strerror(errno));
            }
        }
    }

    // Storage for `bytes` unread bytes and a chunk more, made at once: each
    // doubling on the way would copy the bytes and clear fresh pages
    // (about 4 ms of a 30 ms run, for 2 MB stretches).
    void makeRoomFor(std::size_t bytes)
    {
        if (!reading() || storage_.size() >= bytes + chunkSize_) {
            return;
        }
        std::vector<char> larger(bytes + chunkSize_);
        std::copy(next, end_, larger.data());
        end_ = larger.data() + (end_ - next);
        next = larger.data();
        storage_ = std::move(larger);
    }

    // Moves the offset of a descriptor that can seek (a file; a pipe or a
    // terminal cannot) back over the bytes read but not taken, so that what
    // follows the last item taken is left to the next reader of the
    // descriptor, as POSIX asks of a utility that stops before the end of
    // its input: `{ prog; cat; } < file` hands the rest to cat. Nothing is
    // read after it.
    void leaveUnread()
    {
        const std::ptrdiff_t left = end_ - next;
        end_ = next;
        ended_ = true;
        if (fd_ >= 0 && left > 0) {
            // A pipe or a terminal refuses (ESPIPE): what it gave cannot go back.
            ::lseek(fd_, -off_t{left}, SEEK_CUR);
        }
    }

    // At most how many more bytes there are to read: those read and not yet
    // taken, and, when the descriptor is a regular file, what is left of it;
    // nothing when that cannot be known (a pipe, a terminal).
    [[nodiscard]] std::optional<std::size_t> bytesLeftAtMost() const
    {
        if (!reading()) {
            return unread();
        }
        struct stat file {};
        if (::fstat(fd_, &file) != 0 || !S_ISREG(file.st_mode)) {
            return std::nullopt;
        }
        const off_t offset = ::lseek(fd_, 0, SEEK_CUR);
        if (offset < 0 || offset > file.st_size) {
            return std::nullopt;
        }
        return unread() + static_cast<std::size_t>(file.st_size - offset);
    }

    // The first byte not yet taken: the reader moves it forward, never past
    // end(); fill() and makeRoomFor() may move the bytes from it on, and it
    // with them.
    const char* next = nullptr;

  private:
    std::vector<char> storage_;
    const char* end_ = nullptr; // one past the last byte read
    int fd_ = -1;               // -1 for bytes in memory
    bool ended_ = false;        // once the end is reached
    std::size_t chunkSize_ = 0;

    // Whether there may be more to read from the descriptor.
    [[nodiscard]] bool reading() const
    {
        return fd_ >= 0 && !ended_;
    }
};

} // namespace support::detail
