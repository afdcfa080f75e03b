// The latest-first walk's one table (latest_first.hpp): every word
// numbered as it comes (open addressing, table.hpp; in batches, read.hpp),
// the number of each occurrence kept in input order, and then a walk from
// the last number to the first that hands on each number the first time
// it meets it, which is the word's latest occurrence (a visited set, the
// bitset of id_set.hpp).
//
//     readFrom:  words ──WordBatch──► names: | w0 | w1 | w2 | ...   distinct, numbered
//                                     sorrend: 0 1 0 2 1 ...         one number a word
//     writeLatestFirst:  sorrend walked from its end ─ new in users? ─► LineBlocks ─► write
//
// API: OneTable<Hash>: readFrom(input, n) once, then writeLatestFirst(end,
// write) once. LineBlocks: lines gathered into blocks for a writer.
// Measured with the other ways (bench/micro/latest_first.cpp,
// latest-first/*).
#pragma once

#include "support/input.hpp"
#include "support/words/id.hpp"
#include "support/words/id_set.hpp"
#include "support/words/read.hpp"
#include "support/words/table.hpp"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

namespace support::latest_first {

// Lines gathered into blocks for `write`, as the bands of positions hand
// them on: a block as large as the writer's own goes out without a copy
// (output.hpp).
template <class Write>
class LineBlocks {
  public:
    static constexpr std::size_t blockBytes = std::size_t{1} << 16U;

    explicit LineBlocks(Write& write) : write_(write), bytes_(blockBytes)
    {
    }

    void add(std::string_view word, char end)
    {
        const std::size_t size = word.size() + 1;
        if (size > bytes_.size() - used_) {
            flush();
            if (size > bytes_.size()) {
                // A line longer than a block goes out as it stands: once
                // the output has begun, nothing more is allocated.
                write_(word);
                write_(std::string_view(&end, 1));
                return;
            }
        }
        std::memcpy(bytes_.data() + used_, word.data(), word.size());
        bytes_[used_ + word.size()] = end;
        used_ += size;
    }

    void flush()
    {
        if (used_ != 0) {
            write_(std::string_view(bytes_.data(), used_));
            used_ = 0;
        }
    }

  private:
    Write& write_;
    std::vector<char> bytes_;
    std::size_t used_ = 0;
};

// The words numbered in one table (names, each distinct word once), and
// the number of every occurrence in input order (sorrend).
template <class Hash>
class OneTable {
  public:
    explicit OneTable(const Hash& hash) : names_(hash)
    {
    }

    // The n words numbered as they come, in batches (read.hpp). The table
    // is not made for the count at once, but doubles as the distinct words
    // come: most words repeat, and a table made for them all is spread over
    // eight times the pages its words need, each of them faulted in twice,
    // read and then written (long-words at 10^6, 10^5 distinct: 2 MB
    // against 16 MB).
    void readFrom(Input& input, int n)
    {
        reserveFor(sorrend_, input, n, 2);
        WordBatch batch(names_, 1, [&](std::span<const WordId> ids) {
            sorrend_.insert(sorrend_.end(), ids.begin(), ids.end());
        });
        for (int i = 0; i < n; ++i) {
            batch.add(input.word("word", i + 1));
        }
        batch.number();
    }

    // Walking from the last word to the first meets every word first at
    // its latest occurrence; users remembers which words are handed on
    // already.
    template <class Write>
    void writeLatestFirst(char end, Write& write) const
    {
        // Both made whole before the first line goes out, so that a
        // shortage of memory fails before any output.
        IdSet users(names_.size());
        LineBlocks<Write> lines(write);
        for (auto i = std::ssize(sorrend_) - 1; i >= 0; --i) {
            const WordId user = sorrend_[static_cast<std::size_t>(i)];
            if (users.insert(user)) {
                lines.add(names_[user], end);
            }
        }
        lines.flush();
    }

  private:
    BasicWordIds<Hash> names_;
    std::vector<WordId> sorrend_;
};

} // namespace support::latest_first
