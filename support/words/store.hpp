// The words of a word table, by number: each word's bytes copied once into
// large blocks, so that a million words cost a few allocations rather than a
// million, and a repeated word costs nothing.
//
//     refs_ (by number)      blocks of records, each a 2 MB huge page
//     [0] ─────────────────► | id | len | bytes ... pad | id | len | bytes ... |
//     [1] ──────────────────────────────────────────────┘
//
//     record: | id, 4 | length, 1 | the word's bytes | to 8 |          length < 255
//             | id, 4 | 255 | length, 8 | the word's bytes | to 8 |    length >= 255
//
//     reference, 32 bits: | block, 14 bits | offset in 8-byte units, 18 bits |
//     (a table slot holds it plus one, so the last block number is not used)
//
// A table slot names a word by its reference, and the record holds the
// word's number, so that one visit to the record finds both the word and
// its number. Records start on 8 bytes, so that 32 bits reach 32 GiB of
// words, and a slot stays 8 bytes; a word of nine bytes, about the usual,
// takes 16 bytes and 4 in refs_. The one-byte length is kept for memory,
// not speed: with a length of four bytes that word would take 24.
//
// Memory that a table has outgrown is handed to the store (keepForWords):
// its 2 MB pieces become blocks, so that words mostly fill pages the
// program already has, rather than fresh ones that the system must clear
// and fault in one by one.
#pragma once

#include "support/failure.hpp"
#include "support/memory/large_arrays.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/id.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

class WordStore {
  public:
    // Tuning and layout, in one place. blockSize: a huge page, so a block is
    // one TLB entry and one page fault. firstBlock: the first blocks are
    // small, each twice the one before, so that a short input clears a few
    // kilobytes rather than 2 MB. longLength: the length from which a word's
    // length takes nine bytes instead of one. unit: records start on it.
    static constexpr std::size_t blockSize = std::size_t{1} << 21U;
    static constexpr std::size_t firstBlock = 4096;
    static constexpr std::size_t longLength = 255;
    static constexpr std::size_t unit = 8;
    static constexpr unsigned offsetBits = 18; // units in a block
    // The most blocks: a reference plus one, as a table slot holds it, is 32 bits.
    static constexpr std::size_t mostBlocks = (std::size_t{1} << (32U - offsetBits)) - 1;
    static constexpr std::size_t shortHeader = sizeof(WordId) + 1;
    static constexpr std::size_t longHeader = shortHeader + sizeof(std::size_t);

    static_assert(blockSize == LargeArrays<char>::hugePage,
                  "a block of words is one huge page, as large arrays are aligned to");
    static_assert(blockSize == unit << offsetBits,
                  "a reference's offset reaches every unit of a block");
    static_assert(firstBlock % unit == 0 && std::has_single_bit(blockSize / firstBlock),
                  "the first blocks double up to blockSize, in whole units");
    static_assert(longLength <= 255, "a short word's length is one byte");
    static_assert(((mostBlocks - 1) << offsetBits | ((std::size_t{1} << offsetBits) - 1)) <
                      std::numeric_limits<std::uint32_t>::max(),
                  "a reference plus one, as a table slot holds it, fits 32 bits");
    static_assert(shortHeader < unit, "a short record's header and its first bytes share a unit");

    // With at most `mostBytes` bytes of blocks (the tests lower it to reach
    // the refusal without gigabytes of words).
    explicit WordStore(std::size_t mostBytes = std::numeric_limits<std::size_t>::max())
        : mostBytes_(mostBytes)
    {
    }

    WordStore(const WordStore&) = delete;
    WordStore& operator=(const WordStore&) = delete;

    // The store moved from is left empty and usable.
    WordStore(WordStore&& other) noexcept : mostBytes_(other.mostBytes_)
    {
        swap(other);
    }

    WordStore& operator=(WordStore&& other) noexcept
    {
        if (this != &other) {
            WordStore moved(std::move(other));
            swap(moved);
        }
        return *this;
    }

    ~WordStore() = default;

