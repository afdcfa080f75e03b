// The words that stand in exactly one of two sets, each once, in byte order
// (their symmetric difference). The two sets are held as one: word pieces
// (words/partition.hpp) in which each distinct word is met once, tagged with
// a bit for each set it was inserted into; the words of one bit are then
// sorted as lines (words/word_lines.hpp), in one call that picks its way inside.
//
//     store1.insert(w) ── w, 01 ──┐
//     store2.insert(w) ── w, 10 ──┴─► pieces ──► each word once, bits ORed
//                                      ──► 01 or 10 kept ──► lines in byte order ──► use(out)
//
//     way (InExactlyOneWays)    taken where                     plain form
//     pieces in byte order      ranges of the words' first two  pieces by hash, their words
//                               bytes, drawn from a sample;     sorted as one where they
//                               each piece sorted on its own    lie in the records
//                               thread, its lines over its
//                               records (by hash after all
//                               where the sample crowds one)
//     memory together           the pieces' blocks cut from a   each piece's blocks its own
//                               few regions, given back at once
//     pieces on threads         enough records for a helper     the pieces on this thread
//
// The lines lie in the pieces' records, so they are handed to the caller
// while the pieces still hold them, and their memory goes back after.
// Measured by bench/run's store-difference shapes (interleaved runs) and
// bench/micro/partition.cpp: in-one-list/*.
#pragma once

#include "support/words/hash.hpp"
#include "support/words/partition.hpp"
#include "support/words/word_lines.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace support {

// The ways, each beside its plain form, which a test can force by turning
// the way off, so that every way is tested on the same words.
struct InExactlyOneWays {
    // Pieces by ranges of leading bytes; plain: by hash.
    bool piecesInByteOrder = true;
    // The pieces' memory from a few regions, given back at once; plain:
    // each piece's blocks given back on their own.
    bool memoryTogether = true;
    // The pieces taken on helper threads; plain: on this thread.
    bool piecesOnThreads = true;
};

template <class Hash>
class BasicTwoWordSets;

// One of two sets held as one (BasicTwoWordSets), through which its words
// are inserted; it must not outlive them.
template <class Hash>
class BasicWordSetOfTwo {
  public:
    // Inserts `word`, which need not outlive the call; a word inserted
    // before is not added again.
    void insert(std::string_view word)
    {
        sets_->words_.add(word, bit_);
    }

  private:
    friend BasicTwoWordSets<Hash>;
    template <class H, class Use>
    friend void inExactlyOne(const BasicWordSetOfTwo<H>& a, const BasicWordSetOfTwo<H>& b, Use use);

    BasicWordSetOfTwo(BasicTwoWordSets<Hash>& sets, std::uint8_t bit) : sets_(&sets), bit_(bit)
    {
    }

    BasicTwoWordSets<Hash>* sets_;
    std::uint8_t bit_;
};

// Two sets of words held as one: each word once, with the sets it stands in.
template <class Hash>
class BasicTwoWordSets {
  public:
    using Partition = BasicWordPartition<Hash>;
    using Set = BasicWordSetOfTwo<Hash>;

    // Sets sized for words read from at most `inputBytes` bytes (not
    // known: nullopt), taken their `ways`.
    explicit BasicTwoWordSets(std::optional<std::size_t> inputBytes, InExactlyOneWays ways = {},
                              const Hash& hash = Hash())
        : words_(Partition::pieceBitsFor(inputBytes),
                 ways.piecesInByteOrder ? PieceOrder::byLeadingBytes : PieceOrder::byHash, hash,
                 ways.memoryTogether ? PieceRelease::together : PieceRelease::eachPiece),
          onThreads_(ways.piecesOnThreads)
    {
    }

    [[nodiscard]] Set first()
    {
        return Set(*this, inFirst);
    }

    [[nodiscard]] Set second()
    {
        return Set(*this, inSecond);
    }

  private:
    friend Set;
    template <class H, class Use>
    friend void inExactlyOne(const BasicWordSetOfTwo<H>& a, const BasicWordSetOfTwo<H>& b, Use use);

    static constexpr std::uint8_t inFirst = 1;
    static constexpr std::uint8_t inSecond = 2;
    static_assert((inFirst & inSecond) == 0, "a bit of its own for each set, ORed as they meet");

    Partition words_;
    bool onThreads_;
};

using TwoWordSets = BasicTwoWordSets<WordHash>;

// The words that stand in one of `a` and `b` and not in the other, as lines
// in byte order, handed to `use(out)` (out a WordLines, lasting until `use`
// returns). `a` and `b` are the two sets of one BasicTwoWordSets; takes
// their words, so both are empty afterwards.
template <class Hash, class Use>
void inExactlyOne(const BasicWordSetOfTwo<Hash>& a, const BasicWordSetOfTwo<Hash>& b, Use use)
{
    using Sets = BasicTwoWordSets<Hash>;
    constexpr std::uint8_t both = Sets::inFirst | Sets::inSecond;
    if (a.sets_ != b.sets_ || (a.bit_ | b.bit_) != both) {
        throw std::logic_error("the words in exactly one of two sets held as one");
    }
    wordLinesInByteOrder(
        a.sets_->words_, [](std::uint8_t sets) { return sets != both; }, use, a.sets_->onThreads_);
}

} // namespace support
