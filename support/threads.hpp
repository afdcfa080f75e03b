// Fork and join: parts of one piece of work run on this thread and on
// helper threads, and the first failure of any part comes out here.
//
//     this thread:  start helpers 1..n ─► work(0) ─► any part not started ─► join all
//     helper i:                          work(i)
//
// Starting a thread may fail (std::system_error when the system has no
// more, std::bad_alloc for its state): the parts it would have run then
// run on this thread, so a failure to start costs time, never the result.
// Threads are joined however this function is left, so no thread outlives
// the work it was given.
//
// Thread: every helper starts through StartThread, the one place threads
// start, on a stack of Thread::stackBytes of its own. A thread started by
// the standard library takes the process's stack limit as its stack size:
// 64 kB under `ulimit -s 64`, too small for the parts that ran fine on
// this thread; 8 MB or more by default, address space that `ulimit -v`
// counts for every helper. No part puts a large array on its stack (those
// live on the heap), so a fixed stack serves under any limit.
//
// Under a limit of address space (`ulimit -v`), glibc's malloc would give
// each thread that allocates an arena of its own, 64 MB of address space
// reserved at once, eight helpers half a gigabyte: more than the whole
// limit of an input of 100 MB. So where the process has such a limit, the
// first start keeps malloc to its one main arena (mallopt(M_ARENA_MAX)),
// whose threads then share its lock; without a limit, address space costs
// nothing and each thread keeps its own (one arena cost recent-users and
// store-difference a tenth of their time at 10^7 words, bench/run's
// typical shape).
//
// HelperThreads: the same for several pieces of work one after another,
// each helper started on the first run that wants it and woken for each
// later one. A thread's start and end cost a tenth of a millisecond or
// more each, and where another thread gives memory back to the system
// (memory/pages_ahead.hpp) they wait for it: the system maps and unmaps a
// thread's stack.
//
// inSteps: steps of a few tasks each, one after another, on HelperThreads
// started once for all of them; each task is taken by whichever thread is
// free, so that no step waits for a thread that is slow to wake.
//
// No part may wait for another part to do something: a part whose thread
// could not start runs only after this thread's own part, and a part that
// failed does nothing more. Work that hands results between its parts
// (positioned.hpp) takes everything that could fail before its parts begin
// and stops every wait when one fails.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

namespace support {

// The most helper threads any one piece of work starts beside the thread
// that asks, the one maximum every parallel call of the library shares:
// past eight threads in all, the words' passes are bound by memory, not by
// cores (bench/run's word shapes at 10^7 items).
inline constexpr unsigned mostHelperThreads = 7;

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

// A thread running `body`, on a stack of stackBytes, joined when it goes.
class Thread {
  public:
    // The helpers' stack: every part also runs on the calling thread,
    // where the programs pass under `ulimit -s 64`, the sanitizer build
    // too (tests/resource-limits.sh); eight times that leaves a margin for
    // deeper inputs, at 4 MB of address space for all seven helpers.
    static constexpr std::size_t stackBytes = std::size_t{1} << 19U;

    Thread() = default;

    // Starts `body` (which must not throw) on a thread of its own; throws
    // std::system_error where the system starts no more threads and
    // std::bad_alloc where the body's copy finds no memory.
    template <class Body>
    explicit Thread(Body body)
    {
        oneArenaUnderAddressLimit();
        auto owned = std::make_unique<Body>(std::move(body));
        pthread_attr_t attributes;
        int failed = ::pthread_attr_init(&attributes);
        if (failed == 0) {
            failed = ::pthread_attr_setstacksize(&attributes, stackBytes);
            pthread_t handle{};
            if (failed == 0) {
                failed = ::pthread_create(&handle, &attributes, &Thread::enter<Body>, owned.get());
            }
            ::pthread_attr_destroy(&attributes);
            if (failed == 0) {
                static_cast<void>(owned.release()); // the thread's now, freed as it ends
                handle_ = handle;
            }
        }
        if (failed != 0) {
            throw std::system_error(failed, std::generic_category(), "cannot start a thread");
        }
    }

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    Thread(Thread&& other) noexcept : handle_(std::exchange(other.handle_, std::nullopt))
    {
    }
    Thread& operator=(Thread&& other) noexcept
    {
        if (this != &other) {
            join();
            handle_ = std::exchange(other.handle_, std::nullopt);
        }
        return *this;
    }

