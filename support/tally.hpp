// Counting into an array of counters too large for the caches, one counter
// at a time, as records name them.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace support {

// Adds 1 to the counters it is given, each a few additions after it was
// asked for, and asks the processor to fetch it the moment it is named.
//
// In an array of tens of megabytes a counter named at random is a miss in
// every cache, a tenth of a microsecond, and a program that reads a record
// between two additions has only one or two of them under way at a time.
// Fetched ahead while the next records are read, the misses overlap
// (bench/run: subject-tally, distinct).
class CounterPipeline {
  public:
    explicit CounterPipeline(std::span<int> counters) : counters_(counters)
    {
    }

    // Adds 1 to counters[index] (which must exist), now or by the time
    // finish() returns.
    void add(std::size_t index)
    {
        __builtin_prefetch(&counters_[index], 1);
        if (waiting_ == depth) {
            ++counters_[pending_[oldest_]];
        } else {
            ++waiting_;
        }
        pending_[oldest_] = index;
        oldest_ = (oldest_ + 1) % depth;
    }

    // Makes the additions still waiting; the counters then hold every one,
    // and the pipeline is empty.
    void finish()
    {
        for (std::size_t i = 0; i < waiting_; ++i) {
            ++counters_[pending_[i]];
        }
        waiting_ = 0;
        oldest_ = 0;
    }

  private:
    // About as many records as are read while one counter is fetched.
    static constexpr std::size_t depth = 16;

    std::span<int> counters_;
    std::array<std::size_t, depth> pending_{};
    std::size_t waiting_ = 0; // how many of pending_ are still to be added
    // The oldest waiting index while pending_ is full, the next free slot
    // before.
    std::size_t oldest_ = 0;
};

} // namespace support
