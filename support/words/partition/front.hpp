// The front table: the repeats of recent words taken in before they reach
// the pieces, so that input of few distinct words keeps few records (the
// hybrid of hashing and partitioning of Müller et al.'s aggregation, a
// small set-associative cache in front of the partitioning).
//
//     add(word, tag) ──hash──► set: | newer slot | older slot |   one cache line
//                                slot: | word, 16 | record | size | tags |
//       a hit: its tags combined with the slot's, written to its record,
//              which is not read
//       a miss: a record in its piece, the newest slot; the older goes
//
//     the word, by its length          what a slot keeps of it   a hit reads
//       <= frontLongest (16 bytes)     the word whole, 2 loads   the slot
//       longer                         its hash                  the record too
//
// API: FrontTable<Tags>: keyOf() a word, the set of a hash (setOf), a
// repeat combined in its set (combineRepeat), a new word made its set's
// newest (makeNewest), a record forgotten where it moves (forget), every
// slot emptied (clear), the table let go (drop, then empty()).
//
// The partition measures the table's worth while its first records come
// (Tuning::frontWorth) and lets it go where it seldom hits; it empties the
// slots before the records move or are taken, since a slot points into
// them. (bench/micro/partition.cpp: front/*)
#pragma once

#include "support/words/detail/bytes.hpp"
#include "support/words/partition/records.hpp"
#include "support/words/partition/tuning.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace support::partition {

template <class Tags>
class FrontTable {
  public:
    using Tag = typename Tags::Tag;

    // What a slot knows of its word: for a word of at most frontLongest
    // bytes, the word itself in two loads (as sameWord reads it) and its
    // length, so that a hit reads no record; for a longer one, its hash,
    // and a hit then compares the record too. size: the length, longSize
    // for a longer word, emptySize for no word.
    struct Key {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::uint8_t size = Tuning::emptySize;
    };

    // A recent word, its record, and the tags of its additions combined,
    // which a repeat writes to the record without reading it. The key's
    // fields stand beside the tag, so that a slot of a tag of up to six
    // bytes takes 32.
    struct Slot {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        char* record = nullptr;
        std::uint8_t size = Tuning::emptySize;
        Tag tag{};

        [[nodiscard]] bool holds(const Key& key) const
        {
            return ((a ^ key.a) | (b ^ key.b)) == 0 && size == key.size;
        }
    };

    // Two slots a set, in one cache line where the tag is small: the newer
    // first.
    struct alignas(Tuning::frontWays * sizeof(Slot) <= 64 ? 64 : alignof(Slot)) Set {
        std::array<Slot, Tuning::frontWays> slots;
    };

    // A table of `slots` slots, a power of two.
    explicit FrontTable(std::size_t slots) : sets_(slots / Tuning::frontWays)
    {
    }

    // True once the table is let go (drop).
    [[nodiscard]] bool empty() const
    {
        return sets_.empty();
    }

    Set& setOf(std::uint64_t hash)
    {
        return sets_[hash & (sets_.size() - 1)];
    }

    // The key of a word of at most frontLongest bytes, from its halves.
    static Key shortKey(const detail::Halves& halves, std::size_t size)
    {
        return {halves.a, halves.b, static_cast<std::uint8_t>(size)};
    }

    // The key of a longer word, from its hash.
    static Key longKey(std::uint64_t hash)
    {
        return {hash, 0, Tuning::longSize};
    }

    static Key keyOf(std::string_view word, std::uint64_t hash)
    {
        if (word.size() > Tuning::frontLongest) {
            return longKey(hash);
        }
        return shortKey(detail::shortHalves(word), word.size());
    }

    // True where `set` holds `word`, whose key is `key`: `tag` is then
    // combined into its slot's tags, which go to its record.
    static bool combineRepeat(Set& set, const Key& key, std::string_view word, const Tag& tag)
    {
        for (Slot& slot : set.slots) {
            if (slot.holds(key) && (key.size <= Tuning::frontLongest ||
                                    detail::sameWord(Records<Tags>::wordIn(slot.record), word))) {
                Tags::combine(slot.tag, tag);
                Records<Tags>::setTag(slot.record, slot.tag);
                return true;
            }
        }
        return false;
    }

    // The word of `key` with `tag` made the newest slot of `set`, its
    // record made by `makeRecord()` once the older slots have moved down
    // (it may forget records of this set), the oldest slot let go.
    template <class MakeRecord>
    static void makeNewest(Set& set, const Key& key, const Tag& tag, MakeRecord makeRecord)
    {
        std::copy_backward(set.slots.begin(), set.slots.end() - 1, set.slots.end());
        // Field by field: a slot built whole on the stack was copied in
        // wide loads of its narrow stores, which wait for them to retire.
        Slot& newest = set.slots[0];
        newest.record = makeRecord();
        newest.a = key.a;
        newest.b = key.b;
        newest.size = key.size;
        newest.tag = tag;
    }

    // The slots of `record`, whose word's hash is `hash`, emptied: before
    // it moves.
    void forget(const char* record, std::uint64_t hash)
    {
        for (Slot& slot : setOf(hash).slots) {
            if (slot.record == record) {
                slot = Slot{};
            }
        }
    }

    // Every slot emptied: before its records move or are taken.
    void clear()
    {
        std::fill(sets_.begin(), sets_.end(), Set{});
    }

    // The table let go, for good.
    void drop()
    {
        sets_ = std::vector<Set>();
    }

  private:
    std::vector<Set> sets_;
};

} // namespace support::partition
