// A set of word numbers: a bitset, one bit a number, so that a question is
// one load and the set of a million words takes 125 kB.
//
//     bits_:  | word 0: numbers 0..63 | word 1: 64..127 | ...
//
// It grows to the largest number put in (doubling), and walks its members
// in ascending order straight over the bits, with no list made of them.
#pragma once

#include "support/words/id.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace support {

class IdSet {
  public:
    IdSet() = default;

    // A set with room made at once for the numbers below `ids`, so that
    // inserting them allocates nothing.
    explicit IdSet(std::size_t ids) : bits_((ids + 63) / 64, 0)
    {
    }

    // True when `id` was not in the set yet.
    bool insert(WordId id)
    {
        const std::size_t word = id / 64U;
        if (word >= bits_.size()) {
            bits_.resize(std::max(word + 1, 2 * bits_.size()), 0);
        }
        const std::uint64_t bit = std::uint64_t{1} << (id % 64U);
        if ((bits_[word] & bit) != 0) {
            return false;
        }
        bits_[word] |= bit;
        ++size_;
        return true;
    }

    [[nodiscard]] bool contains(WordId id) const
    {
        const std::size_t word = id / 64U;
        return word < bits_.size() && (bits_[word] & (std::uint64_t{1} << (id % 64U))) != 0;
    }

    [[nodiscard]] std::size_t size() const
    {
        return size_;
    }

    // A walk over the members in ascending order of their numbers, for a
    // range-for loop, straight over the bits with no list made of them.
    class Iterator {
      public:
        Iterator(const std::vector<std::uint64_t>& bits, std::size_t word)
            : bits_(&bits), word_(word)
        {
            settle();
        }

        WordId operator*() const
        {
            return static_cast<WordId>(word_ * 64 + std::size_t(std::countr_zero(rest_)));
        }

        Iterator& operator++()
        {
            rest_ &= rest_ - 1;
            if (rest_ == 0) {
                ++word_;
                settle();
            }
            return *this;
        }

        bool operator==(const Iterator& other) const
        {
            return word_ == other.word_ && rest_ == other.rest_;
        }

      private:
        // On to the first set bit from word_ on, or to the end.
        void settle()
        {
            for (; word_ < bits_->size(); ++word_) {
                rest_ = (*bits_)[word_];
                if (rest_ != 0) {
                    return;
                }
            }
            rest_ = 0;
        }

        const std::vector<std::uint64_t>* bits_;
        std::size_t word_;
        std::uint64_t rest_ = 0;
    };

    [[nodiscard]] Iterator begin() const
    {
        return {bits_, 0};
    }

    [[nodiscard]] Iterator end() const
    {
        return {bits_, bits_.size()};
    }

    // The members in ascending order of their numbers.
    [[nodiscard]] WordIdList members() const
    {
        WordIdList ids;
        ids.reserve(size_);
        for (std::size_t word = 0; word < bits_.size(); ++word) {
            for (std::uint64_t rest = bits_[word]; rest != 0; rest &= rest - 1) {
                ids.push_back(static_cast<WordId>(word * 64 + std::size_t(std::countr_zero(rest))));
            }
        }
        return ids;
    }

  private:
    std::vector<std::uint64_t> bits_;
    std::size_t size_ = 0;
};

} // namespace support
