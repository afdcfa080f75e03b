// Pairs of few distinct words joined in one table that stays in the cache,
// each pair settled as it comes: the way a pair join (pair_join.hpp) starts,
// where a vocabulary of a thousand words and many pairs would fill its
// pieces with records of what one small table settles as it reads.
//
//     slots:  | hash | number+1 | length | bytes 0..15 | ...   32 bytes, two to a line
//     words:  | word 0 | word 1 | ... |   marks: | animal, chosen | ... |   open: | (first, second)
//     | ...
//
//     first word ──► its number, marked an animal
//     second word ─► its pair's first chosen already? nothing; second an
//                    animal? the first chosen; else the pair kept open,
//                    until a later first word makes it joined
//
// A repeat costs a probe of one cache line. The table takes at most
// mostWords distinct words and mostOpen open pairs; past them it says so
// (FewWordPairs::full, Settled::roomFull), and the join goes on in its
// pieces from what the table knows.
#pragma once

#include "support/memory/large_arrays.hpp"
#include "support/words/detail/bytes.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace support {

// The distinct words of few pairs, numbered in the order first met,
// each marked an animal (a pair's first word) and chosen (the first
// word of a pair whose second word is an animal), and the pairs not
// settled yet. A slot holds a word of up to 16 bytes whole, so that
// finding a word met before reads one cache line.
class FewWordPairs {
  public:
    enum class Settled : std::uint8_t { done, roomFull };

    FewWordPairs(std::size_t mostWords, std::size_t mostOpen)
        : most_(mostWords), mostOpen_(mostOpen), slots_(startSlots)
    {
    }

    // What number() gives for a new word once the table has its most
    // words. (A number in a std::optional came back through memory, as
    // two stores and one load that the processor cannot forward.)
    static constexpr std::uint32_t full = std::numeric_limits<std::uint32_t>::max();

