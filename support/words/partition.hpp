// Words spread into cache-sized pieces by their hash (radix partitioning,
// as main-memory hash joins and hash aggregation do it), so that the
// distinct words are found piece by piece, each piece with a table that
// fits the cache, rather than with one table that every new word visits
// in memory.
//
//     add(word, tags) ──hash──► front: | hash | record | ...  a repeat still held
//                         │                               ORs its tags in place
//                         └─top bits──► piece p: | block | block | ...
//                                          block: | tags | len | bytes | tags | len | ...
//
//     takePieces: piece by piece, a table of the piece's records
//       | tag 32 | index+1 32 | ... ──► the piece's distinct records, tags ORed
//       each distinct word handed on once, then the piece's blocks given back
//
//     record: | tags, 1 | length, 1 | bytes |               length < 255
//             | tags, 1 | 255 | length, 8 | bytes |         length >= 255
//
// The words are copied as they stream from the reader: the input is never
// held, and an occurrence costs its bytes and two. The front table, small
// and direct-mapped, takes in the repeats of recent words (Müller et al.'s
// hybrid of hashing and partitioning), so that input of few distinct words
// keeps few records. An input small enough that one table fits the cache
// takes one piece: the same code, without the spread.
//
// The hash is a template parameter, so that the tests can run the pieces
// on one that gives every word the same value.
#pragma once

#include "support/failure.hpp"
#include "support/words/detail/blocks.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/hash.hpp"
#include "support/words/packed.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

template <class Hash>
class BasicWordPartition {
  public:
    // Tuning, in one place. pieceBytes: the bytes of input that a piece
    // aims at, so that its records and its table stay in a core's own
    // cache. mostPieceBits: at most 2^10 pieces, whose open blocks then
    // take a few megabytes. unknownPieceBits: the pieces where the input's
    // size cannot be known (a pipe). blockSize, firstBlock: the blocks a
    // piece's records are kept in (detail/blocks.hpp). smallFrontSlots: the front table of one
    // piece. frontSlots: the front table's words, 64 kB of slots. (bench/micro/partition.cpp:
    // pieces/*)
    static constexpr std::size_t pieceBytes = std::size_t{1} << 19U;
    static constexpr unsigned mostPieceBits = 10;
    static constexpr unsigned unknownPieceBits = 8;
    static constexpr std::size_t blockSize = detail::BlockList::blockSize;
    static constexpr std::size_t firstBlock = detail::BlockList::firstBlock;
    static constexpr std::size_t smallFrontSlots = 256;
    static constexpr std::size_t frontSlots = 4096;
    static constexpr std::size_t longLength = packed::longLength;
    // The most records of one piece: a table slot names one in 32 bits.
    static constexpr std::size_t mostRecords = std::numeric_limits<std::uint32_t>::max() - 1;

    static_assert(std::has_single_bit(frontSlots) && std::has_single_bit(smallFrontSlots),
                  "the front table is a power of two");
    static_assert(blockSize > 2 + sizeof(std::size_t), "a block holds a record's header");

    // The number of piece bits for an input of at most `bytes` bytes (not
    // known: nullopt): none, the plain path of one piece, up to pieceBytes.
    static unsigned pieceBitsFor(std::optional<std::size_t> bytes)
    {
        if (!bytes) {
            return unknownPieceBits;
        }
        const std::size_t pieces = (*bytes + pieceBytes - 1) / pieceBytes;
        return std::min(mostPieceBits, unsigned(std::bit_width(pieces > 1 ? pieces - 1 : 0)));
    }

    explicit BasicWordPartition(unsigned pieceBits, const Hash& hash = Hash())
        : hash_(hash), bits_(std::min(pieceBits, mostPieceBits)), pieces_(std::size_t{1} << bits_),
          front_(bits_ == 0 ? smallFrontSlots : frontSlots)
    {
    }

    // Adds `word` with `tags`; `word` need not outlive the call.
    void add(std::string_view word, std::uint8_t tags)
    {
        const std::uint64_t hash = hash_(word);
        FrontSlot& front = front_[hash & (front_.size() - 1)];
        if (front.record != nullptr && front.hash == hash &&
            detail::sameWord(wordIn(front.record), word)) {
            *front.record = static_cast<char>(*front.record | static_cast<char>(tags));
            return;
        }
        Piece& piece = pieces_[bits_ == 0 ? 0 : hash >> (64U - bits_)];
        if (piece.records == mostRecords) {
            throw BadInput("more than " + std::to_string(mostRecords) +
                           " words in one part of the input");
        }
        char* const record = piece.blocks.room(recordSize(word.size()));
        record[0] = static_cast<char>(tags);
        packed::put(record + 1, word);
        ++piece.records;
        ++records_;
        front = {hash, record};
    }

    // The records held: at least the distinct words added, and at most
    // the words added.
    [[nodiscard]] std::size_t records() const
    {
        return records_;
    }

    // Takes the pieces one by one: `take(word, tags)` once for each
    // distinct word added, with the tags of all its additions ORed
    // together, the words of a piece together, in no particular order.
    // Each piece's memory is given back once it is taken; the views last
    // until `take` returns. The partition is empty afterwards.
    template <class Take>
    void takePieces(Take take)
    {
        std::fill(front_.begin(), front_.end(), FrontSlot{});
        std::vector<Slot> slots;
        std::vector<char*> distinct;
        for (Piece& piece : pieces_) {
            const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, 2 * piece.records));
            slots.assign(size, Slot{});
            distinct.clear();
            for (const detail::Block& block : piece.blocks.blocks()) {
                for (char* record = block.begin(); record != block.end();) {
                    const std::string_view word = wordIn(record);
                    takeIn(slots, distinct, record, word);
                    record += recordSize(word.size());
                }
            }
            for (const char* record : distinct) {
                take(wordIn(record), static_cast<std::uint8_t>(*record));
            }
            piece = Piece{}; // its blocks go back to the system
        }
        records_ = 0;
    }

  private:
    struct FrontSlot {
        std::uint64_t hash = 0;
        char* record = nullptr;
    };

    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t index = 0; // into the piece's distinct records, plus one; 0: empty
    };
    static_assert(sizeof(Slot) == 8, "a slot is 8 bytes, eight to a cache line");

    struct Piece {
        detail::BlockList blocks;
        std::size_t records = 0;
    };

    // A record: its tags, then the word packed (packed.hpp).
    static constexpr std::size_t recordSize(std::size_t length)
    {
        return 1 + packed::sizeFor(length);
    }

    static std::string_view wordIn(const char* record)
    {
        return packed::wordAt(record + 1);
    }

    // Finds `word` of `record` among the piece's distinct records, its tags
    // ORed into the first record of it, or makes `record` that first.
    void takeIn(std::vector<Slot>& slots, std::vector<char*>& distinct, char* record,
                std::string_view word) const
    {
        const auto tag = static_cast<std::uint32_t>(hash_(word));
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = tag & mask;; at = (at + 1) & mask) {
            Slot& slot = slots[at];
            if (slot.index == 0) {
                distinct.push_back(record);
                slot = {tag, static_cast<std::uint32_t>(distinct.size())};
                return;
            }
            if (slot.tag == tag) {
                char* const first = distinct[slot.index - 1];
                if (detail::sameWord(wordIn(first), word)) {
                    *first = static_cast<char>(*first | *record);
                    return;
                }
            }
        }
    }

    Hash hash_;
    unsigned bits_;
    std::vector<Piece> pieces_;
    std::vector<FrontSlot> front_;
    std::size_t records_ = 0;
};

using WordPartition = BasicWordPartition<WordHash>;

} // namespace support
