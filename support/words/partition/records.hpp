// A piece's records: each word added to a piece copied to the end of its
// blocks with its tag, so that the input is never held and an occurrence
// costs its bytes and two (an append-only log of records, as the build
// side of a partitioned hash join keeps it).
//
//     piece: | block | block | ...            memory/blocks.hpp
//     block: | record | record | ...          in the order they were added
//     record: | tag | length, 1 | bytes |               length < 255
//             | tag | 255 | length, 8 | bytes |         length >= 255
//
// API: Piece, the blocks and what is known of them; Records<Tags>: a
// record's size, word and tag, a tag combined into one, a record appended
// (append), every record walked in order (forEach).
//
// The tag is held unaligned, copied in and out as bytes, so a record has
// no padding. A piece keeps the length of its longest word, which decides
// how it is taken (short_keys.hpp), and what it was last compacted to
// (compaction.hpp). The most records of one piece is Tuning::mostRecords,
// since a table names one in 32 bits; one more is bad input, not a wrong
// answer. (bench/micro/partition.cpp: pieces/*)
#pragma once

#include "support/failure.hpp"
#include "support/memory/blocks.hpp"
#include "support/words/packed.hpp"
#include "support/words/partition/tuning.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace support::partition {

// The error of a piece that would take more than Tuning::mostRecords.
[[noreturn]] inline void tooManyRecords()
{
    throw BadInput("more than " + std::to_string(Tuning::mostRecords) +
                   " words in one part of the input");
}

// One piece's records and what is known of them.
struct Piece {
    detail::BlockList blocks;
    std::size_t records = 0;
    std::size_t longest = 0; // the longest word's bytes
    // The records that it was last compacted to, and their bytes.
    std::size_t kept = 0;
    std::size_t keptBytes = 0;
};

// The records of a word and a tag of `Tags`, which combines the tags of
// one word's additions in the order they came (Tags::combine).
template <class Tags>
struct Records {
    using Tag = typename Tags::Tag;
    static_assert(std::is_trivially_copyable_v<Tag>, "a tag is copied in and out as bytes");
    static_assert(Tuning::blockSize > sizeof(Tag) + 1 + sizeof(std::size_t),
                  "a block holds a record's header");

    // A record: its tag, then the word packed (packed.hpp).
    static constexpr std::size_t sizeFor(std::size_t length)
    {
        return sizeof(Tag) + packed::sizeFor(length);
    }

    static std::string_view wordIn(const char* record)
    {
        return packed::wordAt(record + sizeof(Tag));
    }

    static Tag tagOf(const char* record)
    {
        Tag tag;
        std::memcpy(&tag, record, sizeof(Tag));
        return tag;
    }

    static void setTag(char* record, const Tag& tag)
    {
        std::memcpy(record, &tag, sizeof(Tag));
    }

    // `later` combined into the tag of `record`.
    static void combineInto(char* record, const Tag& later)
    {
        Tag first = tagOf(record);
        Tags::combine(first, later);
        setTag(record, first);
    }

    // A copy of `word` with `tag` at the end of `piece`, in room that
    // `open(piece, size)` makes where its last block has none.
    template <class Open>
    static char* append(Piece& piece, std::string_view word, const Tag& tag, Open open)
    {
        if (piece.records == Tuning::mostRecords) {
            tooManyRecords();
        }
        const std::size_t size = sizeFor(word.size());
        char* record = piece.blocks.take(size);
        if (record == nullptr) {
            record = open(piece, size);
        }
        setTag(record, tag);
        packed::put(record + sizeof(Tag), word);
        ++piece.records;
        piece.longest = std::max(piece.longest, word.size());
        return record;
    }

    // visit(record, word) for each record of `piece`, in the order they
    // were added.
    template <class Visit>
    static void forEach(const Piece& piece, Visit visit)
    {
        for (const detail::Block& block : piece.blocks.blocks()) {
            for (char* record = block.begin(); record != block.end();) {
                const std::string_view word = wordIn(record);
                visit(record, word);
                record += sizeFor(word.size());
            }
        }
    }
};

} // namespace support::partition
