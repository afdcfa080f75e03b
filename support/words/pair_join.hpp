// Pairs of words joined on themselves in cache-sized pieces: the distinct
// first words of the pairs whose second word is the first word of some
// pair (a semi-join of the pairs with their own first words, by radix
// partitioning, as main-memory hash joins do it).
//
//     addFirst ─┬─hash──► front: | pair's hashes | records | ...  a repeat of a recent
//     addSecond ┘                                                 pair is taken back
//                 └─top bits──► piece p: records of its firsts, of its seconds
//                   (detail/pair_pieces.hpp), the blocks of every piece cut
//                   from a few large regions (detail/pair_records.hpp)
//
//     1. each piece: its distinct firsts numbered in a table that fits the
//        cache, each first record's tag replaced by its word's number; each
//        second found there sets its pair's bit in `joined` (n bits)
//     2. every second given back; each piece: its firsts again, each
//        distinct first whose pair has its bit set chosen once, by number
//     3. the number of chosen words, then the words, handed on; every
//        first given back (takeJoinedOnThreads: each thread hands on the
//        words it chose, the number first, at the end of step 2)
//
// A word and all its repeats fall in one piece, as firsts and as seconds,
// so each piece is settled in the cache, and no word visits a table in
// memory. The pieces are taken on helper threads where there are several,
// the same threads for both steps (detail/pair_steps.hpp). The answer
// depends only on which pairs there are, so a pair just like a recent one
// keeps nothing (detail/recent_pairs.hpp; all-equal input keeps one pair).
//
// Fresh memory is the dearest part here (every page cleared by the
// system): a pair costs its two words and 14 bytes, and the records are
// given back in two calls, not one for each block.
//
// Few words, many pairs (a vocabulary of a thousand, every pair new): the
// pieces would keep every pair's two records to settle what one small
// table settles as it reads. So the pairs start in a table of their words
// that stays in the cache (few_word_pairs.hpp), each pair settled at once.
// Once the words outgrow the table (or the open pairs their room), what the
// table knows goes into the pieces as pairs, a chosen word as a pair of
// itself with itself, which joins it, and the pieces go on from there.
//
//     way (PairJoinWays)   taken where                        plain form
//     small table          the pairs' distinct words are at   every pair into the pieces
//                          most fewWords
//     pieces on threads    more than one piece                the pieces on this thread
//
// The hash is a template parameter, so that the tests can run the pieces
// on one that gives every word the same value.
#pragma once

#include "support/failure.hpp"
#include "support/threads.hpp"
#include "support/words/detail/pair_pieces.hpp"
#include "support/words/detail/pair_records.hpp"
#include "support/words/detail/pair_steps.hpp"
#include "support/words/detail/recent_pairs.hpp"
#include "support/words/few_word_pairs.hpp"
#include "support/words/hash.hpp"
#include "support/words/partition.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// The join's ways, each beside its plain form, which a test can force by
// turning the way off, so that every way is tested on the same pairs.
struct PairJoinWays {
    // Pairs of few distinct words settled in one small table as they are
    // read; plain: every pair into the pieces.
    bool smallTable = true;
    // The pieces taken on helper threads; plain: on this thread.
    bool piecesOnThreads = true;
    // The words found handed over by the threads that found them, each
    // thread's into a list of its own (jobs/firsts_with_second_in.hpp);
    // plain: each of them to this thread.
    bool handOverOnThreads = true;
};