    ~Thread()
    {
        join();
    }

    [[nodiscard]] bool joinable() const
    {
        return handle_.has_value();
    }

    // Waits for the thread to end, where it runs.
    void join() noexcept
    {
        if (handle_) {
            ::pthread_join(*handle_, nullptr);
            handle_.reset();
        }
    }

  private:
    // See the top of this file. Asked at every start, which costs a system
    // call against the tens of microseconds of the start itself.
    static void oneArenaUnderAddressLimit() noexcept
    {
        rlimit limit{};
        if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            ::mallopt(M_ARENA_MAX, 1);
        }
    }

    template <class Body>
    static void* enter(void* body) noexcept
    {
        const std::unique_ptr<Body> owned(static_cast<Body*>(body));
        (*owned)();
        return nullptr;
    }

    std::optional<pthread_t> handle_;
};

// How onThreads and HelperThreads start a thread, the one place a test can
// make it fail.
struct StartThread {
    template <class Part>
    void operator()(std::vector<Thread>& threads, Part part) const
    {
        threads.emplace_back(std::move(part));
    }
};

namespace detail {

// The failures of a run's parts: each part run guarded, so that every part
// runs whatever the others do, and the first part's failure rethrown once
// all have run.
class PartFailures {
  public:
    explicit PartFailures(unsigned helpers) : failures_(std::size_t{helpers} + 1)
    {
    }

    template <class Work>
    void run(Work& work, unsigned me) noexcept
    {
        try {
            work(me);
        } catch (...) {
            failures_[me] = std::current_exception();
        }
    }

    void rethrowFirst() const
    {
        for (const std::exception_ptr& failed : failures_) {
            if (failed) {
                std::rethrow_exception(failed);
            }
        }
    }

  private:
    std::vector<std::exception_ptr> failures_;
};

} // namespace detail