    // The number of `word`, of hash `hash`, a new one where the word is
    // new; `full` where it is new and the table has its most words.
    std::uint32_t number(std::string_view word, std::uint64_t hash)
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.numberPlusOne == 0) {
                return add(slot, word, hash);
            }
            if (slot.hash == hash && detail::sameWord(wordOf(slot), word)) {
                return slot.numberPlusOne - 1;
            }
        }
    }

    [[nodiscard]] std::string_view word(std::uint32_t number) const
    {
        return words_[number];
    }

    void markAnimal(std::uint32_t number)
    {
        marks_[number] |= animal;
    }

    // The pair of the words numbered `first` and `second`: its first
    // word chosen where its second word is an animal already, else the
    // pair kept open; roomFull where the open pairs have no more room
    // even once those settled since are dropped.
    Settled settle(std::uint32_t first, std::uint32_t second)
    {
        if ((marks_[first] & chosen) != 0) {
            return Settled::done;
        }
        if ((marks_[second] & animal) != 0) {
            marks_[first] |= chosen;
            return Settled::done;
        }
        open_.emplace_back(first, second);
        if (open_.size() < mostOpen_) {
            return Settled::done;
        }
        settleOpen();
        return open_.size() < mostOpen_ / 2 ? Settled::done : Settled::roomFull;
    }

    // Each open pair settled by the animals known now; those still open
    // have a second word that is no animal yet.
    void settleOpen()
    {
        std::erase_if(open_, [&](const std::pair<std::uint32_t, std::uint32_t>& pair) {
            const auto [first, second] = pair;
            if ((marks_[first] & chosen) != 0) {
                return true;
            }
            if ((marks_[second] & animal) != 0) {
                marks_[first] |= chosen;
                return true;
            }
            return false;
        });
    }

    [[nodiscard]] std::size_t chosenCount() const
    {
        return static_cast<std::size_t>(
            std::count_if(marks_.begin(), marks_.end(),
                          [](std::uint8_t marks) { return (marks & chosen) != 0; }));
    }

    template <class Take>
    void forEachChosen(Take take) const
    {
        for (std::size_t number = 0; number < words_.size(); ++number) {
            if ((marks_[number] & chosen) != 0) {
                take(std::string_view(words_[number]));
            }
        }
    }

    template <class Visit>
    void forEachOpen(Visit visit) const
    {
        for (const auto& [first, second] : open_) {
            visit(std::string_view(words_[first]), std::string_view(words_[second]));
        }
    }

  private:
    static constexpr std::uint8_t animal = 1;
    static constexpr std::uint8_t chosen = 2;
    static constexpr std::size_t inSlot = 16;
    static constexpr std::size_t slotsPerWord = 8;

    // All bytes 0: empty.
    struct Slot {
        std::uint64_t hash;
        std::uint32_t numberPlusOne; // 0: empty
        std::uint32_t length;
        std::array<char, inSlot> bytes;
    };
    static_assert(sizeof(Slot) == 32, "a slot is 32 bytes, two to a cache line");
    static_assert(std::is_trivial_v<Slot>, "all-zero bytes are an empty slot");

    // A slot's length: the word's where the slot holds it, else one
    // more than a slot holds.
    static std::uint32_t lengthIn(std::string_view word)
    {
        return static_cast<std::uint32_t>(std::min(word.size(), inSlot + 1));
    }

    [[nodiscard]] std::string_view wordOf(const Slot& slot) const
    {
        return slot.length <= inSlot ? std::string_view(slot.bytes.data(), slot.length)
                                     : std::string_view(words_[slot.numberPlusOne - 1]);
    }

    std::uint32_t add(Slot& slot, std::string_view word, std::uint64_t hash)
    {
        if (words_.size() >= most_) {
            return full;
        }
        words_.emplace_back(word);
        hashes_.push_back(hash);
        marks_.push_back(0);
        const auto number = static_cast<std::uint32_t>(words_.size() - 1);
        fill(slot, number);
        if (slotsPerWord * words_.size() > slots_.size()) {
            grow();
        }
        return number;
    }

    // `slot` made the slot of the word numbered `number`.
    void fill(Slot& slot, std::uint32_t number) const
    {
        const std::string_view word = words_[number];
        slot.hash = hashes_[number];
        slot.numberPlusOne = number + 1;
        slot.length = lengthIn(word);
        if (word.size() <= inSlot) {
            detail::copyWord(slot.bytes.data(), word);
        }
    }

    // Twice the slots. A slot in eight taken at most: a word is then
    // found at its first slot nearly always, which measured faster than
    // a slot in two or four taken, whose longer runs of taken slots
    // cost a mispredicted branch on many probes.
    // (bench/micro/pair_join.cpp: join/vocab-1k/*)
    // The slots are filled again from the words, not moved from the
    // old slots: a walk over the words is an eighth as long as one over
    // the slots, most of them empty, and a short input (a test's, a
    // fuzz run's) doubles from 16 slots many times over.
    void grow()
    {
        slots_ = ZeroedArray<Slot>(2 * slots_.size());
        const std::size_t mask = slots_.size() - 1;
        for (std::uint32_t number = 0; number < words_.size(); ++number) {
            std::size_t at = hashes_[number] & mask;
            while (slots_[at].numberPlusOne != 0) {
                at = (at + 1) & mask;
            }
            fill(slots_[at], number);
        }
    }

    static constexpr std::size_t startSlots = 16;

    std::size_t most_;
    std::size_t mostOpen_;
    // Cleared by calloc or the system, not slot by slot: a loop that
    // costs a hook per slot in the fuzz targets' builds, where growing
    // the table took a sixth of the time.
    ZeroedArray<Slot> slots_;
    std::vector<std::string> words_;
    std::vector<std::uint64_t> hashes_; // of each word, by number
    std::vector<std::uint8_t> marks_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> open_;
};

} // namespace support
