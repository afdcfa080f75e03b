// The word sort's tricks, each a switch beside its plain form, so that a
// test or a benchmark can force the plain form and compare:
//
//     trick             on                          plain
//     keysOnThreads     keys loaded on the helpers  keys loaded on this thread
//     fetchBytesAfter   tied words fetched at once  each waits on memory in turn
//     wideDigits        LSD passes on 11-bit digits LSD passes on bytes
//
// Feature flags, all on by default. Measured by bench/micro/words.cpp
// (sort/distinct/10000000: keys-on-one-thread, no-fetch-after and
// byte-digits beside sortedByWord).
#pragma once

#include <type_traits>

namespace support {

// Each trick is kept for what bench/micro shows against its plain form on
// 10^7 distinct words; at 10^6 words they are within the noise.
struct WordSortTricks {
    // Keys loaded in parts on the helper threads, which share the page
    // faults of the fresh memory they fill; plain: on this thread.
    bool keysOnThreads = true;
    // The words of the small groups that tie on a key fetched all at once,
    // before the groups are taken; plain: each waits on memory in turn.
    bool fetchBytesAfter = true;
    // LSD passes on 11-bit digits; plain: on bytes (radix.hpp).
    bool wideDigits = true;
};

static_assert(std::is_trivially_copyable_v<WordSortTricks>,
              "the tricks are passed by value to every sorter");

} // namespace support
