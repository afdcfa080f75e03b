// Pairs of words joined on themselves in cache-sized pieces: the distinct
// first words of the pairs whose second word is the first word of some
// pair (a semi-join of the pairs with their own first words, by radix
// partitioning, as main-memory hash joins do it).
//
//     addFirst ─┬─hash──► front: | pair's hashes | records | ...  a repeat of a recent
//     addSecond ┘                                                 pair is taken back
//                 └─top bits──► piece p:
//                     firsts:  | pair 4 | tag 4 | len | bytes | pair 4 | tag 4 | ...
//                     seconds: | pair 4 | len | bytes | pair 4 | ...
//                   the blocks of every piece cut from a few large regions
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
// that stays in the cache (FewWords), each pair settled at once:
//
//     addFirst ──► word's number, marked an animal
//     addSecond ─► food's number: animal's pair already chosen? nothing;
//                  food an animal? the pair's first chosen; else the pair
//                  kept open, until a later first word makes it joined
//
// A repeat costs a probe of one cache line. Once the words outgrow the
// table (or the open pairs their room), what the table knows goes into the
// pieces as pairs, a chosen word as a pair of itself with itself, which
// joins it, and the pieces go on from there.
//
// The hash is a template parameter, so that the tests can run the pieces
// on one that gives every word the same value.
#pragma once

