// The writer: exact bytes in memory, through a file and a pipe, and every
// failed write reported, never taken for success.

#include "support/output.hpp"

#include "descriptors.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The message of the InputOutputFailure that `write` ends with, or nothing.
template <typename Write>
std::optional<std::string> failureOf(Write write)
{
    // Only InputOutputFailure is caught. Another exception passes on to GoogleTest and fails the
    // test, so nullopt always means that the write returned normally.
    try {
        write();
    } catch (const support::InputOutputFailure& problem) {
        return problem.what();
    }
    return std::nullopt;
}

TEST(OutputIntegers, EveryWidthAndSignInDecimal)
{
    std::string memory;
    support::Output output(memory);
    // INT_MIN and the 64-bit minimum have no positive counterpart in their own type, so the sign
    // cannot be split off by plain negation. The uint8_t must come out as the digits 200, not as
    // one byte, while each ' ' stays a character.
    output << INT_MIN << ' ' << 0 << ' ' << INT_MAX << ' '
           << std::numeric_limits<std::int64_t>::min() << ' '
           << std::numeric_limits<std::int64_t>::max() << ' '
           << std::numeric_limits<std::size_t>::max() << ' ' << std::ptrdiff_t{-1} << ' '
           << std::uint8_t{200} << ' ' << short{-7};
    output.flush();
    EXPECT_EQ(memory, "-2147483648 0 2147483647 -9223372036854775808 9223372036854775807 "
                      "18446744073709551615 -1 200 -7");
}

TEST(OutputText, CharsAndTextsKeepTheirOrder)
{
    std::string memory;
    support::Output output(memory);
    output << "a" << 'b' << std::string_view{} << "" << std::string("cd") << '\n' << '\0' << "e";
    output.flush();
    // The length 7 is given because a string built from the literal alone would end at the zero
    // byte, after five characters.
    EXPECT_EQ(memory, std::string("abcd\n\0e", 7));
}

// Texts below, at and above the block size, after a partly filled block,
// so that each of the writer's paths is taken on the way.
std::string writeMixed(support::Output& output, std::size_t blockSize)
{
    std::string expected;
    std::size_t serial = 0;
    for (const std::size_t length : {blockSize - 1, blockSize, blockSize + 1, std::size_t{1},
                                     3 * blockSize, std::size_t{0}, blockSize / 2}) {
        // A round does not start on an empty block: the bytes of the round before, at least its
        // '|', shift where the next text falls.
        for (const std::size_t lead : {std::size_t{0}, std::size_t{1}, blockSize - 1}) {
            // The letter changes each round, so a piece lost, repeated or swapped shows up. The 7
            // lengths times 3 leads make 21 rounds, so no letter comes twice.
            const std::string before(lead, static_cast<char>('a' + serial % 26));
            const std::string text(length, static_cast<char>('A' + serial % 26));
            output << before << text << '|';
            expected += before + text + '|';
            ++serial;
        }
    }
    // Numbers of one to five characters drift across the block's edge at changing offsets. With a
    // block of 2 bytes, "-1000" is longer than the block itself.
    for (int i = -1000; i <= 1000; ++i) {
        output << i << ' ';
        expected += std::to_string(i) + ' ';
    }
    output.flush();
    return expected;
}

TEST(OutputText, ExactBytesIntoMemory)
{
    std::string memory;
    support::Output output(memory);
    const std::string expected = writeMixed(output, support::Output::defaultBlockSize);
    EXPECT_EQ(memory, expected);
}

TEST(OutputText, ExactBytesIntoAFileWithSmallAndLargeBlocks)
{
    for (const std::size_t blockSize :
         {std::size_t{2}, std::size_t{16}, std::size_t{4096}, support::Output::defaultBlockSize}) {
        SCOPED_TRACE(blockSize);
        const testfd::TemporaryFile file;
        support::Output output(file.fd(), blockSize);
        // The writer's own block size is passed on, so the lengths lie around its real edge: for 2
        // they are 1, 2, 3, 1, 6, 0 and 1.
        const std::string expected = writeMixed(output, blockSize);
        EXPECT_EQ(file.contents(), expected);
    }
}

TEST(OutputText, ExactBytesThroughAPipeFarLargerThanItHolds)
{
    for (const std::size_t blockSize : {std::size_t{16}, support::Output::defaultBlockSize}) {
        SCOPED_TRACE(blockSize);
        testfd::Pipe pipe;
        std::string got;
        // The reader must run while the writer writes, since a full pipe blocks the writer until
        // someone takes bytes out. Until the join, got belongs to this thread alone.
        std::jthread reader([&pipe, &got] { got = testfd::readAll(pipe.readEnd()); });
        std::string expected;
        {
            support::Output output(pipe.writeEnd(), blockSize);
            expected = writeMixed(output, blockSize);
            const std::string large(1 << 20, 'z');
            output << large;
            output.flush();
            expected += large;
        }
        // Closing the write end gives the reader its end of file. It comes after the flush, which
        // still needs the descriptor, and before the join, which would otherwise wait forever.
        pipe.closeWriteEnd();
        reader.join();
        EXPECT_EQ(got, expected);
    }
}

