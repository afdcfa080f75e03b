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
// This is the one word header that includes the reader.
#pragma once

#include "support/input.hpp"
#include "support/large_arrays.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/id.hpp"
#include "support/words/table.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

// Words taken one at a time from the reader, whose views last only until it
// reads again, and numbered in batches: their bytes are copied here until a
// batch is full, and their numbers are handed to `take`, as a span, in the
// order the words came. A batch holds whole groups of `groupSize` words, so
// that no group is split between two calls. The readers below use it; a
// program that numbers only some of the words it reads uses it directly.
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

namespace detail {

// Numbers the next `count` groups of words from `input` in batches, each
// batch's numbers handed to `take` as one span of whole groups. A word that
// is missing is bad input naming it as `field` i `tail`.
template <class Table, class Take>
void readWordBatches(Input& input, Table& words, std::int64_t count,
                     std::initializer_list<std::string_view> fields, std::string_view tail,
                     Take take)
{
    // Every word but the last takes a byte of its own and one of whitespace.
    reserveFor(words, input, count * std::ssize(fields), 2);
    WordBatch batch(words, fields.size(), std::move(take));
    for (std::int64_t group = 1; group <= count; ++group) {
        for (const std::string_view field : fields) {
            batch.add(input.word(field, group, tail));
        }
    }
    batch.number();
}

} // namespace detail

// The next `count` groups of words from `input` (none when `count` is 0 or
// less), each group one word for each of `fields`, all numbered in `words`;
// each group's numbers are handed to `take` as a span, in field order, as
// the groups come. A word that is missing is bad input naming it as `field`
// i `tail` ("word 3 of the first list"). The words are numbered in batches,
// for the speed that gives.
template <class Table, class Take>
void readWordGroups(Input& input, Table& words, std::int64_t count,
                    std::initializer_list<std::string_view> fields, std::string_view tail,
                    Take take)
{
    const std::size_t groupSize = fields.size();
    detail::readWordBatches(input, words, count, fields, tail, [&](std::span<const WordId> ids) {
        for (std::size_t group = 0; group < ids.size(); group += groupSize) {
            take(ids.subspan(group, groupSize));
        }
    });
}

// The next `count` groups of words from `input`, as readWordGroups reads
// them, as one list of numbers: group i's word for field f is at
// i * fields.size() + f. `List` is a vector of WordIds: a WordIdList, or a
// std::vector for a caller that wants the system's usual pages
// (large_arrays.hpp).
template <class List = WordIdList, class Table>
List readWords(Input& input, Table& words, std::int64_t count,
               std::initializer_list<std::string_view> fields, std::string_view tail = {})
{
    List ids;
    // Every word but the last takes a byte of its own and one of whitespace.
    reserveFor(ids, input, count * std::ssize(fields), 2);
    detail::readWordBatches(input, words, count, fields, tail, [&](std::span<const WordId> batch) {
        ids.insert(ids.end(), batch.begin(), batch.end());
    });
    return ids;
}

// The next `lines` lines of integer and name (none when `lines` is 0 or
// less), each handed to `take(integer, name)` as it is read: for line i, the
// integer `what` i, then the rest of its line, of which `name(rest, i)` makes
// the name (or refuses the input). The name's view lasts until `take`
// returns.
template <class Name, class Take>
void forEachCountAndName(Input& input, std::int64_t lines, std::string_view what, Name name,
                         Take take)
{
    for (std::int64_t line = 1; line <= lines; ++line) {
        const int count = input.integer(what, line);
        take(count, name(input.restOfLine(), line));
    }
}

} // namespace support
