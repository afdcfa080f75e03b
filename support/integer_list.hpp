// The list that holds the integers a program reads, for the programs that
// keep up to millions of them.
#pragma once

#include "large_arrays.hpp"

#include <algorithm>
#include <cstddef>

namespace support {

// An empty list with room for the first `count` integers announced, but for
// no more than one huge page of them. A long list so starts on a huge page
// and grows on huge pages, without the hundreds of page faults of the
// smaller arrays that it would pass through (a million numbers read about a
// tenth faster), while a count far beyond what the input holds costs no more
// than those 2 MB.
inline LargeVector<int> integerListFor(int count)
{
    constexpr int onePage = static_cast<int>(LargeArrays<int>::hugePage / sizeof(int));
    LargeVector<int> list;
    list.reserve(static_cast<std::size_t>(std::clamp(count, 0, onePage)));
    return list;
}

} // namespace support
