// The writer: output gathered in a large block and written with few system
// calls, every write checked, so that a full disk or a closed descriptor is
// a failure that the program reports, never a silent success.
//
//     block_: | written since the last flush, up to used_ | room |
//     a piece that does not fit: flush, then the piece goes to the block,
//     or, as large as the block, straight to write()
#pragma once

#include "support/failure.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace support {

class Output {
  public:
    // Large enough that writing a million short lines costs a few hundred
    // system calls instead of a million.
    static constexpr std::size_t defaultBlockSize = std::size_t{1} << 16;

    // Writes to the file descriptor `fd`.
    explicit Output(int fd, std::size_t blockSize = defaultBlockSize)
        : block_(blockSize == 0 ? 1 : blockSize), fd_(fd)
    {
    }

    // Appends to `memory`, which must outlive the writer (unit tests and
    // fuzz targets). A string grows by doubling, so a small block serves;
    // a fuzz target makes three writers for every run, and clearing a
    // large block for each would be a measurable part of the run. Most
    // of its runs write a few lines, under 512 bytes.
    static constexpr std::size_t memoryBlockSize = 512;
    explicit Output(std::string& memory) : block_(memoryBlockSize), memory_(&memory)
    {
    }

    // Neither copied nor moved: a copy would write the same bytes twice.
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    Output& operator<<(std::string_view text)
    {
        // An empty view may hold a null pointer, which memcpy must not get.
        if (text.empty()) {
            return *this;
        }
        if (text.size() > block_.size() - used_) {
            flush();
            if (text.size() >= block_.size()) {
                send(text); // a long text goes out as it is, not through the block
                return *this;
            }
        }
        // A plain copy into a block that is already there: no growth check
        // per piece, which is what many short pieces cost most.
        std::memcpy(block_.data() + used_, text.data(), text.size());
        used_ += text.size();
        return *this;
    }

    Output& operator<<(char c)
    {
        if (used_ == block_.size()) {
            flush();
        }
        block_[used_] = c;
        ++used_;
        return *this;
    }

    // An integer in decimal, with a minus sign when negative.
    template <std::integral Number>
    requires(!std::same_as<Number, char> && !std::same_as<Number, bool>) Output&
    operator<<(Number value)
    {
        std::array<char, 24> digits{}; // room for any 64-bit value and its sign
        const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        return *this << std::string_view(digits.data(),
                                         static_cast<std::size_t>(result.ptr - digits.data()));
    }

    // Writes everything still held in the block. The runner calls this once
    // at the end, so that a run reports success only once all is written.
    void flush()
    {
        if (used_ != 0) {
            send({block_.data(), used_});
            used_ = 0;
        }
    }

    // True while nothing has been written or held for writing.
    [[nodiscard]] bool empty() const
    {
        return used_ == 0 && !sentAny_;
    }

  private:
    void send(std::string_view text)
    {
        sentAny_ = sentAny_ || !text.empty();
        if (memory_ != nullptr) {
            memory_->append(text);
            return;
        }
        while (!text.empty()) {
            const ssize_t put = ::write(fd_, text.data(), text.size());
            if (put > 0) {
                text.remove_prefix(static_cast<std::size_t>(put));
            } else if (put == 0) {
                throw InputOutputFailure("cannot write standard output: nothing was taken");
            } else if (errno != EINTR) {
                throw InputOutputFailure(std::string("cannot write standard output: ") +
                                         std::strerror(errno));
            }
        }
    }

    std::vector<char> block_; // its whole size is room; used_ bytes of it are held
    std::size_t used_ = 0;
    std::string* memory_ = nullptr;
    int fd_ = -1;
    bool sentAny_ = false;
};

} // namespace support
