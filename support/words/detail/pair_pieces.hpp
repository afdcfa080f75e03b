// The pieces of a pair join (pair_join.hpp): each piece's records of first
// and second words, appended in blocks cut from a few regions, the table that
// numbers a piece's distinct first words, and the join's two steps on one
// piece.
//
//     firsts:  | pair 4 | tag 4 | len | bytes | pair 4 | tag 4 | ...
//     seconds: | pair 4 | len | bytes | pair 4 | ...
//     table:   | tag 32 | number+1 32 | ...   tag-filtered open addressing
//
//     step 1 (findSeconds):  the firsts numbered, each tag replaced by its
//                            number; each second found there sets its
//                            pair's bit in `joined`
//     step 2 (chooseFirsts): each distinct first whose pair has its bit
//                            chosen once, by number
#pragma once

#include "support/memory/pages_ahead.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/packed.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace support::detail {

// Records appended in blocks of the regions, each record whole in one
// block.
class PairRecordList {
  public:
    // `bytes` more bytes, from a block of at least `blockSize` bytes where
    // the last one has no room for them.
    char* room(RegionsAhead& regions, std::size_t bytes, std::size_t blockSize)
    {
        if (static_cast<std::size_t>(end_ - at_) < bytes) {
            startBlock(regions, bytes, blockSize);
        }
        char* const at = at_;
        at_ += bytes;
        return at;
    }

    // Gives back the last `bytes` bytes of the last room made.
    void giveBack(std::size_t bytes)
    {
        at_ -= bytes;
    }

    // Calls `visit(begin, end)` for the bytes taken in each block, in
    // the order they were filled.
    template <class Visit>
    void forEachBlock(Visit visit) const
    {
        for (const auto& [begin, end] : full_) {
            visit(begin, end);
        }
        visit(begin_, at_);
    }

  private:
    void startBlock(RegionsAhead& regions, std::size_t bytes, std::size_t blockSize)
    {
        if (begin_ != nullptr) {
            full_.emplace_back(begin_, at_);
        }
        const std::size_t size = std::max(blockSize, bytes);
        begin_ = regions.block(size);
        at_ = begin_;
        end_ = begin_ + size;
    }

    std::vector<std::pair<char*, char*>> full_;
    char* begin_ = nullptr;
    char* at_ = nullptr;
    char* end_ = nullptr;
};

// The records of the pairs whose words fall in one piece, and what the
// steps find there.
struct PairPiece {
    PairRecordList firsts;
    PairRecordList seconds;
    std::size_t firstCount = 0;
    std::size_t distinct = 0;        // the piece's distinct first words, once step 1 counts them
    std::vector<const char*> chosen; // a record of each word step 2 chose
};

// A record: its pair's index, then the word packed (packed.hpp); a
// first word's record holds its tag between (the hash's low half, and
// once step 1 has numbered it, its number among the piece's distinct
// first words). The tag spares step 1 hashing the word again, and the
// number spares step 2 any table; a second word is hashed again in
// step 1, on the helper threads, which costs less than the 4 bytes of
// fresh memory a pair that its tag would take.
struct PairRecord {
    static constexpr std::size_t pairBytes = sizeof(std::uint32_t);
    static constexpr std::size_t firstHeader = 2 * sizeof(std::uint32_t);
    static constexpr std::size_t secondHeader = sizeof(std::uint32_t);

    template <std::size_t header>
    static std::string_view wordIn(const char* record)
    {
        return packed::wordAt(record + header);
    }

    static std::uint32_t tagIn(const char* record)
    {
        return load32(record + pairBytes);
    }

    static std::uint32_t pairOf(const char* record)
    {
        return load32(record);
    }

    template <std::size_t header>
    static constexpr std::size_t recordSize(std::size_t length)
    {
        return header + packed::sizeFor(length);
    }
};

// Calls `visit(record, word)` for each record of `list`, whose records
// have headers of `header` bytes, in the order they were added.
template <std::size_t header, class Visit>
void forEachRecord(const PairRecordList& list, Visit visit)
{
    list.forEachBlock([&](char* begin, const char* end) {
        for (char* record = begin; record != end;) {
            const std::string_view word = PairRecord::wordIn<header>(record);
            visit(record, word);
            record += PairRecord::recordSize<header>(word.size());
        }
    });
}

// The distinct first words of one piece, each numbered from 0 in the
// order first met: tag-filtered open addressing, grown by doubling.
class PairPieceTable {
  public:
    // Empty, with room for `words` words, in at most `mostSlots` slots
    // at first.
    void clear(std::size_t words, std::size_t mostSlots)
    {
        slots_.assign(std::bit_ceil(std::clamp<std::size_t>(2 * words, 16, mostSlots)), Slot{});
        distinct_.clear();
    }

