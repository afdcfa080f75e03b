// A word partition's options (partition.hpp): the tag each word carries
// and how one word's tags combine, how the words are spread into pieces,
// and when the pieces' memory goes back to the system.
//
//     struct Tags {                       // the contract on the Tags parameter
//         using Tag = ...;                // trivially copyable, held unaligned
//         static void combine(Tag& first, const Tag& later);
//     };
//
//     PieceOrder      byHash: top bits of the hash   byLeadingBytes: ranges in byte order
//     PieceRelease    eachPiece: once it is taken    together: all at once, from regions
//
// A word's tags combine in the order they were added, the earlier first,
// so that a tag may be a latest position or a count as well as bits.
#pragma once

#include <cstdint>

namespace support {

// Tags of bits, ORed: which of a few lists a word stands in.
struct OredTags {
    using Tag = std::uint8_t;
    static void combine(Tag& first, const Tag& later)
    {
        first = static_cast<Tag>(first | later);
    }
};

// How words are spread into pieces: by their hash, or by ranges of their
// first two bytes, so that the pieces stand in byte order.
enum class PieceOrder { byHash, byLeadingBytes };

// When the pieces' memory goes back to the system: each piece's once it is
// taken, in blocks of its own, or all of it at once, the blocks cut from a
// few large regions. Giving back hundreds of blocks one by one, each a call
// that flushes the address cache of every core the helper threads ran on,
// costs recent-users, whose pieces are taken on threads and go back
// together anyway (bench/run: recent-users distinct, recent-mix; figures
// in bench/RESULTS.md). Together, takePieces gives nothing back until
// every piece is taken.
enum class PieceRelease { eachPiece, together };

} // namespace support
