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
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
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

} // namespace support