template <class Hash>
class BasicPairJoin {
  public:
    // Tuning, in one place. mostHelpers: helper threads for the pieces,
    // up to seven. firstSlots: the most slots a piece's table starts
    // with, 512 kB, doubled as its distinct words need: room at once for
    // the first words of a piece of pairs of short words, where a table
    // of 128 kB doubled twice in most pieces and took step 1 a fifth
    // longer at 10^7 pairs. (bench/micro/pair_join.cpp: join/*)
    static constexpr unsigned mostHelpers = mostHelperThreads;
    static constexpr std::size_t firstSlots = std::size_t{1} << 16U;
    // frontSlots: the recent pairs kept to take back repeats, 32 kB;
    // smallFrontSlots: those of one piece, which a short input (a test's,
    // a fuzz run's) clears (detail/recent_pairs.hpp). blockSize: the
    // blocks a list of records takes (detail/pair_records.hpp).
    static constexpr std::size_t frontSlots = 1024;
    static constexpr std::size_t smallFrontSlots = 64;
    static_assert(std::has_single_bit(frontSlots) && std::has_single_bit(smallFrontSlots),
                  "the front table is a power of two");
    static constexpr std::size_t blockSize = detail::PairRecords::blockSize;
    // The most pairs: a record names its pair in 32 bits.
    static constexpr std::size_t mostPairs = std::numeric_limits<std::uint32_t>::max();
    // fewWords: the most distinct words joined in one table before the
    // pieces take over (its slots then 512 kB); mostOpen: the most pairs
    // kept open there, 512 kB, those settled since dropped before the
    // pieces take over.
    static constexpr std::size_t fewWords = std::size_t{1} << 11U;
    static constexpr std::size_t mostOpen = std::size_t{1} << 16U;

    // The number of piece bits for an input of at most `bytes` bytes, as
    // the word pieces take it (partition.hpp): a piece's pairs take about
    // as much room as the words of a piece there.
    static unsigned pieceBitsFor(std::optional<std::size_t> bytes)
    {
        return BasicWordPartition<Hash>::pieceBitsFor(bytes);
    }

    // `tableWords`: the most distinct words of the table the pairs start
    // in (0: straight into the pieces). `readyAhead`: the records' fresh
    // pages made ready by a helper thread (memory/pages_ahead.hpp), or by the
    // reading thread's own writes (for the benchmarks' plain form).
    explicit BasicPairJoin(unsigned pieceBits, const Hash& hash = Hash(),
                           std::size_t tableWords = fewWords, bool readyAhead = true)
        : BasicPairJoin(pieceBits, hash, tableWords, readyAhead,
                        PairJoinWays{.smallTable = tableWords != 0})
    {
    }

    // A join sized for pairs read from at most `inputBytes` bytes (not
    // known: nullopt), taken its `ways`.
    static BasicPairJoin forInput(std::optional<std::size_t> inputBytes, PairJoinWays ways = {},
                                  const Hash& hash = Hash())
    {
        return BasicPairJoin(pieceBitsFor(inputBytes), hash, ways.smallTable ? fewWords : 0, true,
                             ways);
    }

    [[nodiscard]] const PairJoinWays& ways() const
    {
        return ways_;
    }

    // The set of the pairs' first words, which the join holds as one with
    // the pairs, each first word in it as soon as its pair is started: the
    // set that a semi-join looks the second words up in. A name for that
    // part of the join, which it must not outlive.
    class FirstWords {
      public:
        [[nodiscard]] bool of(const BasicPairJoin& join) const
        {
            return join_ == &join;
        }

      private:
        friend BasicPairJoin;
        explicit FirstWords(const BasicPairJoin* join) : join_(join)
        {
        }
        const BasicPairJoin* join_;
    };

    [[nodiscard]] FirstWords firstWords() const
    {
        return FirstWords(this);
    }

    // Starts the next pair with its first word, which need not outlive the
    // call.
    void addFirst(std::string_view word)
    {
        if (pairs_ == mostPairs) {
            refuseMore();
        }
        const std::uint64_t hash = hash_(word);
        if (inTable_) {
            if (const std::uint32_t number = few_.number(word, hash);
                number != FewWordPairs::full) {
                ++pairs_;
                pendingNumber_ = number;
                few_.markAnimal(number);
                return;
            }
            intoPieces();
        }
        firstIntoPieces(word, hash);
    }

    // The second word of the pair started last.
    void addSecond(std::string_view word)
    {
        const std::uint64_t hash = hash_(word);
        if (inTable_) {
            if (const std::uint32_t number = few_.number(word, hash);
                number != FewWordPairs::full) {
                settle(pendingNumber_, number);
                return;
            }
            const std::string first(few_.word(pendingNumber_));
            intoPieces();
            firstIntoPieces(first, hash_(first));
        }
        secondIntoPieces(word, hash);
    }

    [[nodiscard]] std::size_t pairs() const
    {
        return pairs_;
    }