    void swap(WordStore& other) noexcept
    {
        refs_.swap(other.refs_);
        blocks_.swap(other.blocks_);
        memory_.swap(other.memory_);
        spareBlocks_.swap(other.spareBlocks_);
        std::swap(used_, other.used_);
        std::swap(left_, other.left_);
        std::swap(blockBytes_, other.blockBytes_);
        std::swap(mostBytes_, other.mostBytes_);
    }

    // Stores `word` as number size(), and returns its reference. More
    // words than 32 GiB of records hold are bad input; past memory,
    // std::bad_alloc.
    std::uint32_t add(std::string_view word)
    {
        const std::size_t header = headerFor(word.size());
        const std::size_t needed = (header + word.size() + unit - 1) / unit * unit;
        if (needed > left_) {
            newBlock(needed);
        }
        const auto ref =
            static_cast<std::uint32_t>(((blocks_.size() - 1) << offsetBits) | (used_ / unit));
        char* const record = blocks_.back().start + used_;
        detail::store(record, static_cast<WordId>(refs_.size()));
        if (word.size() < longLength) {
            record[sizeof(WordId)] = static_cast<char>(word.size());
        } else {
            record[sizeof(WordId)] = static_cast<char>(longLength);
            detail::store(record + shortHeader, word.size());
        }
        detail::copyWord(record + header, word);
        refs_.push_back(ref); // before the bytes count as used, in case it fails
        used_ += needed;
        left_ -= needed;
        return ref;
    }

    // The word numbered `id`, valid as long as this store.
    [[gnu::always_inline]] std::string_view operator[](WordId id) const
    {
        return wordIn(record(refs_[id]));
    }

    [[nodiscard]] std::size_t size() const
    {
        return refs_.size();
    }

    // Room for `words` words in all in the list by number (only a hint).
    void reserve(std::size_t words)
    {
        refs_.reserve(words);
    }

    // The record that `ref` names, and the number and word it holds.
    [[nodiscard]] const char* record(std::uint32_t ref) const
    {
        return blocks_[ref >> offsetBits].start +
               std::size_t{ref & ((1U << offsetBits) - 1)} * unit;
    }

    static WordId idIn(const char* record)
    {
        return detail::load32(record);
    }

    [[gnu::always_inline]] static std::string_view wordIn(const char* record)
    {
        const auto length = static_cast<unsigned char>(record[sizeof(WordId)]);
        if (length < longLength) {
            return {record + shortHeader, length};
        }
        std::size_t longer = 0;
        std::memcpy(&longer, record + shortHeader, sizeof longer);
        return {record + longHeader, longer};
    }

    static constexpr std::size_t headerFor(std::size_t length)
    {
        return length < longLength ? shortHeader : longHeader;
    }

    // Starts fetching into the cache where word `id` is (prefetchWhere),
    // then, once that has arrived, its record (prefetch): a walk over words
    // in an order of their own asks for both some steps ahead of where it
    // is. With `at`, which the caller knows is at most the word's length,
    // the fetch is of the word's bytes from `at` on, an address inside the
    // record whichever header it has (a word of `at` bytes or more that is
    // shorter than longLength has the short one).
    void prefetchWhere(WordId id) const
    {
        __builtin_prefetch(&refs_[id]);
    }

    // Starts fetching the record that `ref` names, and the bytes where the
    // word ends if it is `length` bytes long (none more for 0): a table lookup knows the
    // length of the word it looks for, which the stored word has unless
    // their tags agree by chance. The second address is kept inside the
    // record's block, so that it is in the store's memory whatever the
    // stored word's length.
    [[gnu::always_inline]] void prefetchRecord(std::uint32_t ref, std::size_t length) const
    {
        const Block& block = blocks_[ref >> offsetBits];
        const std::size_t offset = std::size_t{ref & ((1U << offsetBits) - 1)} * unit;
        __builtin_prefetch(block.start + offset);
        const std::size_t end = offset + headerFor(length) + length;
        if (length > 0 && end < block.size) {
            __builtin_prefetch(block.start + end);
        }
    }

