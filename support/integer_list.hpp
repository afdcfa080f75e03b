// The list that holds the integers a program reads, for the programs that
// keep up to millions of them.
#pragma once

#include "support/input.hpp"
#include "support/memory/large_arrays.hpp"

#include <algorithm>
#include <cstddef>

namespace support {

// An empty list with room for the `count` integers announced in `input`,
// but for no more than the bytes left in it can hold (a digit and a
// separator each), so that a long list never grows and copies itself.
// Where the bytes left cannot be known (a pipe), the room is for no more
// than 4 MB of them (two huge pages, a million numbers), and the list grows
// beyond that as the numbers come. Either way it starts large, without the
// copies of the small arrays it would pass through, and a count far beyond
// what the input holds costs no more than addresses, of which only the
// part written gets memory.
inline LargeVector<int> integerListFor(const Input& input, int count)
{
    LargeVector<int> list;
    if (!reserveFor(list, input, count, 2)) {
        constexpr int mostAhead = static_cast<int>(2 * LargeArrays<int>::hugePage / sizeof(int));
        list.reserve(static_cast<std::size_t>(std::clamp(count, 0, mostAhead)));
    }
    return list;
}

} // namespace support