#include "support/failure.hpp"
#include "support/large_arrays.hpp"
#include "support/threads.hpp"
#include "support/words/detail/blocks.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/hash.hpp"
#include "support/words/packed.hpp"
#include "support/words/pages_ahead.hpp"
#include "support/words/partition.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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
    // (detail/blocks.hpp); only the pages written of one cost memory.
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
    // pages made ready by a helper thread (pages_ahead.hpp), or by the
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
            if (const std::uint32_t number = few_.number(word, hash); number != FewWords::full) {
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
            if (const std::uint32_t number = few_.number(word, hash); number != FewWords::full) {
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
                take(wordIn<firstHeader>(record));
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
                    take(me, wordIn<firstHeader>(record));
                }
            }
        });
        taken();
        letPiecesGo();
    }

  private:
    BasicPairJoin(unsigned pieceBits, const Hash& hash, std::size_t tableWords, bool readyAhead,
                  PairJoinWays ways)
        : hash_(hash), bits_(std::min(pieceBits, BasicWordPartition<Hash>::mostPieceBits)),
          pieces_(std::size_t{1} << bits_), firstRegions_(readyAhead ? &pagesAhead_ : nullptr),
          secondRegions_(readyAhead ? &pagesAhead_ : nullptr),
          front_(bits_ == 0 ? smallFrontSlots : frontSlots), tableWords_(tableWords),
          few_(tableWords), ways_(ways)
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
        const std::string_view first = wordIn<firstHeader>(pendingRecord_);
        if (front.first != nullptr && front.firstHash == pendingHash_ && front.secondHash == hash &&
            detail::sameWord(wordIn<secondHeader>(front.second), word) &&
            detail::sameWord(wordIn<firstHeader>(front.first), first)) {
            pending_->firsts.giveBack(recordSize<firstHeader>(first.size()));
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
        if (few_.settle(first, second) == FewWords::Settled::roomFull) {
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
        few_ = FewWords(0);
    }

    // The chosen words of few pairs, as part 0.
    template <class Room, class Take>
    void takeFromTable(Room room, Take take)
    {
        few_.settleOpen();
        room(0U, few_.chosenCount());
        few_.forEachChosen([&](std::string_view word) { take(0U, word); });
        few_ = FewWords(tableWords_);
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
            Table table;
            for (std::size_t piece = next++; piece < pieces_.size(); piece = next++) {
                findSeconds(pieces_[piece], table, joined, helpers > 0);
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
                chooseFirsts(pieces_[piece], joined, marks);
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
        few_ = FewWords(tableWords_);
        inTable_ = true;
    }

    // The distinct words of few pairs, numbered in the order first met,
    // each marked an animal (a pair's first word) and chosen (the first
    // word of a pair whose second word is an animal), and the pairs not
    // settled yet. A slot holds a word of up to 16 bytes whole, so that
    // finding a word met before reads one cache line.
    class FewWords {
      public:
        enum class Settled : std::uint8_t { done, roomFull };

        explicit FewWords(std::size_t most) : most_(most), slots_(startSlots)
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
            if (open_.size() < mostOpen) {
                return Settled::done;
            }
            settleOpen();
            return open_.size() < mostOpen / 2 ? Settled::done : Settled::roomFull;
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
        // Cleared by calloc or the system, not slot by slot: a loop that
        // costs a hook per slot in the fuzz targets' builds, where growing
        // the table took a sixth of the time.
        ZeroedArray<Slot> slots_;
        std::vector<std::string> words_;
        std::vector<std::uint64_t> hashes_; // of each word, by number
        std::vector<std::uint8_t> marks_;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> open_;
    };

    // Records appended in blocks of the regions, each record whole in one
    // block.
    class RecordList {
      public:
        char* room(RegionsAhead& regions, std::size_t bytes)
        {
            if (static_cast<std::size_t>(end_ - at_) < bytes) {
                startBlock(regions, bytes);
            }
            char* const at = at_;
            at_ += bytes;
            return at;
        }

        // Gives back the last `bytes` bytes of the last room made.
        void giveBack(std::size_t bytes)
        {
            at_ -= bytes;
        }

        // Calls `visit(begin, end)` for the bytes taken in each block, in
        // the order they were filled.
        template <class Visit>
        void forEachBlock(Visit visit) const
        {
            for (const auto& [begin, end] : full_) {
                visit(begin, end);
            }
            visit(begin_, at_);
        }

      private:
        void startBlock(RegionsAhead& regions, std::size_t bytes)
        {
            if (begin_ != nullptr) {
                full_.emplace_back(begin_, at_);
            }
            const std::size_t size = std::max(blockSize, bytes);
            begin_ = regions.block(size);
            at_ = begin_;
            end_ = begin_ + size;
        }

        std::vector<std::pair<char*, char*>> full_;
        char* begin_ = nullptr;
        char* at_ = nullptr;
        char* end_ = nullptr;
    };

    struct Piece {
        RecordList firsts;
        RecordList seconds;
        std::size_t firstCount = 0;
        std::size_t distinct = 0; // the piece's distinct first words, once step 1 counts them
        std::vector<const char*> chosen; // a record of each word step 2 chose
    };

    // A record: its pair's index, then the word packed (packed.hpp); a
    // first word's record holds its tag between (the hash's low half, and
    // once step 1 has numbered it, its number among the piece's distinct
    // first words). The tag spares step 1 hashing the word again, and the
    // number spares step 2 any table; a second word is hashed again in
    // step 1, on the helper threads, which costs less than the 4 bytes of
    // fresh memory a pair that its tag would take.
    static constexpr std::size_t pairBytes = sizeof(std::uint32_t);
    static constexpr std::size_t firstHeader = 2 * sizeof(std::uint32_t);
    static constexpr std::size_t secondHeader = sizeof(std::uint32_t);

    template <std::size_t header>
    static std::string_view wordIn(const char* record)
    {
        return packed::wordAt(record + header);
    }

    static std::uint32_t tagIn(const char* record)
    {
        return detail::load32(record + pairBytes);
    }

    static std::uint32_t pairOf(const char* record)
    {
        return detail::load32(record);
    }

    template <std::size_t header>
    static constexpr std::size_t recordSize(std::size_t length)
    {
        return header + packed::sizeFor(length);
    }

    // Calls `visit(record, word)` for each record of `list`, whose records
    // have headers of `header` bytes, in the order they were added.
    template <std::size_t header, class Visit>
    static void forEachRecord(const RecordList& list, Visit visit)
    {
        list.forEachBlock([&](char* begin, const char* end) {
            for (char* record = begin; record != end;) {
                const std::string_view word = wordIn<header>(record);
                visit(record, word);
                record += recordSize<header>(word.size());
            }
        });
    }

    Piece& pieceOf(std::uint64_t hash)
    {
        return pieces_[bits_ == 0 ? 0 : hash >> (64U - bits_)];
    }

    // A record of `word`, of hash `hash`, for the pair started last, at the
    // end of `list`.
    template <std::size_t header>
    char* put(RecordList& list, std::string_view word, std::uint64_t hash)
    {
        char* const record = list.room(header == firstHeader ? firstRegions_ : secondRegions_,
                                       recordSize<header>(word.size()));
        detail::store(record, static_cast<std::uint32_t>(pairs_ - 1));
        if constexpr (header == firstHeader) {
            detail::store(record + pairBytes, static_cast<std::uint32_t>(hash));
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

    // The distinct first words of one piece, each numbered from 0 in the
    // order first met: tag-filtered open addressing, grown by doubling.
    class Table {
      public:
        void clear(std::size_t words)
        {
            slots_.assign(std::bit_ceil(std::clamp<std::size_t>(2 * words, 16, firstSlots)),
                          Slot{});
            distinct_.clear();
        }

        [[nodiscard]] std::size_t size() const
        {
            return distinct_.size();
        }

        [[nodiscard]] const char* record(std::size_t number) const
        {
            return distinct_[number];
        }

        // The number of `word` of `record`, which becomes the word's first
        // record where the word is new.
        std::size_t intern(const char* record, std::string_view word, std::uint32_t tag)
        {
            if ((distinct_.size() + 1) * 4 > slots_.size() * 3) {
                grow();
            }
            const std::size_t mask = slots_.size() - 1;
            for (std::size_t at = tag & mask;; at = (at + 1) & mask) {
                Slot& slot = slots_[at];
                if (slot.numberPlusOne == 0) {
                    distinct_.push_back(record);
                    slot = {tag, static_cast<std::uint32_t>(distinct_.size())};
                    return distinct_.size() - 1;
                }
                if (slot.tag == tag &&
                    detail::sameWord(wordIn<firstHeader>(distinct_[slot.numberPlusOne - 1]),
                                     word)) {
                    return slot.numberPlusOne - 1;
                }
            }
        }

        [[nodiscard]] bool contains(std::string_view word, std::uint32_t tag) const
        {
            const std::size_t mask = slots_.size() - 1;
            for (std::size_t at = tag & mask;; at = (at + 1) & mask) {
                const Slot& slot = slots_[at];
                if (slot.numberPlusOne == 0) {
                    return false;
                }
                if (slot.tag == tag &&
                    detail::sameWord(wordIn<firstHeader>(distinct_[slot.numberPlusOne - 1]),
                                     word)) {
                    return true;
                }
            }
        }

      private:
        struct Slot {
            std::uint32_t tag = 0;
            std::uint32_t numberPlusOne = 0; // 0: empty
        };
        static_assert(sizeof(Slot) == 8, "a slot is 8 bytes, eight to a cache line");

        void grow()
        {
            // Twice the slots, each taken one moved to the first free slot
            // from its tag on.
            std::vector<Slot> larger(2 * slots_.size());
            const std::size_t mask = larger.size() - 1;
            for (const Slot& moving : slots_) {
                if (moving.numberPlusOne != 0) {
                    std::size_t at = moving.tag & mask;
                    while (larger[at].numberPlusOne != 0) {
                        at = (at + 1) & mask;
                    }
                    larger[at] = moving;
                }
            }
            slots_.swap(larger);
        }

        std::vector<Slot> slots_;
        std::vector<const char*> distinct_;
    };

    // Step 1 for `piece`: its first words numbered, each record's tag
    // replaced by its word's number; then each pair whose second word is
    // one of them gets its bit in `joined`, set atomically where other
    // threads set bits too.
    void findSeconds(Piece& piece, Table& table, std::vector<std::uint64_t>& joined,
                     bool shared) const
    {
        table.clear(piece.firstCount);
        forEachRecord<firstHeader>(piece.firsts, [&](char* record, std::string_view word) {
            const std::size_t number = table.intern(record, word, tagIn(record));
            detail::store(record + pairBytes, static_cast<std::uint32_t>(number));
        });
        piece.distinct = table.size();
        if (table.size() == 0) {
            return;
        }
        forEachRecord<secondHeader>(piece.seconds, [&](const char* record, std::string_view word) {
            if (table.contains(word, static_cast<std::uint32_t>(hash_(word)))) {
                const std::uint32_t pair = pairOf(record);
                const std::uint64_t bit = std::uint64_t{1} << (pair % 64);
                if (shared) {
                    std::atomic_ref(joined[pair / 64]).fetch_or(bit, std::memory_order_relaxed);
                } else {
                    joined[pair / 64] |= bit;
                }
            }
        });
    }

    // Step 2 for `piece`: a record of each distinct first word of the
    // piece whose pair, or one of its pairs, has its bit in `joined`, into
    // the piece's chosen records; `marks` is room for the words met.
    static void chooseFirsts(Piece& piece, const std::vector<std::uint64_t>& joined,
                             std::vector<char>& marks)
    {
        marks.assign(piece.distinct, 0);
        forEachRecord<firstHeader>(
            piece.firsts, [&](const char* record, std::string_view /*word*/) {
                const std::uint32_t pair = pairOf(record);
                const std::uint32_t number = detail::load32(record + pairBytes);
                if ((joined[pair / 64] >> (pair % 64) & 1U) != 0 && marks[number] == 0) {
                    marks[number] = 1;
                    piece.chosen.push_back(record);
                }
            });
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
    FewWords few_;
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