// Runs work(0) on this thread and work(1) to work(helpers) on threads of
// their own, as many as can be started, the rest on this thread after its
// own; returns once all have run, rethrowing the first part's failure.
template <class Work, class Start = StartThread>
void onThreads(unsigned helpers, Work work, Start start = {})
{
    detail::PartFailures failures(helpers);
    const auto guarded = [&](unsigned me) { failures.run(work, me); };
    unsigned started = 0;
    {
        std::vector<Thread> threads;
        try {
            threads.reserve(helpers);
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
    failures.rethrowFirst();
}

// Helper threads started once and given the parts of one piece of work
// after another: run(helpers, work) is onThreads(helpers, work), with the
// helpers it needs started on the first run that needs them and asleep
// between runs. A thread that cannot be started leaves its parts to the
// calling thread, in that run and every later one. run is called from one
// thread at a time, never from a part.
template <class Start = StartThread>
class BasicHelperThreads {
  public:
    // At most `most` helpers, none started yet.
    explicit BasicHelperThreads(unsigned most, Start start = {}) : most_(most), start_(start)
    {
    }

    BasicHelperThreads(const BasicHelperThreads&) = delete;
    BasicHelperThreads& operator=(const BasicHelperThreads&) = delete;
    BasicHelperThreads(BasicHelperThreads&&) = delete;
    BasicHelperThreads& operator=(BasicHelperThreads&&) = delete;

    ~BasicHelperThreads()
    {
        {
            const std::scoped_lock lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        threads_.clear(); // joins them, before the rest goes
    }

    [[nodiscard]] unsigned most() const
    {
        return most_;
    }

    // The helper threads running.
    [[nodiscard]] unsigned started() const
    {
        return static_cast<unsigned>(threads_.size());
    }

    // Runs work(0) on this thread and work(1) to work(helpers) on helper
    // threads; the parts of helpers past most(), or that cannot be
    // started, run on this thread after its own. Returns once all have
    // run, rethrowing the first part's failure.
    template <class Work>
    void run(unsigned helpers, Work work)
    {
        startUpTo(std::min(helpers, most_));
        detail::PartFailures failures(helpers);
        const auto guarded = [&](unsigned me) { failures.run(work, me); };
        const unsigned onHelpers = std::min(helpers, started());
        if (onHelpers > 0) {
            {
                const std::scoped_lock lock(mutex_);
                part_ = [](const void* parts, unsigned me) {
                    (*static_cast<const decltype(guarded)*>(parts))(me);
                };
                parts_ = &guarded;
                working_ = onHelpers;
                busy_ = onHelpers;
                ++round_;
            }
            wake_.notify_all();
        }
        guarded(0);
        for (unsigned me = onHelpers + 1; me <= helpers; ++me) {
            guarded(me);
        }
        if (onHelpers > 0) {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [&] { return busy_ == 0; });
        }
        failures.rethrowFirst();
    }

  private:
    void startUpTo(unsigned helpers)
    {
        if (refused_) {
            return;
        }
        try {
            threads_.reserve(helpers);
            while (threads_.size() < helpers) {
                start_(threads_, [this, me = started() + 1] { serve(me); });
            }
        } catch (...) {
            refused_ = true; // this thread does the parts of those not started
        }
    }

    // Helper `me`: its part of each run that has one, until the helpers
    // stop.
    void serve(unsigned me)
    {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) {
                return;
            }
            seen = round_;
            if (me > working_) {
                continue;
            }
            const auto part = part_;
            const void* const parts = parts_;
            lock.unlock();
            part(parts, me); // never throws: the parts are guarded
            lock.lock();
            if (--busy_ == 0) {
                done_.notify_one();
            }
        }
    }

    unsigned most_;
    Start start_;
    bool refused_ = false; // a start failed: no more are tried
    std::mutex mutex_;
    std::condition_variable wake_; // a run, or the helpers' stop
    std::condition_variable done_; // the last helper's part of a run done
    std::uint64_t round_ = 0;      // the runs so far
    unsigned working_ = 0;         // the helpers with a part in this run
    unsigned busy_ = 0;            // those not done with it yet
    bool stopping_ = false;
    void (*part_)(const void*, unsigned) = nullptr; // part `me` of the work at `parts_`
    const void* parts_ = nullptr;
    std::vector<Thread> threads_; // last: joined before the rest goes
};

using HelperThreads = BasicHelperThreads<>;

// Runs steps one after another, each a few tasks shared out among this
// thread and up to `helpers` helper threads started once for all the steps
// (BasicHelperThreads; a start costs tens of microseconds, and a late one
// holds up its step): `nextStep()`, on this thread, says how many tasks the
// next step has (0: no more steps), once every task of the step before has
// run; `task(index)` runs each of them once, on whichever thread takes it
// next. A thread that could not start takes none, since this thread takes
// what is left. The first failure of a task ends the steps once its step
// is over and comes out here, as does one of nextStep().
template <class NextStep, class Task, class Start = StartThread>
void inSteps(unsigned helpers, NextStep nextStep, Task task, Start start = {})
{
    BasicHelperThreads<Start> threads(helpers, start);
    for (std::size_t tasks = nextStep(); tasks != 0; tasks = nextStep()) {
        std::atomic<std::size_t> next = 0;
        // No helper woken for a step that has no task left for it.
        const auto wanted = static_cast<unsigned>(std::min<std::size_t>(helpers, tasks - 1));
        threads.run(wanted, [&](unsigned /*me*/) {
            for (std::size_t at = next.fetch_add(1, std::memory_order_relaxed); at < tasks;
                 at = next.fetch_add(1, std::memory_order_relaxed)) {
                task(at);
            }
        });
    }
}

} // namespace support
