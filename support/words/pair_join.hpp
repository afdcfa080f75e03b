// Pairs of words joined on themselves in cache-sized pieces: the distinct
// first words of the pairs whose second word is the first word of some
// pair (a semi-join of the pairs with their own first words, by radix
// partitioning, as main-memory hash joins do it).
//
//     addFirst ─┬─hash──► front: | pair's hashes | records | ...  a repeat of a recent
//     addSecond ┘                                                 pair is taken back
//                 └─top bits──► piece p: records of its firsts, of its seconds
//                   (detail/pair_pieces.hpp), the blocks of every piece cut
//                   from a few large regions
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
// memory. Step 1 must end in every piece before step 2 starts, since a
// pair's second and first words lie in different pieces. The pieces are
// taken on helper threads where there are several, the same threads for
// both steps (threads.hpp); the bits of `joined` that two threads might
// share are set atomically. The answer depends only
// on which pairs there are, so a pair just like a recent one keeps nothing
// (all-equal input keeps one pair).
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
#include "support/memory/pages_ahead.hpp"
#include "support/threads.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/detail/pair_pieces.hpp"
#include "support/words/few_word_pairs.hpp"
#include "support/words/hash.hpp"
#include "support/words/packed.hpp"
#include "support/words/partition.hpp"

#include <algorithm>
#include <atomic>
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
    // a fuzz run's) clears.
    // blockSize: the blocks a list of records takes from the regions
    // (memory/blocks.hpp); only the pages written of one cost memory.
    static constexpr std::size_t frontSlots = 1024;
    static constexpr std::size_t smallFrontSlots = 64;
    static_assert(std::has_single_bit(frontSlots) && std::has_single_bit(smallFrontSlots),
                  "the front table is a power of two");
    static constexpr std::size_t blockSize = std::size_t{1} << 16U;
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
        std::size_t words = 0;
        for (const Piece& piece : pieces_) {
            words += piece.chosen.size();
        }
        room(words);
        for (const Piece& piece : pieces_) {
            for (const char* record : piece.chosen) {
                take(Record::wordIn<firstHeader>(record));
            }
        }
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
            std::size_t words = 0;
            for (const Piece* piece : mine) {
                words += piece->chosen.size();
            }
            room(me, words);
            for (const Piece* piece : mine) {
                for (const char* record : piece->chosen) {
                    take(me, Record::wordIn<firstHeader>(record));
                }
            }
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
          pieces_(std::size_t{1} << bits_), firstRegions_(readyAhead ? &pagesAhead_ : nullptr),
          secondRegions_(readyAhead ? &pagesAhead_ : nullptr),
          front_(bits_ == 0 ? smallFrontSlots : frontSlots), tableWords_(tableWords),
          few_(tableWords, mostOpen), ways_(ways)
    {
    }

    void firstIntoPieces(std::string_view word, std::uint64_t hash)
    {
        ++pairs_;
        pendingHash_ = hash;
        pending_ = &pieceOf(pendingHash_);
        pendingRecord_ = put<firstHeader>(pending_->firsts, word, pendingHash_);
        ++pending_->firstCount;
    }

    // A pair just like one in the front table (both words the same) is
    // taken back: the answer depends only on which pairs there are, not on
    // how often each comes.
    void secondIntoPieces(std::string_view word, std::uint64_t hash)
    {
        FrontSlot& front = front_[frontSlotOf(pendingHash_, hash)];
        const std::string_view first = Record::wordIn<firstHeader>(pendingRecord_);
        if (front.first != nullptr && front.firstHash == pendingHash_ && front.secondHash == hash &&
            detail::sameWord(Record::wordIn<secondHeader>(front.second), word) &&
            detail::sameWord(Record::wordIn<firstHeader>(front.first), first)) {
            pending_->firsts.giveBack(Record::recordSize<firstHeader>(first.size()));
            --pending_->firstCount;
            --pairs_;
            return;
        }
        char* const record = put<secondHeader>(pieceOf(hash).seconds, word, hash);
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
        pagesAhead_.stop(); // no more pages made ready: no more are written
        std::fill(front_.begin(), front_.end(), FrontSlot{});
        const unsigned helpers =
            ways_.piecesOnThreads ? helpersHere(pieces_.size() - 1, mostHelpers) : 0;
        std::vector<std::uint64_t> joined((pairs_ + 63) / 64);
        std::atomic<std::size_t> next = 0;
        threads.run(helpers, [&](unsigned /*me*/) {
            detail::PairPieceTable table;
            for (std::size_t piece = next++; piece < pieces_.size(); piece = next++) {
                detail::findSeconds(pieces_[piece], table, joined, helpers > 0, hash_, firstSlots);
            }
        });
        // The second words' records are done with. Their pages go back on
        // the helper while step 2 runs, and the first words' once they are
        // taken, while the caller goes on: a few milliseconds at 10^6
        // pairs that this thread would otherwise wait for.
        // (animal-eaters short-words, interleaved runs)
        secondRegions_.giveBack();
        next = 0;
        threads.run(helpers, [&](unsigned me) {
            std::vector<char> marks;
            std::vector<Piece*> mine;
            for (std::size_t piece = next++; piece < pieces_.size(); piece = next++) {
                detail::chooseFirsts(pieces_[piece], joined, marks);
                mine.push_back(&pieces_[piece]);
            }
            chosen(me, std::span<Piece* const>(mine));
        });
    }

    // The pieces emptied and their records given back, once their chosen
    // words are taken.
    void letPiecesGo()
    {
        pieces_.assign(pieces_.size(), Piece{});
        firstRegions_.giveBack();
        pairs_ = 0;
        few_ = FewWordPairs(tableWords_, mostOpen);
        inTable_ = true;
    }

    Piece& pieceOf(std::uint64_t hash)
    {
        return pieces_[bits_ == 0 ? 0 : hash >> (64U - bits_)];
    }

    // A record of `word`, of hash `hash`, for the pair started last, at the
    // end of `list`.
    template <std::size_t header>
    char* put(detail::PairRecordList& list, std::string_view word, std::uint64_t hash)
    {
        char* const record = list.room(header == firstHeader ? firstRegions_ : secondRegions_,
                                       Record::recordSize<header>(word.size()), blockSize);
        detail::store(record, static_cast<std::uint32_t>(pairs_ - 1));
        if constexpr (header == firstHeader) {
            detail::store(record + Record::pairBytes, static_cast<std::uint32_t>(hash));
        }
        packed::put(record + header, word);
        return record;
    }

    // A recent pair: its words' hashes and records.
    struct FrontSlot {
        std::uint64_t firstHash = 0;
        std::uint64_t secondHash = 0;
        const char* first = nullptr;
        const char* second = nullptr;
    };

    // The front slot of a pair: both hashes, unevenly, so that the pairs
    // (a, b) and (b, a) and every pair of a word with itself do not all
    // meet in one slot.
    [[nodiscard]] std::size_t frontSlotOf(std::uint64_t first, std::uint64_t second) const
    {
        return static_cast<std::size_t>((first * 31U + second) >> 32U) & (front_.size() - 1);
    }

    [[noreturn, gnu::cold, gnu::noinline]] static void refuseMore()
    {
        throw BadInput("more than " + std::to_string(mostPairs) + " pairs");
    }

    Hash hash_;
    unsigned bits_;
    std::vector<Piece> pieces_;
    // The blocks of every piece's first words, and of their second words,
    // their fresh pages made ready ahead of the reading thread's writes
    // and given back by the same helper; pagesAhead_ stops, giving back
    // what it has not, before they go.
    RegionsAhead firstRegions_;
    RegionsAhead secondRegions_;
    PagesAhead pagesAhead_;
    std::vector<FrontSlot> front_;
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
