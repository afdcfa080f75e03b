// The fork-and-join helper: every part runs once, wherever it lands; a
// part's failure comes out on the calling thread after all have run; and a
// thread that cannot be started, for whatever reason, leaves its parts to
// the calling thread instead of ending the program. The same for helper
// threads kept from one run to the next: started only as a run first needs
// them, the parts past their most on the calling thread, and a failure or
// a thread that did not start leaving the later runs whole.

#include "support/threads.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>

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
    void operator()(std::vector<support::Thread>& threads, Part part) const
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

// Every helper runs on a stack of Thread::stackBytes, whatever the
// process's stack limit, which a thread of the standard library's would
// take as its size; a moved thread is joined once, by its new owner.
TEST(Thread, HelpersHaveAStackOfTheirOwnSize)
{
    const auto stackOfThisThread = [] {
        pthread_attr_t attributes;
        EXPECT_EQ(::pthread_getattr_np(::pthread_self(), &attributes), 0);
        std::size_t size = 0;
        EXPECT_EQ(::pthread_attr_getstacksize(&attributes, &size), 0);
        ::pthread_attr_destroy(&attributes);
        return size;
    };
    std::vector<std::size_t> sizes(4);
    support::onThreads(3, [&](unsigned me) { sizes[me] = stackOfThisThread(); });
    for (unsigned me = 1; me <= 3; ++me) {
        EXPECT_EQ(sizes[me], support::Thread::stackBytes) << me;
    }
    std::atomic<int> runs = 0;
    support::Thread first([&] { ++runs; });
    support::Thread second = std::move(first);
    EXPECT_FALSE(first.joinable()); // NOLINT(bugprone-use-after-move): the move is the case
    EXPECT_TRUE(second.joinable());
    second.join();
    EXPECT_FALSE(second.joinable());
    EXPECT_EQ(runs, 1);
}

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

TEST(HelperThreads, RunsEveryPartOnceInEachRunStartingHelpersAsNeeded)
{
    // Runs of fewer helpers than the most, as many, and more (their parts
    // on this thread), one of them failing; each helper started once, by
    // the first run that needs it, and a failure leaves the next run whole.
    struct Run {
        unsigned helpers;
        unsigned startedAfter;
        int failing; // the part that throws, or -1
    };
    const std::vector<Run> runs = {
        {0, 0, -1}, {1, 1, -1}, {3, 3, 2}, {2, 3, -1}, {5, 3, 5}, {5, 3, -1}, {3, 3, -1},
    };
    support::HelperThreads threads(3);
    EXPECT_EQ(threads.most(), 3U);
    const std::thread::id caller = std::this_thread::get_id();
    for (const Run& run : runs) {
        SCOPED_TRACE(run.helpers);
        std::vector<std::atomic<int>> ran(run.helpers + 1);
        std::vector<std::thread::id> where(run.helpers + 1);
        const auto work = [&](unsigned me) {
            ++ran[me];
            where[me] = std::this_thread::get_id();
            if (static_cast<int>(me) == run.failing) {
                throw std::bad_alloc();
            }
        };
        if (run.failing < 0) {
            threads.run(run.helpers, work);
        } else {
            EXPECT_THROW(threads.run(run.helpers, work), std::bad_alloc);
        }
        EXPECT_EQ(threads.started(), run.startedAfter);
        for (unsigned me = 0; me <= run.helpers; ++me) {
            EXPECT_EQ(ran[me], 1) << "part " << me;
            EXPECT_EQ(where[me] == caller, me == 0 || me > threads.most()) << "part " << me;
        }
    }
}

// As for onThreads: every part of every run still runs once, on this
// thread where its helper failed to start, and nothing is rethrown; no
// start is tried again once one failed.
TEST(HelperThreads, DoesThePartsOfThreadsThatCannotStart)
{
    for (const unsigned works : {0U, 2U}) {
        SCOPED_TRACE(works);
        const auto check = [&](auto start) {
            support::BasicHelperThreads<decltype(start)> threads(4, start);
            const std::thread::id caller = std::this_thread::get_id();
            for (const unsigned helpers : {4U, 1U, 4U}) {
                std::vector<std::atomic<int>> runs(helpers + 1);
                std::vector<std::thread::id> where(helpers + 1);
                threads.run(helpers, [&](unsigned me) {
                    ++runs[me];
                    where[me] = std::this_thread::get_id();
                });
                for (unsigned me = 0; me <= helpers; ++me) {
                    EXPECT_EQ(runs[me], 1) << "part " << me << " of " << helpers + 1;
                    EXPECT_EQ(where[me] == caller, me == 0 || me > works) << "part " << me;
                }
            }
            EXPECT_EQ(threads.started(), works);
        };
        check(FailingStart<NoThreads>{works});
        check(FailingStart<std::bad_alloc>{works});
        check(FailingStart<Refused>{works});
    }
}

// Steps of 1 to 9 tasks and of none, among no helper, two and five, and
// with threads that cannot start: each task of a step runs once, and the
// next step begins only once every task of the one before has run.
TEST(InSteps, EveryTaskOnceAndEachStepAfterTheOneBefore)
{
    const std::vector<std::size_t> steps = {3, 1, 9, 2, 0, 4};
    const auto check = [&](unsigned helpers, auto start) {
        std::vector<std::atomic<int>> runs(steps.size() * 10);
        std::size_t step = 0;
        support::inSteps(
            helpers,
            [&]() -> std::size_t {
                if (step > 0) {
                    for (std::size_t task = 0; task < 10; ++task) {
                        EXPECT_EQ(runs[(step - 1) * 10 + task], task < steps[step - 1] ? 1 : 0)
                            << "step " << step - 1 << " task " << task;
                    }
                }
                return steps[step++];
            },
            [&](std::size_t task) {
                ASSERT_LT(task, steps[step - 1]);
                ++runs[(step - 1) * 10 + task];
            },
            start);
        EXPECT_EQ(step, 5U); // the step of no tasks ends them
    };
    for (const unsigned helpers : {0U, 2U, 5U}) {
        SCOPED_TRACE(helpers);
        check(helpers, support::StartThread());
    }
    for (const unsigned works : {0U, 2U}) {
        SCOPED_TRACE(works);
        check(4, FailingStart<NoThreads>{works});
    }
}

// A failing task ends the steps after its own and comes out; so does a
// failure of the next step's count; no helper is left waiting.
TEST(InSteps, AFailureEndsTheSteps)
{
    for (const unsigned helpers : {0U, 3U}) {
        std::size_t steps = 0;
        EXPECT_THROW(support::inSteps(
                         helpers, [&]() -> std::size_t { return ++steps <= 5 ? 4 : 0; },
                         [&](std::size_t task) {
                             if (steps == 2 && task == 1) {
                                 throw Refused();
                             }
                         }),
                     Refused);
        EXPECT_EQ(steps, 2U) << helpers;
        EXPECT_THROW(support::inSteps(
                         helpers,
                         [&]() -> std::size_t {
                             if (steps == 4) {
                                 throw std::bad_alloc();
                             }
                             return ++steps;
                         },
                         [](std::size_t /*task*/) {}),
                     std::bad_alloc);
        EXPECT_EQ(steps, 4U) << helpers;
    }
}

} // namespace
