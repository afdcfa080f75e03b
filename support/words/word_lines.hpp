// The kept words of word pieces (partition.hpp) as lines in byte order,
// each word and a line break (wordLinesInByteOrder, linesInByteOrder).
// Pieces in byte order are each sorted on a thread of their own, while
// their keys are in that core's cache, and their lines laid end to end; pieces by hash are taken on
// threads too, and their words sorted as one where they lie in the pieces' records, which stay
// until every piece is taken, so that no word is copied. The count comes
// first, so every piece's lines are held until the last piece is sorted:
// over the piece's own records, which are no longer read once their words
// are keys, and which always take more bytes than the lines.
//
//     pieces in byte order: piece 0 ─thread─► keys ─sort─► lines 0 ┐  (over piece 0's records)
//                           piece 1 ─thread─► keys ─sort─► lines 1 ├─► count, lines 0, 1, ...
//                           ...                                    ┘
//     pieces by hash:       piece 0 ─thread─► keys, views ┐
//                           piece 1 ─thread─► keys, views ├─► all ─sort─► count, lines
//                           ...                           ┘   (views into the records)
//
// The lines lie in the pieces' records, or are sorted where they lie
// there, so they are handed on (WordLines) while the pieces still hold
// them. Measured by bench/micro/partition.cpp: in-one-list/*.
#pragma once

#include "support/memory/blocks.hpp"
#include "support/threads.hpp"
#include "support/words/ordered.hpp"
#include "support/words/packed.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace support {

// A record holds its word after a length of a byte or more, where its line
// holds it before a line break of one: the lines of a piece's distinct
// words fit over its records.
static_assert(packed::sizeFor(0) >= sizeof('\n'), "a record takes at least its line's bytes");

// Tuning, in one place. recordsPerHelper: a helper thread for every 2^14
// records of the pieces, so that a short input through a pipe (many
// pieces, few words) starts none.
struct WordLinesTuning {
    static constexpr std::size_t recordsPerHelper = std::size_t{1} << 14U;
    static constexpr unsigned mostHelpers = mostHelperThreads;
};

namespace detail {

// Bytes written one after another over blocks whose bytes are no longer
// needed, each block's part kept as a view in `parts`; the blocks must
// have room for all of them.
class BytesOver {
  public:
    BytesOver(const std::vector<Block>& blocks, std::vector<std::string_view>& parts)
        : blocks_(blocks), parts_(parts)
    {
    }

    void put(std::string_view bytes)
    {
        while (static_cast<std::size_t>(end_ - at_) < bytes.size()) {
            const auto fits = static_cast<std::size_t>(end_ - at_);
            copyTo(bytes.substr(0, fits));
            bytes.remove_prefix(fits);
            nextBlock();
        }
        copyTo(bytes);
    }

    // The last block's part kept too.
    void finish()
    {
        if (at_ != start_) {
            parts_.emplace_back(start_, static_cast<std::size_t>(at_ - start_));
        }
        start_ = at_;
    }

  private:
    void copyTo(std::string_view bytes)
    {
        if (!bytes.empty()) {
            std::memcpy(at_, bytes.data(), bytes.size());
            at_ += bytes.size();
        }
    }

    void nextBlock()
    {
        finish();
        if (next_ == blocks_.size()) {
            throw std::logic_error("lines longer than the records they come from");
        }
        const Block& block = blocks_[next_++];
        start_ = block.begin();
        at_ = start_;
        end_ = block.end();
    }

    const std::vector<Block>& blocks_;
    std::vector<std::string_view>& parts_;
    std::size_t next_ = 0;
    char* start_ = nullptr;
    char* at_ = nullptr;
    char* end_ = nullptr;
};

} // namespace detail

// The kept words of word pieces as lines in byte order, each word and a
// line break, while the pieces still hold their bytes: over the pieces'
// records (pieces in byte order), or sorted where they lie in them.
class WordLines {
  public:
    // Lines over records, `texts` one piece's after another's.
    WordLines(std::size_t count, const std::vector<std::vector<std::string_view>>& texts)
        : count_(count), texts_(&texts)
    {
    }

