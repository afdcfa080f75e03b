// Fresh pages made ready on a helper thread ahead of the thread that
// writes them: the first write to each fresh page of memory costs a trip
// into the system, which clears the page, and where one thread streams
// hundreds of megabytes into blocks of memory (the pair pieces,
// pair_join.hpp) those trips take a third of its time. The helper asks the
// system for the pages of the next few megabytes (MADV_POPULATE_WRITE)
// while the writer fills the ones before, so that the writer's stores find
// their pages ready.
//
//     writer:  RegionsAhead::block() ─► | block | block | block ......... |
//                                             ▲ cut        ▲ asked up to cut + ahead
//     helper:  PagesAhead: each range asked for, made ready in slices
//
// The helper writes no byte of the memory itself, so what the writer
// stores and what the helper does never race; the system makes a page
// ready once, whichever of the two comes first. Where the system cannot
// (an older kernel, no memory), the helper stops asking and the writer's
// own stores make the pages ready, as without it; so does a helper that
// could not be started. It is started only once the blocks fill a region
// of startRegion bytes, so that a short input starts no thread.
//
// The same helper gives regions back to the system once their blocks are
// done with (RegionsAhead::giveBack): clearing the page tables of tens of
// megabytes takes milliseconds, which the writer's next steps then need not
// wait for.
#pragma once

#include "support/memory/blocks.hpp"
#include "support/threads.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace support {

// A helper thread that makes ranges of fresh pages ready, in the order
// asked for. Every range asked for must stay mapped until stop() or the
// destructor has returned.
class PagesAhead {
  public:
    // slice: the most bytes made ready at once, so that stop() waits for
    // little more than a fraction of a millisecond.
    static constexpr std::size_t slice = std::size_t{1} << 18U;

    PagesAhead() = default;
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;
    PagesAhead(PagesAhead&&) = delete;
    PagesAhead& operator=(PagesAhead&&) = delete;
    ~PagesAhead()
    {
        stop();
    }

    // Asks for the pages of [begin, end) to be made ready; starts the
    // helper on the first ask since the last stop.
    void ask(char* begin, char* end)
    {
        if (failed_ || begin >= end) {
            return;
        }
        {
            const std::scoped_lock lock(mutex_);
            if (refused_) {
                failed_ = true;
                return;
            }
            tasks_.push_back(Task{std::pair(begin, end), {}});
        }
        askedBytes_ += static_cast<std::size_t>(end - begin);
        if (!started()) {
            failed_ = true; // no helper: the writer's stores make the pages ready
            return;
        }
        wake_.notify_one();
    }

    // Gives `regions` back to the system on the helper, after the ranges
    // asked for before; here, where no helper can be started. No range
    // asked for afterwards may lie in them.
    void giveBack(detail::BlockRegions regions)
    {
        if (!started()) {
            return; // `regions` goes here
        }
        {
            const std::scoped_lock lock(mutex_);
            tasks_.push_back(Task{{nullptr, nullptr}, std::move(regions)});
        }
        wake_.notify_one();
    }

    // Drops what is still asked and stops the helper, giving back here
    // the regions it has not given back yet: before any memory asked for
    // is given back by other means.
    void stop()
    {
        if (helper_.joinable()) {
            {
                const std::scoped_lock lock(mutex_);
                stopping_ = true;
            }
            wake_.notify_one();
            helper_.join();
        }
        const std::scoped_lock lock(mutex_);
        stopping_ = false;
        tasks_.clear();
    }

    // For the tests: the bytes asked for so far, those of the pages made
    // ready (whole pages, so at least as many once all are done), and
    // whether the system refused, after which nothing more is asked.
    [[nodiscard]] std::size_t asked() const
    {
        return askedBytes_;
    }

    [[nodiscard]] bool refused() const
    {
        const std::scoped_lock lock(mutex_);
        return refused_;
    }

    [[nodiscard]] std::size_t madeReady() const
    {
        const std::scoped_lock lock(mutex_);
        return madeReady_;
    }

  private:
    // A range asked for, or regions to give back (the range null).
    struct Task {
        std::pair<char*, char*> range;
        detail::BlockRegions regions;
    };

    // Whether the helper runs, started here where it did not.
    bool started()
    {
        if (!helper_.joinable()) {
            try {
                helper_ = Thread([this] { work(); });
            } catch (...) {
                return false;
            }
        }
        return true;
    }