    // Whether the pairs so far are all in the table of few words.
    [[nodiscard]] bool inTable() const
    {
        return inTable_;
    }

    // Hands each distinct first word of a pair whose second word is the
    // first word of some pair to `take(word)`, once, the words of a piece
    // together, in no particular order; the view lasts until `take`
    // returns. `take` is called on this thread only. The records' memory
    // is given back as it is done with; the join is empty afterwards.
    template <class Take>
    void takeJoined(Take take)
    {
        takeJoined([](std::size_t /*words*/) {}, take);
    }

    // As takeJoined(take), calling `room(words)` first, once, with the
    // number of words that `take` is then handed: room made for them all
    // at once.
    template <class Room, class Take>
    void takeJoined(Room room, Take take)
    {
        HelperThreads threads(mostHelpers);
        takeJoined(threads, room, take);
    }

    // As takeJoined(room, take), the pieces taken on `threads`, which the
    // caller may go on to use.
    template <class Room, class Take>
    void takeJoined(HelperThreads& threads, Room room, Take take)
    {
        if (inTable_) {
            takeFromTable([&](unsigned /*me*/, std::size_t words) { room(words); },
                          [&](unsigned /*me*/, std::string_view word) { take(word); });
            return;
        }
        takeJoinedPieces(threads, [](unsigned /*me*/, std::span<Piece* const> /*mine*/) {});
        room(detail::chosenIn(pieces_));
        detail::forEachChosen(pieces_, take);
        letPiecesGo();
    }

    // As takeJoined(room, take), the pieces taken on `threads`, which the
    // caller may go on to use, and each word handed to `take(me, word)` on
    // the thread that chose it, as part `me` of a run (`me` at most
    // mostHelpers), so that the words can be taken in on several threads.
    // Each part first calls `room(me, words)`, once, with the number of
    // words it is then handed. Then `taken()`, on this thread, before the
    // records' memory goes back: memory that the system maps or writes
    // first while it is being given back waits for it.
    template <class Room, class Take, class Taken>
    void takeJoinedOnThreads(HelperThreads& threads, Room room, Take take, Taken taken)
    {
        if (inTable_) {
            takeFromTable(room, take);
            taken();
            return;
        }
        takeJoinedPieces(threads, [&](unsigned me, std::span<Piece* const> mine) {
            room(me, detail::chosenIn(mine));
            detail::forEachChosen(mine, [&](std::string_view word) { take(me, word); });
        });
        taken();
        letPiecesGo();
    }

  private:
    // The pieces' records and the steps on them (detail/pair_pieces.hpp).
    using Piece = detail::PairPiece;
    using Record = detail::PairRecord;
    static constexpr std::size_t firstHeader = Record::firstHeader;
    static constexpr std::size_t secondHeader = Record::secondHeader;

    BasicPairJoin(unsigned pieceBits, const Hash& hash, std::size_t tableWords, bool readyAhead,
                  PairJoinWays ways)
        : hash_(hash), bits_(std::min(pieceBits, BasicWordPartition<Hash>::mostPieceBits)),
          pieces_(std::size_t{1} << bits_), records_(readyAhead),
          front_(bits_ == 0 ? smallFrontSlots : frontSlots), tableWords_(tableWords),
          few_(tableWords, mostOpen), ways_(ways)
    {
    }

    void firstIntoPieces(std::string_view word, std::uint64_t hash)
    {
        ++pairs_;
        pendingHash_ = hash;
        pending_ = &pieceOf(pendingHash_);
        pendingRecord_ = records_.put<firstHeader>(pending_->firsts, word,
                                                   static_cast<std::uint32_t>(pairs_ - 1), hash);
        ++pending_->firstCount;
    }

    // A pair just like one in the front table (both words the same) is
    // taken back: the answer depends only on which pairs there are, not on
    // how often each comes.
    void secondIntoPieces(std::string_view word, std::uint64_t hash)
    {
        detail::RecentPairs::Slot& front = front_.of(pendingHash_, hash);
        if (front.holds(pendingHash_, hash, pendingRecord_, word)) {
            pending_->firsts.giveBack(Record::recordSize<firstHeader>(
                Record::wordIn<firstHeader>(pendingRecord_).size()));
            --pending_->firstCount;
            --pairs_;
            return;
        }
        char* const record = records_.put<secondHeader>(
            pieceOf(hash).seconds, word, static_cast<std::uint32_t>(pairs_ - 1), hash);
        front = {pendingHash_, hash, pendingRecord_, record};
    }

