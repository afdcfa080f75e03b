// The ordered walk: the words of some numbers in a given order, for a
// range-for loop, and inByteOrder, the walk in byte-wise order.
//
//     ids_:   | id | id | id | id | ...   each step: words_[ids_[at]]
//
// A plain walk: fetching words some steps ahead measured no faster than
// this (micro-benchmarks walk and walk-copy). The walk holds a reference to
// the store, so it is a view: it cannot be built from a temporary, and must
// not outlive its table.
#pragma once

#include "support/words/id.hpp"
#include "support/words/sort.hpp"
#include "support/words/store.hpp"
#include "support/words/table.hpp"

#include <cstddef>
#include <string_view>
#include <utility>

namespace support {

class WordsInOrder {
  public:
    // A walk over `words`, which must outlive it; no walk is made over a
    // temporary store or table.
    WordsInOrder(const WordStore& words, WordIdList ids) : words_(words), ids_(std::move(ids))
    {
    }

    class Iterator {
      public:
        Iterator(const WordsInOrder& range, std::size_t at) : range_(&range), at_(at)
        {
        }

        std::string_view operator*() const
        {
            return range_->words_[range_->ids_[at_]];
        }

        Iterator& operator++()
        {
            ++at_;
            return *this;
        }

        bool operator==(const Iterator& other) const
        {
            return at_ == other.at_;
        }

      private:
        const WordsInOrder* range_;
        std::size_t at_;
    };

    [[nodiscard]] Iterator begin() const
    {
        return {*this, 0};
    }

    [[nodiscard]] Iterator end() const
    {
        return {*this, ids_.size()};
    }

    [[nodiscard]] std::size_t size() const
    {
        return ids_.size();
    }

    WordsInOrder(const WordStore&& words, WordIdList ids) = delete;

  private:
    const WordStore& words_;
    WordIdList ids_;
};

// The words of `ids` in byte-wise order, as a std::set of them walks them.
// The walk refers to `words`, which must outlive it: a temporary table is
// refused at compile time.
template <class Hash>
WordsInOrder inByteOrder(const BasicWordIds<Hash>& words, WordIdList ids)
{
    return {words.store(), sortedByWord(words.store(), std::move(ids))};
}

template <class Hash>
WordsInOrder inByteOrder(const BasicWordIds<Hash>&& words, WordIdList ids) = delete;

} // namespace support