    [[nodiscard]] std::size_t size() const
    {
        return distinct_.size();
    }

    [[nodiscard]] const char* record(std::size_t number) const
    {
        return distinct_[number];
    }

    // The number of `word` of `record`, which becomes the word's first
    // record where the word is new.
    std::size_t intern(const char* record, std::string_view word, std::uint32_t tag)
    {
        if ((distinct_.size() + 1) * 4 > slots_.size() * 3) {
            grow();
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = tag & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.numberPlusOne == 0) {
                distinct_.push_back(record);
                slot = {tag, static_cast<std::uint32_t>(distinct_.size())};
                return distinct_.size() - 1;
            }
            if (slot.tag == tag && sameWord(PairRecord::wordIn<PairRecord::firstHeader>(
                                                distinct_[slot.numberPlusOne - 1]),
                                            word)) {
                return slot.numberPlusOne - 1;
            }
        }
    }

    [[nodiscard]] bool contains(std::string_view word, std::uint32_t tag) const
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = tag & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.numberPlusOne == 0) {
                return false;
            }
            if (slot.tag == tag && sameWord(PairRecord::wordIn<PairRecord::firstHeader>(
                                                distinct_[slot.numberPlusOne - 1]),
                                            word)) {
                return true;
            }
        }
    }

  private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t numberPlusOne = 0; // 0: empty
    };
    static_assert(sizeof(Slot) == 8, "a slot is 8 bytes, eight to a cache line");

    void grow()
    {
        // Twice the slots, each taken one moved to the first free slot
        // from its tag on.
        std::vector<Slot> larger(2 * slots_.size());
        const std::size_t mask = larger.size() - 1;
        for (const Slot& moving : slots_) {
            if (moving.numberPlusOne != 0) {
                std::size_t at = moving.tag & mask;
                while (larger[at].numberPlusOne != 0) {
                    at = (at + 1) & mask;
                }
                larger[at] = moving;
            }
        }
        slots_.swap(larger);
    }

    std::vector<Slot> slots_;
    std::vector<const char*> distinct_;
};

// Step 1 for `piece`: its first words numbered, each record's tag
// replaced by its word's number; then each pair whose second word is
// one of them gets its bit in `joined`, set atomically where other
// threads set bits too.
// `hash` is the join's, and `mostSlots` the most slots its table starts with.
template <class Hash>
void findSeconds(PairPiece& piece, PairPieceTable& table, std::vector<std::uint64_t>& joined,
                 bool shared, const Hash& hash, std::size_t mostSlots)
{
    table.clear(piece.firstCount, mostSlots);
    forEachRecord<PairRecord::firstHeader>(piece.firsts, [&](char* record, std::string_view word) {
        const std::size_t number = table.intern(record, word, PairRecord::tagIn(record));
        store(record + PairRecord::pairBytes, static_cast<std::uint32_t>(number));
    });
    piece.distinct = table.size();
    if (table.size() == 0) {
        return;
    }
    forEachRecord<PairRecord::secondHeader>(
        piece.seconds, [&](const char* record, std::string_view word) {
            if (table.contains(word, static_cast<std::uint32_t>(hash(word)))) {
                const std::uint32_t pair = PairRecord::pairOf(record);
                const std::uint64_t bit = std::uint64_t{1} << (pair % 64);
                if (shared) {
                    std::atomic_ref(joined[pair / 64]).fetch_or(bit, std::memory_order_relaxed);
                } else {
                    joined[pair / 64] |= bit;
                }
            }
        });
}

// Step 2 for `piece`: a record of each distinct first word of the
// piece whose pair, or one of its pairs, has its bit in `joined`, into
// the piece's chosen records; `marks` is room for the words met.
inline void chooseFirsts(PairPiece& piece, const std::vector<std::uint64_t>& joined,
                         std::vector<char>& marks)
{
    marks.assign(piece.distinct, 0);
    forEachRecord<PairRecord::firstHeader>(
        piece.firsts, [&](const char* record, std::string_view /*word*/) {
            const std::uint32_t pair = PairRecord::pairOf(record);
            const std::uint32_t number = load32(record + PairRecord::pairBytes);
            if ((joined[pair / 64] >> (pair % 64) & 1U) != 0 && marks[number] == 0) {
                marks[number] = 1;
                piece.chosen.push_back(record);
            }
        });
}

} // namespace support::detail