    // The pair of the words numbered `first` and `second` in the table,
    // settled as far as the words so far tell; the pieces take over when
    // too many pairs stay open.
    void settle(std::uint32_t first, std::uint32_t second)
    {
        if (few_.settle(first, second) == FewWordPairs::Settled::roomFull) {
            intoPieces();
        }
    }

    // What the table knows, as pairs of the pieces: each chosen word
    // paired with itself, and the open pairs; the table is let go.
    void intoPieces()
    {
        inTable_ = false;
        pairs_ = 0;
        few_.settleOpen();
        few_.forEachChosen([&](std::string_view word) {
            const std::uint64_t hash = hash_(word);
            firstIntoPieces(word, hash);
            secondIntoPieces(word, hash);
        });
        few_.forEachOpen([&](std::string_view first, std::string_view second) {
            firstIntoPieces(first, hash_(first));
            secondIntoPieces(second, hash_(second));
        });
        few_ = FewWordPairs(0, mostOpen);
    }

    // The chosen words of few pairs, as part 0.
    template <class Room, class Take>
    void takeFromTable(Room room, Take take)
    {
        few_.settleOpen();
        room(0U, few_.chosenCount());
        few_.forEachChosen([&](std::string_view word) { take(0U, word); });
        few_ = FewWordPairs(tableWords_, mostOpen);
        pairs_ = 0;
    }

    // Steps 1 and 2 on `threads`, each part calling `chosen(me, pieces)`
    // at the end of step 2 with the pieces whose words it chose.
    template <class Chosen>
    void takeJoinedPieces(HelperThreads& threads, Chosen chosen)
    {
        records_.stopAhead();
        front_.clear();
        const unsigned helpers =
            ways_.piecesOnThreads ? helpersHere(pieces_.size() - 1, mostHelpers) : 0;
        // The second words' records are done with once step 1 is. Their
        // pages go back on the helper while step 2 runs, and the first
        // words' once they are taken, while the caller goes on: a few
        // milliseconds at 10^6 pairs that this thread would otherwise wait
        // for. (animal-eaters short-words, interleaved runs)
        detail::joinPieces(
            std::span<Piece>(pieces_), pairs_, threads, helpers, hash_, firstSlots,
            [&] { records_.giveBackSeconds(); }, chosen);
    }

    // The pieces emptied and their records given back, once their chosen
    // words are taken.
    void letPiecesGo()
    {
        pieces_.assign(pieces_.size(), Piece{});
        records_.giveBackFirsts();
        pairs_ = 0;
        few_ = FewWordPairs(tableWords_, mostOpen);
        inTable_ = true;
    }

    Piece& pieceOf(std::uint64_t hash)
    {
        return pieces_[bits_ == 0 ? 0 : hash >> (64U - bits_)];
    }

    [[noreturn, gnu::cold, gnu::noinline]] static void refuseMore()
    {
        throw BadInput("more than " + std::to_string(mostPairs) + " pairs");
    }

    Hash hash_;
    unsigned bits_;
    std::vector<Piece> pieces_;
    // The blocks of every piece's records, their fresh pages made ready
    // ahead of the reading thread's writes, and the recent pairs.
    detail::PairRecords records_;
    detail::RecentPairs front_;
    std::size_t pairs_ = 0;
    std::size_t tableWords_;
    FewWordPairs few_;
    bool inTable_ = true;
    std::uint32_t pendingNumber_ = 0; // the first word of the pair started last, in the table
    // The pair started last in the pieces: its first word's hash, piece and record.
    std::uint64_t pendingHash_ = 0;
    Piece* pending_ = nullptr;
    const char* pendingRecord_ = nullptr;
    PairJoinWays ways_;
};

using PairJoin = BasicPairJoin<WordHash>;

} // namespace support
