// Fork and join: parts of one piece of work run on this thread and on
// helper threads, and the first failure of any part comes out here.
//
//     this thread:  start helpers 1..n ─► work(0) ─► any part not started ─► join all
//     helper i:                          work(i)
//
// Starting a thread may fail (std::system_error when the system has no
// more, std::bad_alloc for its state): the parts it would have run then
// run on this thread, so a failure to start costs time, never the result.
// Threads are std::jthread, joined however this function is left, so no
// joinable thread ever meets its destructor (which would end the program).
//
// Steps (inSteps): the same threads, started once, run step after step of
// a few tasks each, a ticket naming the step and its next task to take:
//
//     this thread:  nextStep() ─► ticket = step, tasks ─► take tasks ─► wait for all run ─► ...
//     every thread: take the ticket's next task (compare and swap), run it, until none is left
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace support {

// Helper threads worth starting beside this one for work that `wanted` of
// them could share, on a machine of `cores` cores (0 when it cannot tell):
// at most one for each core but this thread's, and at most `most`.
constexpr unsigned helpersFor(std::size_t wanted, std::size_t cores, std::size_t most)
{
    return static_cast<unsigned>(std::min({wanted, cores > 0 ? cores - 1 : 0, most}));
}

// helpersFor on this machine. The core count is asked for only where a
// helper is wanted at all: asking reads a file of the system's, a few
// microseconds that a short input would spend on every call.
inline unsigned helpersHere(std::size_t wanted, std::size_t most)
{
    return wanted == 0 ? 0 : helpersFor(wanted, std::thread::hardware_concurrency(), most);
}

// How onThreads starts a thread, the one place a test can make it fail.
struct StartThread {
    template <class Part>
    void operator()(std::vector<std::jthread>& threads, Part part) const
    {
        threads.emplace_back(std::move(part));
    }
};

// Runs work(0) on this thread and work(1) to work(helpers) on threads of
// their own, as many as can be started, the rest on this thread after its
// own; returns once all have run, rethrowing the first part's failure.
template <class Work, class Start = StartThread>
void onThreads(unsigned helpers, Work work, Start start = {})
{
    std::vector<std::exception_ptr> failures(std::size_t{helpers} + 1);
    const auto guarded = [&](unsigned me) {
        try {
            work(me);
        } catch (...) {
            failures[me] = std::current_exception();
        }
    };
    unsigned started = 0;
    {
        std::vector<std::jthread> threads;
        threads.reserve(helpers);
        try {
            for (; started < helpers; ++started) {
                start(threads, [&guarded, me = started + 1] { guarded(me); });
            }
        } catch (...) {
            // fewer threads than asked for: this one does the rest
        }
        guarded(0);
        for (unsigned me = started + 1; me <= helpers; ++me) {
            guarded(me);
        }
    } // joins the threads
    for (const std::exception_ptr& failed : failures) {
        if (failed) {
            std::rethrow_exception(failed);
        }
    }
}

// Runs steps one after another, each a few tasks shared out among this
// thread and `helpers` helper threads started once for all the steps (a
// start costs tens of microseconds, and a late one holds up its step):
// `nextStep()`, on this thread, says how many tasks the next step has (at
// most mostStepTasks; 0: no more steps), once every task of the step before
// has run; `task(index)` runs each of them once, on whichever thread takes
// it. A thread that could not start takes none, so no step waits for it.
// The first failure of a task ends the steps and comes out here, as does
// one of nextStep().
inline constexpr std::size_t mostStepTasks = 0xFFFF;

template <class NextStep, class Task, class Start = StartThread>
void inSteps(unsigned helpers, NextStep nextStep, Task task, Start start = {})
{
    // ticket: the step's number, its tasks and the next one to take, 16
    // bits each of the last two, so that a thread takes a task only of the
    // step it saw; `left`: the step's tasks not yet run.
    constexpr std::uint64_t over = ~std::uint64_t{0};
    constexpr unsigned indexBits = 16;
    constexpr std::uint64_t indexMask = (std::uint64_t{1} << indexBits) - 1;
    std::atomic<std::uint64_t> ticket = 0;
    std::atomic<std::size_t> left = 0;
    std::mutex failed;
    std::exception_ptr firstFailure;
    // Takes and runs the tasks of the step the ticket names, until none is
    // left to take; false once the steps are over.
    const auto takeTasks = [&] {
        for (std::uint64_t seen = ticket.load(std::memory_order_acquire);;) {
            if (seen == over) {
                return false;
            }
            const std::uint64_t next = seen & indexMask;
            if (next == ((seen >> indexBits) & indexMask)) {
                return true;
            }
            if (!ticket.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel)) {
                continue;
            }
            try {
                task(static_cast<std::size_t>(next));
            } catch (...) {
                const std::scoped_lock lock(failed);
                if (!firstFailure) {
                    firstFailure = std::current_exception();
                }
            }
            if (left.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                left.notify_one();
            }
            seen = ticket.load(std::memory_order_acquire);
        }
    };
    onThreads(
        helpers,
        [&](unsigned me) {
            if (me != 0) {
                while (takeTasks()) {
                    // Every task taken: until the ticket names another step,
                    // or the end.
                    const std::uint64_t now = ticket.load(std::memory_order_acquire);
                    if (now != over && (now & indexMask) == ((now >> indexBits) & indexMask)) {
                        ticket.wait(now, std::memory_order_acquire);
                    }
                }
                return;
            }
            // The end made known however this thread leaves, so that no helper
            // waits for a step that never comes.
            class EndOfSteps {
              public:
                explicit EndOfSteps(std::atomic<std::uint64_t>& shared) : shared_(shared)
                {
                }
                EndOfSteps(const EndOfSteps&) = delete;
                EndOfSteps& operator=(const EndOfSteps&) = delete;
                ~EndOfSteps()
                {
                    shared_.store(over, std::memory_order_release);
                    shared_.notify_all();
                }

              private:
                std::atomic<std::uint64_t>& shared_;
            };
            const EndOfSteps end(ticket);
            for (std::uint64_t step = 1;; step = (step + 1) & 0x7FFF'FFFFU) {
                const std::size_t tasks = std::min<std::size_t>(nextStep(), mostStepTasks);
                if (tasks == 0) {
                    return;
                }
                left.store(tasks, std::memory_order_relaxed);
                ticket.store((step << (2 * indexBits)) | (std::uint64_t{tasks} << indexBits),
                             std::memory_order_release);
                ticket.notify_all();
                takeTasks();
                for (std::size_t now = left.load(std::memory_order_acquire); now != 0;
                     now = left.load(std::memory_order_acquire)) {
                    left.wait(now, std::memory_order_acquire);
                }
                if (const std::scoped_lock lock(failed); firstFailure) {
                    return;
                }
            }
        },
        start);
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
}

} // namespace support
