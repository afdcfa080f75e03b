// The fork-and-join helper: every part runs once, wherever it lands; a
// part's failure comes out on the calling thread after all have run; and a
// thread that cannot be started, for whatever reason, leaves its parts to
// the calling thread instead of ending the program.

#include "support/threads.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace {

TEST(OnThreads, RunsEveryPartOnceAndPassesOnAFailure)
{
    for (const unsigned helpers : {0U, 1U, 5U}) {
        std::vector<std::atomic<int>> runs(helpers + 1);
        support::onThreads(helpers, [&](unsigned me) { ++runs[me]; });
        for (unsigned me = 0; me <= helpers; ++me) {
            EXPECT_EQ(runs[me], 1) << "part " << me << " of " << helpers + 1;
        }
    }
    std::vector<std::atomic<int>> runs(4);
    EXPECT_THROW(support::onThreads(3,
                                    [&](unsigned me) {
                                        ++runs[me];
                                        if (me == 2) {
                                            throw std::bad_alloc();
                                        }
                                    }),
                 std::bad_alloc);
    for (const std::atomic<int>& run : runs) {
        EXPECT_EQ(run, 1);
    }
}

// Starts `works` threads, then fails every later start with `Failure`.
template <class Failure>
struct FailingStart {
    unsigned works;

    template <class Part>
    void operator()(std::vector<std::jthread>& threads, Part part) const
    {
        if (threads.size() >= works) {
            throw Failure();
        }
        threads.emplace_back(std::move(part));
    }
};

struct NoThreads : std::system_error {
    NoThreads() : std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again))
    {
    }
};

struct Refused : std::runtime_error {
    Refused() : std::runtime_error("refused")
    {
    }
};

// Each kind of failure to start, at the first thread and after some: every
// part still runs once, on the calling thread where its thread failed, and
// nothing is rethrown (a failure to start is not a failure of the work).
TEST(OnThreads, DoesThePartsOfThreadsThatCannotStart)
{
    for (const unsigned works : {0U, 2U}) {
        SCOPED_TRACE(works);
        const auto check = [&](auto start) {
            const std::thread::id caller = std::this_thread::get_id();
            std::vector<std::atomic<int>> runs(5);
            std::vector<std::thread::id> where(5);
            support::onThreads(
                4,
                [&](unsigned me) {
                    ++runs[me];
                    where[me] = std::this_thread::get_id();
                },
                start);
            for (unsigned me = 0; me <= 4; ++me) {
                EXPECT_EQ(runs[me], 1) << "part " << me;
                EXPECT_EQ(where[me] == caller, me == 0 || me > works) << "part " << me;
            }
        };
        check(FailingStart<NoThreads>{works});
        check(FailingStart<std::bad_alloc>{works});
        check(FailingStart<Refused>{works});
    }
}

} // namespace