    // The lines of `sorted`'s words.
    explicit WordLines(const OrderedWords& sorted) : count_(sorted.size()), sorted_(&sorted)
    {
    }

    // The number of lines.
    [[nodiscard]] std::size_t size() const
    {
        return count_;
    }

    // Hands the lines to `write(text)` in order, a few pieces of text
    // over records, or each word and each line break on its own.
    template <class Write>
    void inByteOrder(Write write) const
    {
        if (sorted_ != nullptr) {
            sorted_->inByteOrder([&](std::string_view word) {
                write(word);
                write(std::string_view("\n"));
            });
            return;
        }
        for (const std::vector<std::string_view>& text : *texts_) {
            for (const std::string_view part : text) {
                write(part);
            }
        }
    }

  private:
    std::size_t count_;
    const std::vector<std::vector<std::string_view>>* texts_ = nullptr;
    const OrderedWords* sorted_ = nullptr;
};

// The distinct words of `words` whose tag `keep(tag)` is true, as lines in
// byte order, handed to `use(lines)` (a WordLines, which lasts until `use`
// returns). The pieces are taken on helper threads where `onThreads` and
// there are enough records. Takes the pieces, so `words` is empty
// afterwards. (bench/micro/partition.cpp: in-one-list/*)
template <class Pieces, class Keep, class Use>
void wordLinesInByteOrder(Pieces& words, Keep keep, Use use, bool onThreads = true)
{
    const unsigned helpers =
        onThreads ? helpersHere(std::min(words.pieces() - 1,
                                         words.records() / WordLinesTuning::recordsPerHelper),
                                WordLinesTuning::mostHelpers)
                  : 0;
    std::vector<OrderedWords> sorting(std::size_t{helpers} + 1);
    if (!words.inByteOrder()) {
        // Pieces by hash: each thread gathers its pieces' words, the long
        // ones as views of the records where they lie, which stay until
        // every piece is taken; then all are sorted as one.
        words.takePiecesOnThreads(
            helpers,
            [&](unsigned me, std::string_view word, const auto& tag) {
                if (keep(tag)) {
                    sorting[me].addLasting(word);
                }
            },
            [](unsigned /*me*/, std::size_t /*piece*/, const auto& /*memory*/) {},
            [&] {
                OrderedWords& all = sorting[0];
                all.takeFrom(std::span(sorting).subspan(1));
                HelperThreads threads(onThreads ? WordLinesTuning::mostHelpers : 0);
                all.sort(threads);
                const WordLines lines(all);
                use(lines);
            });
        return;
    }
    std::vector<std::vector<std::string_view>> texts(words.pieces());
    std::vector<std::size_t> counts(words.pieces());
    words.takePiecesOnThreads(
        helpers,
        [&](unsigned me, std::string_view word, const auto& tag) {
            if (keep(tag)) {
                sorting[me].add(word);
            }
        },
        [&](unsigned me, std::size_t piece, const auto& memory) {
            // The lines go over the piece's own records, which take more
            // bytes than the lines of their distinct words, so that they
            // need no fresh memory.
            counts[piece] = sorting[me].size();
            detail::BytesOver over(memory.blocks(), texts[piece]);
            sorting[me].inByteOrder([&](std::string_view word) {
                over.put(word);
                over.put("\n");
            });
            over.finish();
            sorting[me].clear();
        },
        [&] {
            std::size_t total = 0;
            for (const std::size_t inPiece : counts) {
                total += inPiece;
            }
            const WordLines lines(total, texts);
            use(lines);
        });
}

// As wordLinesInByteOrder: `count(n)` with the number of lines first, then
// `lines(text)` with the lines in pieces of text, in order.
template <class Pieces, class Keep, class Count, class Lines>
void linesInByteOrder(Pieces& words, Keep keep, Count count, Lines lines)
{
    wordLinesInByteOrder(words, keep, [&](const WordLines& all) {
        count(all.size());
        all.inByteOrder(lines);
    });
}

} // namespace support
