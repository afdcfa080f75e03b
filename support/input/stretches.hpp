// Stretches of whole words for threads: the bytes not yet taken, at least
// so many where the input holds that many, and on to the end of the word
// they stop in, so that threads can split one stretch among them and no
// word falls between two stretches; and the end of a stretch given back
// when its caller used only its start.
//
//     bytes:     ... | next ......... at least `bytes` ...|word| rest ...
//     taken:           [ the stretch, ending where a word ends ]
//     putBack:                   [ unused ] -> next again
//
// Chunked reading with the word boundary moved to the next whitespace
// byte (the standard way to split text among workers). The storage is made
// for the whole stretch at once (ByteSource::makeRoomFor). Measured:
// bench/micro/reading.cpp.
#pragma once

#include "support/input/bytes.hpp"
#include "support/input/scan.hpp"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace support::detail {

// The stretch of at least `bytes` bytes from `source`, to the end of a
// word, all of it taken (empty only at the end of input). Valid until
// `source` reads again.
inline std::string_view wholeWords(ByteSource& source, std::size_t bytes)
{
    source.makeRoomFor(bytes);
    while (source.unread() < bytes && source.fill()) {
    }
    auto length = std::min(bytes, source.unread());
    for (;;) {
        // fill() keeps the bytes from next on, though it may move them.
        length =
            static_cast<std::size_t>(tokenEnd(source.next + length, source.end()) - source.next);
        if (source.next + length != source.end() || !source.fill()) {
            break;
        }
    }
    const std::string_view words(source.next, length);
    source.next += length;
    return words;
}

// Gives `unused`, the end of the stretch that wholeWords just took, back to
// `source`: the next read starts at it.
inline void putBack(ByteSource& source, std::string_view unused)
{
    if (unused.data() + unused.size() != source.next) {
        throw std::logic_error("putBack: not the end of the last stretch");
    }
    source.next = unused.data();
}

} // namespace support::detail