    void work()
    {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_.load() || !tasks_.empty(); });
            if (stopping_.load()) {
                return;
            }
            Task task = std::move(tasks_.front());
            tasks_.erase(tasks_.begin());
            lock.unlock();
            if (task.range.first == nullptr) {
                task.regions = detail::BlockRegions(); // given back now, not under the lock
                lock.lock();
                continue;
            }
            auto [begin, end] = task.range;
            // The range widened to whole pages: a region is whole pages,
            // so these stay within it.
            char* const from = begin - reinterpret_cast<std::uintptr_t>(begin) % page;
            char* const to = end + (page - reinterpret_cast<std::uintptr_t>(end) % page) % page;
            std::size_t done = 0;
            bool refused = false;
            for (char* at = from; at < to && !stopping_.load(std::memory_order_relaxed);
                 at += slice) {
                const auto bytes = std::min(slice, static_cast<std::size_t>(to - at));
                if (::madvise(at, bytes, MADV_POPULATE_WRITE) != 0) {
                    refused = true;
                    break;
                }
                done += bytes;
            }
            lock.lock();
            madeReady_ += done;
            if (refused) {
                refused_ = true; // and so every range asked for from now on
                std::erase_if(tasks_, [](const Task& left) { return left.range.first != nullptr; });
            }
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stopping_ = false; // set under the lock, read in the slices without it
    std::vector<Task> tasks_;
    std::size_t madeReady_ = 0;
    bool refused_ = false;
    // Touched by the asking thread only.
    std::size_t askedBytes_ = 0;
    bool failed_ = false;
    Thread helper_; // last: stopped before the rest goes
};

// Makes the fresh pages of [begin, end) ready now, shared out among this
// thread and `helpers` helper threads (threads.hpp), each asking the system
// for a run of pages of its own: for memory that one thread is about to
// fill in one short pass, too short for PagesAhead to keep ahead of it.
// Where the system cannot, the writer's own stores make the pages ready.
inline void readyOnThreads(char* begin, char* end, unsigned helpers)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Whole pages, each holding a byte of the range, so mapped.
    char* const from = begin - reinterpret_cast<std::uintptr_t>(begin) % page;
    char* const to = end + (page - reinterpret_cast<std::uintptr_t>(end) % page) % page;
    if (from >= to) {
        return;
    }
    const std::size_t pages = static_cast<std::size_t>(to - from) / page;
    const std::size_t parts = std::size_t{helpers} + 1;
    onThreads(helpers, [&](unsigned me) {
        char* const at = from + pages * me / parts * page;
        char* const until = from + pages * (me + 1) / parts * page;
        if (at < until) {
            ::madvise(at, static_cast<std::size_t>(until - at), MADV_POPULATE_WRITE);
        }
    });
}

// Blocks cut from regions (detail::BlockRegions), whose pages `pages` makes
// ready up to aheadAfter(bytes cut so far) past the last block cut, asked
// for a stride at a time. (bench/micro/pair_join.cpp: join/*)
class RegionsAhead {
  public:
    // Tuning, on animal-eaters' 10^7 pairs of short words, interleaved
    // runs: ahead 4 MB was slower, 16 MB and a stride of 512 kB or 2 MB no
    // faster beyond the noise. What is made ready and never written is at
    // most aheadAfter bytes a list, left at the end of its last region;
    // with a full `ahead` from the start, that made 10^6 pairs slower than
    // with no helper at all, so the distance grows with the blocks cut, a
    // `share` of them.
    static constexpr std::size_t ahead = std::size_t{1} << 23U;
    static constexpr std::size_t stride = std::size_t{1} << 20U;
    static constexpr std::size_t startRegion = std::size_t{1} << 22U;
    static constexpr std::size_t share = 8;

    // How far past the last block cut its pages are asked for, once
    // `cut` bytes of blocks are cut.
    static constexpr std::size_t aheadAfter(std::size_t cut)
    {
        return std::clamp(cut / share, stride, ahead);
    }

    explicit RegionsAhead(PagesAhead* pages = nullptr) : pages_(pages)
    {
    }

    // A block of `bytes` bytes, as detail::BlockRegions::block.
    char* block(std::size_t bytes)
    {
        char* const at = regions_.block(bytes);
        if (pages_ == nullptr) {
            return at;
        }
        char* const end = regions_.regionEnd();
        if (end != regionEnd_) { // a new region, starting at this block
            regionEnd_ = end;
            asked_ = static_cast<std::size_t>(end - at) >= startRegion ? at : end;
        }
        cut_ += bytes;
        const std::size_t left = static_cast<std::size_t>(end - at) - bytes;
        char* const wanted = at + bytes + std::min(aheadAfter(cut_), left);
        if (wanted >= asked_ + stride || (wanted == end && wanted > asked_)) {
            pages_->ask(asked_, wanted);
            asked_ = wanted;
        }
        return at;
    }

    // Every block given back to the system, on the helper where there is
    // one; the blocks cut next start a new first region.
    void giveBack()
    {
        detail::BlockRegions regions = std::move(regions_);
        *this = RegionsAhead(pages_);
        if (pages_ != nullptr) {
            pages_->giveBack(std::move(regions));
        }
    }

  private:
    detail::BlockRegions regions_{detail::BlockRegions::Growth::doubling};
    PagesAhead* pages_;
    char* regionEnd_ = nullptr;
    char* asked_ = nullptr; // the end of the pages asked for in this region
    std::size_t cut_ = 0;   // the bytes of every block cut
};

} // namespace support