    void prefetch(WordId id, std::size_t at = 0) const
    {
        const char* const stored = record(refs_[id]);
        __builtin_prefetch(at == 0 ? stored : stored + headerFor(at) + at);
    }

    // Takes `memory`, a table outgrown, to hold words: each whole 2 MB of it
    // becomes a block. Less than a block is left with the caller. Where
    // memory runs out, `memory` is left as it was.
    template <class T>
    void keepForWords(ZeroedArray<T>& memory)
    {
        const std::size_t bytes = memory.size() * sizeof(T);
        if (bytes < blockSize) {
            return;
        }
        memory_.reserve(memory_.size() + 1);
        spareBlocks_.reserve(spareBlocks_.size() + bytes / blockSize);
        auto kept = std::make_shared<ZeroedArray<T>>(std::move(memory));
        // Its bytes are only ever written as a record before they are read.
        char* const start = reinterpret_cast<char*>(kept->data());
        for (std::size_t offset = 0; offset + blockSize <= bytes; offset += blockSize) {
            spareBlocks_.push_back(start + offset);
        }
        memory_.push_back(std::move(kept));
    }

  private:
    static constexpr std::size_t doublings = std::countr_zero(blockSize / firstBlock);

    [[noreturn, gnu::cold, gnu::noinline]] static void refuseMore(std::size_t mostBytes)
    {
        throw BadInput("more than " + std::to_string(mostBytes >> 20U) + " MiB of distinct words");
    }

    // A block with room for `needed` bytes: the next in the doubling, a
    // spare 2 MB one where there is one, or one of its own for a word
    // larger than a block (whose record thus starts at its block's start).
    void newBlock(std::size_t needed)
    {
        const std::size_t grown =
            blocks_.size() < doublings ? firstBlock << blocks_.size() : blockSize;
        const std::size_t size = std::max(grown, needed);
        if (blocks_.size() >= mostBlocks) {
            refuseMore(mostBlocks * blockSize);
        }
        if (size > mostBytes_ - std::min(mostBytes_, blockBytes_)) {
            refuseMore(mostBytes_);
        }
        blocks_.reserve(blocks_.size() + 1);
        if (size == blockSize && !spareBlocks_.empty()) {
            blocks_.push_back({spareBlocks_.back(), size});
            spareBlocks_.pop_back();
        } else {
            memory_.reserve(memory_.size() + 1);
            auto block = std::make_shared<ZeroedArray<char>>(size);
            blocks_.push_back({block->data(), size});
            memory_.push_back(std::move(block));
        }
        blockBytes_ += size;
        used_ = 0;
        left_ = size;
    }

    struct Block {
        char* start;
        std::size_t size;
    };

    LargeVector<std::uint32_t> refs_;           // by number: the word's record
    std::vector<Block> blocks_;                 // each block of records
    std::vector<std::shared_ptr<void>> memory_; // what the blocks lie in
    std::vector<char*> spareBlocks_;            // 2 MB pieces of tables not used yet
    std::size_t used_ = 0;                      // the bytes used in the last block
    std::size_t left_ = 0;                      // the bytes left in it
    std::size_t blockBytes_ = 0;                // the bytes of all blocks begun
    std::size_t mostBytes_;
};

namespace detail {

// For a walk over `ids` that is at `at`: asks for the record of
// ids[at + ahead], whose place a step `ahead` earlier asked for, and for the
// place of ids[at + 2 * ahead]. Words met in an order of their own then
// arrive while the ones before them are taken, instead of a wait on memory
// at every word. `Words` is a WordStore, or any words by number with its
// prefetchWhere(id) and prefetch(id) (WordViews, words/sort/views.hpp).
template <class Words>
void fetchAhead(const Words& words, std::span<const WordId> ids, std::size_t at, std::size_t ahead)
{
    if (at + 2 * ahead < ids.size()) {
        words.prefetchWhere(ids[at + 2 * ahead]);
    }
    if (at + ahead < ids.size()) {
        words.prefetch(ids[at + ahead]);
    }
}

} // namespace detail

} // namespace support
