// The reading glue: words read from the input and numbered in a word table,
// in batches, for the programs that read lists of words.
//
//     input ──word──► WordBatch: | bytes of batch words ... |  views | v1 | v2 | ...
//                     full ──► table.intern(views, ids) ──► take(ids of whole groups)
//
// The reader's views last only until it reads again, so each word is
// copied into the batch's buffer until the batch is full; then the batch is
// numbered at once (the table's pipeline, table.hpp). A batch holds whole
// groups (a pair of words, say), so no group is split between two calls.
// With read_on_threads.hpp, one of the two word headers that include the
// reader.
#pragma once

#include "support/input.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/id.hpp"
#include "support/words/table.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

// Words taken one at a time from the reader, whose views last only until it
// reads again, and numbered in batches: their bytes are copied here until a
// batch is full, and their numbers are handed to `take`, as a span, in the
// order the words came. A batch holds whole groups of `groupSize` words, so
// that no group is split between two calls.
template <class Table, class Take>
class WordBatch {
  public:
    // The words' bytes and views have room for a full batch at once; the
    // numbers are made as the first batch needs them. A fuzz target, which
    // makes two or three batches for every run of a few words, spends on
    // each allocation, and on clearing what it does not use, more than on
    // the words.
    WordBatch(Table& words, std::size_t groupSize, Take take)
        : words_(words), take_(std::move(take)),
          full_(std::max(groupSize, Table::batch / groupSize * groupSize)), bytes_(full_ * 16)
    {
        views_.reserve(full_);
    }

    void add(std::string_view word)
    {
        if (word.size() > bytes_.size() - used_) {
            grow(word.size());
        }
        detail::copyWord(bytes_.data() + used_, word);
        views_.emplace_back(bytes_.data() + used_, word.size());
        used_ += word.size();
        if (views_.size() == full_) {
            number();
        }
    }

    // Numbers the words added since the last batch.
    void number()
    {
        if (ids_.size() < views_.size()) {
            ids_.resize(views_.size());
        }
        const std::span<WordId> ids = std::span(ids_).first(views_.size());
        words_.intern(views_, ids);
        take_(std::span<const WordId>(ids));
        used_ = 0;
        views_.clear();
    }

  private:
    // Room for `more` bytes: the batch's words move to a larger buffer, and
    // their views with them.
    void grow(std::size_t more)
    {
        std::vector<char> larger(std::max(2 * bytes_.size(), used_ + more));
        std::copy_n(bytes_.data(), used_, larger.data());
        for (std::string_view& view : views_) {
            view = {larger.data() + (view.data() - bytes_.data()), view.size()};
        }
        bytes_.swap(larger);
    }

    Table& words_;
    Take take_;
    std::size_t full_;        // the words of a full batch
    std::vector<char> bytes_; // the words of the batch, up to used_
    std::size_t used_ = 0;
    std::vector<std::string_view> views_; // the words of the batch, in bytes_
    std::vector<WordId> ids_;             // as many as the largest batch yet
};

// The lines numbered `first` to `last` of integer and name (none where
// `last` is below `first`), the next ones of the input, each handed to
// `take(integer, name)` as it is read: for line i, the integer `what` i,
// then the rest of its line, of which `name(rest, i)` makes the name (or
// refuses the input). The name's view lasts until `take` returns. In
// ranges, a program can go on another way between them.
template <class Name, class Take>
void forEachCountAndName(Input& input, std::int64_t first, std::int64_t last, std::string_view what,
                         Name name, Take take)
{
    for (std::int64_t line = first; line <= last; ++line) {
        const int count = input.integer(what, line);
        take(count, name(input.restOfLine(), line));
    }
}

// The next `lines` lines of integer and name (none when `lines` is 0 or
// less), numbered from 1, as above.
template <class Name, class Take>
void forEachCountAndName(Input& input, std::int64_t lines, std::string_view what, Name name,
                         Take take)
{
    forEachCountAndName(input, 1, lines, what, name, take);
}

} // namespace support