TEST(OutputText, NothingReachesTheDescriptorBeforeTheFlush)
{
    // What a run writes before it refuses its input must not have left yet.
    const testfd::TemporaryFile file;
    support::Output output(file.fd());
    output << "partial answer " << 42 << '\n';
    EXPECT_EQ(file.contents(), "");
    EXPECT_FALSE(output.empty());
    output.flush();
    EXPECT_EQ(file.contents(), "partial answer 42\n");
}

TEST(OutputText, EmptyOnlyUntilAByteIsWritten)
{
    std::string memory;
    support::Output output(memory);
    EXPECT_TRUE(output.empty());
    output << "" << std::string_view{};
    EXPECT_TRUE(output.empty());
    output << std::string(support::Output::defaultBlockSize, 'x'); // sent past the block
    output.flush();
    EXPECT_FALSE(output.empty()); // sent already counts as written
}

TEST(OutputFailure, EveryFailedWriteIsReported)
{
    struct Failing {
        std::string_view name;
        int fd;
        std::string_view message;
    };
    // The device /dev/full can be opened, but each write to it fails with ENOSPC.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const int readOnly = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(readOnly, 0);
    const std::vector<Failing> descriptors = {
        {"/dev/full", full, "cannot write standard output: No space left on device"},
        {"a closed descriptor", testfd::closedDescriptor(),
         "cannot write standard output: Bad file descriptor"},
        {"a descriptor open only for reading", readOnly,
         "cannot write standard output: Bad file descriptor"},
    };
    for (const Failing& failing : descriptors) {
        SCOPED_TRACE(failing.name);
        // Held in the block until the flush.
        support::Output small(failing.fd);
        // These three bytes fit in the default block, so the bad descriptor is not noticed until
        // the flush below.
        EXPECT_EQ(failureOf([&small] { small << "x" << 1 << '\n'; }), std::nullopt);
        EXPECT_EQ(failureOf([&small] { small.flush(); }), failing.message);
        // Written at once: a text of a block or more.
        support::Output large(failing.fd, 8);
        // The text has 13 bytes against a block of 8, so the failure must come from << itself,
        // without a flush.
        EXPECT_EQ(failureOf([&large] { large << "eight or more"; }), failing.message);
        // Written when a char fills the block.
        support::Output chars(failing.fd, 2);
        // Three chars cannot all stay in a block of 2. Whether the second or the third sets off
        // the write is left open.
        EXPECT_EQ(failureOf([&chars] { chars << 'a' << 'b' << 'c'; }), failing.message);
    }
    ::close(readOnly);
    ::close(full);
}

// A handler that does nothing is still needed: by default SIGUSR1 ends the process, and an ignored
// signal would not interrupt a write.
void ignoreSignal(int /*signal*/)
{
}

TEST(OutputFailure, AnInterruptedWriteIsNoFailureAndLosesNothing)
{
    // Without SA_RESTART a signal during a blocked write makes it fail with
    // EINTR, or return having taken only part of the bytes.
    struct sigaction handler = {};
    handler.sa_handler = ignoreSignal;
    struct sigaction previous = {};
    ASSERT_EQ(::sigaction(SIGUSR1, &handler, &previous), 0);

    testfd::Pipe pipe;
    std::string got;
    std::jthread reader([&pipe, &got] {
        std::array<char, 4096> chunk{};
        for (;;) {
            // The slow reader keeps the pipe full and the writer blocked. Taking 4 MiB in pieces
            // of at most 4096 bytes needs 1024 reads or more, so over 100 ms, time for many
            // signals.
            std::this_thread::sleep_for(100us);
            const ssize_t read = ::read(pipe.readEnd(), chunk.data(), chunk.size());
            if (read <= 0) {
                return;
            }
            got.append(chunk.data(), static_cast<std::size_t>(read));
        }
    });
    // Taken on the test's own thread, which does the writing. The signal is aimed at that thread,
    // as one landing in the reader could make its read fail and end it early.
    const pthread_t writer = ::pthread_self();
    std::atomic<bool> done = false;
    std::jthread interrupter([writer, &done] {
        while (!done) {
            std::this_thread::sleep_for(500us);
            ::pthread_kill(writer, SIGUSR1);
        }
    });

    std::string expected;
    for (int i = 0; expected.size() < (std::size_t{1} << 22); ++i) {
        expected += std::to_string(i) + ' ';
    }
    {
        support::Output output(pipe.writeEnd());
        EXPECT_EQ(failureOf([&output, &expected] {
                      output << expected;
                      output.flush();
                  }),
                  std::nullopt);
    }
    done = true;
    // The interrupter has to be gone before the old handler is put back, or a late SIGUSR1 could
    // meet the default action and end the process.
    interrupter.join();
    pipe.closeWriteEnd();
    reader.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(got.size(), expected.size());
    // Compared as a bool, so a mismatch does not print two strings of 4 MiB.
    EXPECT_TRUE(got == expected);
}

TEST(OutputFailure, NothingToWriteIsNoFailure)
{
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    support::Output output(full);
    // A byte sent to /dev/full would fail, so success here shows that an empty flush sends none.
    EXPECT_EQ(failureOf([&output] { output.flush(); }), std::nullopt);
    ::close(full);
}

} // namespace
