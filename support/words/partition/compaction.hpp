// Compacting a piece: where long words repeat more than the front table
// holds (tens of thousands of distinct words of hundreds of bytes), their
// records would take hundreds of megabytes of fresh pages, each cleared by
// the system on its first write. So a piece that needs another block is
// first brought down to its distinct records, each with the tags of its
// repeats combined, in the order they were added, and the blocks it no
// longer needs go to any piece's next block, their pages no longer fresh
// (compaction of an append-only log, as log-structured stores do it; early
// aggregation, as a hash aggregation's partitions may do it).
//
//     piece: | a b a c | b a a d | ... ──compact──► | a b c d |   the other blocks spare
//
//     a piece that needs a block is compacted where, since it last was,
//       it took in >= max(compactFrom, the bytes it was compacted to)  bounded work a record
//       and its records took >= compactLength bytes on average          long enough to pay
//     compacting stops for all where a piece lost < 1 byte in compactWorth
//
// API: dueForCompacting(piece); compact(piece, table, spare, checkOf),
// which gives the records it dropped and whether compacting paid.
//
// Each record moves to the first place from the piece's start where it
// fits, as its blocks' room() placed it, so never past where it was: the
// move is a memmove towards the start, in the order the records were
// added, and a later tag still comes later. (bench/run: store-difference
// colliding; figures in bench/RESULTS.md)
#pragma once

#include "support/memory/blocks.hpp"
#include "support/words/partition/records.hpp"
#include "support/words/partition/table.hpp"
#include "support/words/partition/tuning.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace support::partition {

// True where `piece`, needing a block, should be compacted first: it took
// in enough records, long enough on average, since it last was.
inline bool dueForCompacting(const Piece& piece)
{
    const std::size_t fresh = piece.blocks.bytes() - piece.keptBytes;
    return fresh >= std::max(Tuning::compactFrom, piece.keptBytes) &&
           fresh >= Tuning::compactLength * (piece.records - piece.kept);
}

struct Compacted {
    std::size_t dropped; // the records no longer held
    bool paid;           // false: compacting should stop (compactWorth)
};

// `piece` down to its distinct records, each first record with the tags of
// its repeats combined, found with `table`; the blocks it no longer needs
// moved to `spare`. checkOf(record, word) gives 32 bits of the word's hash,
// and is the caller's last look at the record where it stands.
template <class Tags, class CheckOf>
Compacted compact(Piece& piece, DistinctRecords<Tags>& table, std::vector<detail::Block>& spare,
                  CheckOf checkOf)
{
    using Records = partition::Records<Tags>;
    table.start(piece.records);
    std::size_t bytes = 0;
    Records::forEach(piece, [&](char* record, std::string_view word) {
        const std::uint32_t check = checkOf(record, word);
        bytes += Records::sizeFor(word.size());
        table.takeIn(record, check);
    });
    const std::vector<detail::Block>& blocks = piece.blocks.blocks();
    std::size_t block = 0;
    char* at = blocks[0].begin();
    std::size_t kept = 0;
    for (char* const record : table.distinct()) {
        const std::size_t size = Records::sizeFor(Records::wordIn(record).size());
        while (static_cast<std::size_t>(blocks[block].last() - at) < size) {
            piece.blocks.cutBlockAt(block, at); // no record past its last one
            at = blocks[++block].begin();
        }
        if (at != record) {
            std::memmove(at, record, size);
        }
        at += size;
        kept += size;
    }
    piece.blocks.cutAt(block, at, spare);
    const Compacted compacted{piece.records - table.distinct().size(),
                              (bytes - kept) * Tuning::compactWorth >= bytes - piece.keptBytes};
    piece.records = table.distinct().size();
    piece.kept = piece.records;
    piece.keptBytes = kept;
    return compacted;
}

} // namespace support::partition
