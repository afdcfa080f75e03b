// The list that holds the integers a program reads, for the programs that
// keep up to millions of them.
#pragma once

#include "large_arrays.hpp"

#include <algorithm>
#include <cstddef>

namespace support {

// An empty list with room for the first `count` integers announced, but for
// no more than 4 MB of them (two huge pages, a million numbers). A long list
// so starts on huge pages and grows on huge pages, without the hundreds of
// page faults of the small arrays it would pass through nor, up to a
// million, any growing at all: a million numbers of one digit are read and
// kept in a tenth less time or better. A count far beyond what the input
// holds costs no more than those 4 MB of addresses, of which only the part
// written gets memory.
inline LargeVector<int> integerListFor(int count)
{
    constexpr int mostAhead = static_cast<int>(2 * LargeArrays<int>::hugePage / sizeof(int));
    LargeVector<int> list;
    list.reserve(static_cast<std::size_t>(std::clamp(count, 0, mostAhead)));
    return list;
}

} // namespace support
