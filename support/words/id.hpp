// The number a word table gives a word, and lists of such numbers.
//
// Words are numbered densely, 0 for the first distinct word, 1 for the
// next, so that a list of a million words read as numbers takes 4 MB and a
// set of them is a bitset (id_set.hpp).
#pragma once

#include "support/memory/large_arrays.hpp"

#include <cstdint>

namespace support {

using WordId = std::uint32_t;

// A list of word numbers, its storage from memory/large_arrays.hpp once large.
using WordIdList = LargeVector<WordId>;

} // namespace support
