// Words spread into cache-sized pieces by their hash (radix partitioning,
// as main-memory hash joins and hash aggregation do it), so that the
// distinct words are found piece by piece, each piece with a table that
// fits the cache, rather than with one table that every new word visits
// in memory. This header ties the parts of partition/ together.
//
//     add(word, tag) ──hash──► front table (partition/front.hpp): a repeat
//                        │        still held combines its tag there
//                        └─top bits, or leading bytes──► piece p: | block | block | ...
//                                 (partition/records.hpp, leading_bytes.hpp)
//
//     takePieces: piece by piece, its distinct records, tags combined
//       (partition/table.hpp, or short_keys.hpp), each distinct word
//       handed on once, then the piece's blocks given back
//     takePiecesOnThreads: the same, a piece at a time on each of a few
//       threads, each piece's blocks free for the caller to write over,
//       all given back once every piece is taken
//
//     the input, the choice            the way
//       size known, <= pieceBytes        one piece, a small front table: the same code,
//                                        without the spread
//       larger, or not known (a pipe)    2^pieceBitsFor pieces (Tuning, partition/tuning.hpp)
//       front table's trial ends         where it took in < 1 word in frontWorth, dropped
//       PieceOrder::byLeadingBytes       ranges from a sample; by hash where it crowds
//       PieceRelease::together           blocks cut from a few regions, given back at once
//
// Each word added carries a tag, and the tags of one word's additions are
// combined in the order they were added (Tags::combine): the lists a word
// stands in, ORed; the latest position it stood at; a count and how often
// it came. A piece's records stand in the order they were added and a
// repeat is combined into the word's first record, so the later tag is
// always the one that came later in the input. Partitions filled apart,
// each on a thread of its own, join by absorb(): each piece's blocks
// taken over, after its own, with no record copied.
//
// The blocks of pieces taken on threads are given back only once all are
// taken, since giving memory back while other threads run stops them all
// to flush their address caches. The hash is a template parameter, so that
// the tests can run the pieces on one that gives every word the same value;
// the tags, the order and the release are the caller's options
// (partition/options.hpp). (bench/micro/partition.cpp: pieces/*, front/*,
// in-one-list/*)
#pragma once

#include "support/memory/blocks.hpp"
#include "support/threads.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/hash.hpp"
#include "support/words/partition/compaction.hpp"
#include "support/words/partition/front.hpp"
#include "support/words/partition/leading_bytes.hpp"
#include "support/words/partition/options.hpp" // IWYU pragma: export
#include "support/words/partition/records.hpp"
#include "support/words/partition/short_keys.hpp"
#include "support/words/partition/table.hpp"
#include "support/words/partition/tuning.hpp" // IWYU pragma: export

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

// The tuning constants are the partition's own names
// (WordPartition::pieceBytes), from partition::Tuning.
template <class Hash, class Tags = OredTags>
class BasicWordPartition : public partition::Tuning {
    using Piece = partition::Piece;
    using Records = partition::Records<Tags>;
    using Front = partition::FrontTable<Tags>;

  public:
    using Tag = typename Tags::Tag;

    // The number of piece bits for an input of at most `bytes` bytes (not
    // known: nullopt): none, the plain path of one piece, up to pieceBytes.
    static unsigned pieceBitsFor(std::optional<std::size_t> bytes)
    {
        if (!bytes) {
            return unknownPieceBits;
        }
        const std::size_t pieces = (*bytes + pieceBytes - 1) / pieceBytes;
        return std::min(mostPieceBits, unsigned(std::bit_width(pieces > 1 ? pieces - 1 : 0)));
    }

    explicit BasicWordPartition(unsigned pieceBits, const Hash& hash = Hash())
        : BasicWordPartition(pieceBits, PieceOrder::byHash, hash)
    {
    }

    BasicWordPartition(unsigned pieceBits, PieceOrder order, const Hash& hash = Hash(),
                       PieceRelease release = PieceRelease::eachPiece)
        : hash_(hash), bits_(std::min(pieceBits, mostPieceBits)), pieces_(std::size_t{1} << bits_),
          front_(bits_ == 0 ? smallFrontSlots : frontSlots), trial_(bits_ != 0),
          sampling_(bits_ != 0 && order == PieceOrder::byLeadingBytes),
          together_(release == PieceRelease::together),
          shortInOrder_(order == PieceOrder::byLeadingBytes)
    {
    }

    // The number of pieces, which takePiecesOnThreads numbers from 0.
    // Pieces by leading bytes may double when the sample is spread: their
    // number is settled once inByteOrder() has been asked.
    [[nodiscard]] std::size_t pieces() const
    {
        return pieces_.size();
    }

    // True where every word of piece p comes before every word of piece
    // p + 1 in byte order: one piece, or pieces by leading bytes whose
    // sample was not crowded. Settles the ranges, from the records so far
    // where the sample is not yet full; words may still be added.
    [[nodiscard]] bool inByteOrder()
    {
        if (sampling_) {
            endTrial();
        }
        return bits_ == 0 || !prefixPiece_.empty();
    }

    // Adds `word` with `tag`; `word` need not outlive the call.
    void add(std::string_view word, const Tag& tag)
    {
        if (front_.empty() && !prefixPiece_.empty()) {
            // Few repeats and pieces by leading bytes: no hash at all.
            put(pieces_[prefixPiece_[partition::prefixOf(word)]], word, tag);
            ++records_;
            return;
        }
        if (front_.empty()) { // few repeats: no front table (endTrial)
            put(pieces_[pieceOf(word, hashOf(word))], word, tag);
            ++records_;
            return;
        }
        ++frontWords_;
        // A short word's bytes are loaded once, for its key and its hash.
        std::uint64_t hash = 0;
        typename Front::Key key;
        if (word.size() <= frontLongest) {
            const detail::Halves halves = detail::shortHalves(word);
            hash = shortHash(word, halves);
            key = Front::shortKey(halves, word.size());
        } else {
            hash = hash_(word);
            key = Front::longKey(hash);
        }
        typename Front::Set& set = front_.setOf(hash);
        if (!Front::combineRepeat(set, key, word, tag)) {
            addToFront(set, word, hash, tag);
        }
    }

    // The records held: at least the distinct words added, and at most
    // the words added.
    [[nodiscard]] std::size_t records() const
    {
        return records_;
    }

    // Takes the pieces one by one: `take(word, tag)` once for each
    // distinct word added, with the tags of all its additions combined,
    // the words of a piece together, in no particular order (pieces by
    // leading bytes: in byte order where none of the piece's words is
    // longer than shortKeyed). Each piece's memory is given back once it
    // is taken; the views last until `take` returns. The partition is
    // empty afterwards.
    template <class Take>
    void takePieces(Take take)
    {
        beginTaking();
        Scratch scratch;
        for (Piece& piece : pieces_) {
            takePiece(piece, scratch, take);
            piece = Piece{}; // its blocks go back to the system
        }
        regions_ = detail::BlockRegions(); // every block cut from them goes back
        records_ = 0;
    }

    // The memory of a piece's records, its blocks' bytes one after
    // another.
    using PieceMemory = detail::BlockList;

    // Takes the pieces on this thread and up to `helpers` more, each piece
    // on one thread: `take(me, word, tag)` once for each distinct word of
    // the piece, as takePieces does, then `done(me, piece, memory)`,
    // `piece` its number and `me` the thread's, from 0 to `helpers`, one
    // piece at a time on each. The views last until `done` returns, and
    // `done` may write over the piece's `memory`, no longer read, which
    // lasts until `then()`, on this thread once every piece is done, has
    // returned; then every piece's memory is given back. The partition is
    // empty afterwards.
    template <class Take, class Done, class Then>
    void takePiecesOnThreads(unsigned helpers, Take take, Done done, Then then)
    {
        beginTaking();
        std::atomic<std::size_t> next = 0;
        onThreads(helpers, [&](unsigned me) {
            Scratch scratch;
            for (std::size_t at = next++; at < pieces_.size(); at = next++) {
                takePiece(pieces_[at], scratch,
                          [&](std::string_view word, const Tag& tag) { take(me, word, tag); });
                done(me, at, pieces_[at].blocks);
            }
        });
        then();
        for (Piece& piece : pieces_) {
            piece = Piece{};
        }
        regions_ = detail::BlockRegions(); // every block cut from them goes back
        records_ = 0;
    }

    // Takes in the records of `later`, a partition of as many pieces by
    // hash, with the same hash: each piece's after this one's, as if they
    // were added after them, so that the tags of a word combine with
    // those of this one first (the words of several stretches of input,
    // each read into a partition of its own on a thread of its own). Words
    // may still be added; `later` is left empty.
    void absorb(BasicWordPartition&& later)
    {
        if (later.pieces_.size() != pieces_.size() || !prefixPiece_.empty() || sampling_ ||
            !later.prefixPiece_.empty() || later.sampling_) {
            throw std::logic_error("only partitions of as many pieces by hash join");
        }
        for (std::size_t at = 0; at < pieces_.size(); ++at) {
            Piece& piece = pieces_[at];
            Piece& more = later.pieces_[at];
            if (more.records > mostRecords - piece.records) {
                partition::tooManyRecords();
            }
            piece.blocks.append(std::move(more.blocks));
            piece.records += more.records;
            more = Piece{};
        }
        regions_.adopt(std::move(later.regions_));
        records_ += std::exchange(later.records_, 0);
        later.front_.clear();
        // A repeat of a word in a front slot would combine its tag into
        // a record before those taken in: the next one gets a record of
        // its own, after them.
        front_.clear();
    }

  private:
    // The tables that take a piece, kept from piece to piece.
    struct Scratch {
        partition::DistinctRecords<Tags> table;
        partition::ShortKeys<Tags> shortKeys;
    };

    // The hash that picks a word's front set and its piece by hash: for a
    // word of at most frontLongest bytes, from the halves that its key is
    // made of, loaded once for both, where the hash takes them (ofShort,
    // hash.hpp); the word's every addition is hashed the same way.
    [[nodiscard]] std::uint64_t hashOf(std::string_view word) const
    {
        if (word.size() > frontLongest) {
            return hash_(word);
        }
        return shortHash(word, detail::shortHalves(word));
    }

    [[nodiscard]] std::uint64_t shortHash(std::string_view word, const detail::Halves& halves) const
    {
        return hashOfShort(hash_, word, halves);
    }

    [[nodiscard]] std::size_t pieceOf(std::string_view word, std::uint64_t hash) const
    {
        if (bits_ == 0 || sampling_) {
            return 0;
        }
        if (!prefixPiece_.empty()) {
            return prefixPiece_[partition::prefixOf(word)];
        }
        return hash >> (64U - bits_);
    }

    // A word that the front table does not hold: a record in its piece,
    // and the newest slot of its set, where the older slot goes. Out of
    // line, so that add() is the hash and the probe of a repeat, inlined
    // into a program's loop over its words.
    // The key is made again here from the word, so that the probe's key
    // stays in registers rather than being stored for this call.
    [[gnu::noinline]] void addToFront(typename Front::Set& set, std::string_view word,
                                      std::uint64_t hash, const Tag& tag)
    {
        Front::makeNewest(set, Front::keyOf(word, hash), tag,
                          [&] { return put(pieces_[pieceOf(word, hash)], word, tag); });
        ++records_;
        if (trial_ && records_ == sampleRecords) {
            endTrial();
        }
    }

    // A copy of `word` with `tag` at the end of `piece`.
    char* put(Piece& piece, std::string_view word, const Tag& tag)
    {
        return Records::append(piece, word, tag, [this](Piece& full, std::size_t size) {
            return openBlock(full, size);
        });
    }

    // Room for a record of `size` bytes in a new block of `piece`, a
    // spare one where there is one, once the piece is compacted where the
    // records it took in since it last was are many and long.
    [[gnu::noinline]] char* openBlock(Piece& piece, std::size_t size)
    {
        if (compacting_ && partition::dueForCompacting(piece)) {
            compact(piece);
        }
        piece.blocks.takeSpare(size, spare_);
        return together_ ? piece.blocks.room(size, regions_) : piece.blocks.room(size);
    }

    // `piece` down to its distinct records (partition/compaction.hpp).
    // Every front slot of a record of the piece is emptied, since the
    // records move. Where the piece lost too little, no piece is compacted
    // again.
    [[gnu::noinline]] void compact(Piece& piece)
    {
        const partition::Compacted compacted = partition::compact(
            piece, compactTable_, spare_, [&](const char* record, std::string_view word) {
                const std::uint64_t hash = hash_(word);
                if (!front_.empty()) {
                    front_.forget(record, word.size() > frontLongest
                                              ? hash
                                              : shortHash(word, detail::shortHalves(word)));
                }
                return static_cast<std::uint32_t>(hash);
            });
        records_ -= compacted.dropped;
        if (!compacted.paid) {
            compacting_ = false;
        }
    }

    // The ranges of prefixes drawn from the sample in the first piece, or
    // none where it is crowded; then the sample spread again.
    void spreadSample()
    {
        sampling_ = false;
        front_.clear();
        Piece sample = std::move(pieces_[0]);
        pieces_[0] = Piece{};
        partition::LeadingBytesSample counted;
        Records::forEach(sample,
                         [&](const char* /*record*/, std::string_view word) { counted.add(word); });
        const std::size_t piecesAsSized = pieces_.size();
        bits_ += counted.morePieceBits(bits_);
        pieces_.resize(std::size_t{1} << bits_);
        prefixPiece_ = counted.ranges(pieces_.size(), piecesAsSized);
        Records::forEach(sample, [&](const char* record, std::string_view word) {
            put(pieces_[pieceOf(word, hashOf(word))], word, Records::tagOf(record));
        });
    }

    // The front table's trial over: the sample spread (pieces by leading
    // bytes), and where the front slots took in fewer than one word of
    // frontWorth, the rest of the words go without them, since a probe
    // that seldom finds a word costs the reader more than the records it
    // saves.
    void endTrial()
    {
        if (sampling_) {
            spreadSample();
        }
        if (trial_ && (frontWords_ - records_) * frontWorth < frontWords_) {
            front_.drop();
        }
        trial_ = false;
        compacting_ = true;
    }

    void beginTaking()
    {
        if (sampling_) {
            spreadSample();
        }
        front_.clear();
        compacting_ = false;
        spare_ = std::vector<detail::Block>();
    }

    // take(word, tag) for each distinct word of `piece`.
    template <class Take>
    void takePiece(const Piece& piece, Scratch& scratch, Take&& take) const
    {
        if (shortInOrder_ && piece.longest <= shortKeyed) {
            scratch.shortKeys.takeInOrder(piece, take);
            return;
        }
        scratch.table.findIn(piece, hash_);
        for (const char* record : scratch.table.distinct()) {
            take(Records::wordIn(record), Records::tagOf(record));
        }
    }

    Hash hash_;
    unsigned bits_;
    std::vector<Piece> pieces_;
    Front front_;
    std::size_t records_ = 0;
    std::size_t frontWords_ = 0;
    // Pieces by leading bytes: the piece of each prefix, once the sample is
    // taken (empty where the pieces go by hash).
    std::vector<std::uint16_t> prefixPiece_;
    // PieceRelease::together: every piece's blocks, cut from regions_.
    detail::BlockRegions regions_;
    // The blocks that compacted pieces no longer need, and the table that
    // compacts them.
    std::vector<detail::Block> spare_;
    partition::DistinctRecords<Tags> compactTable_;
    // The flags last, together, so that they take no padding each.
    // True while the front table's worth is still being measured, on the
    // words added through it, up to sampleRecords records.
    bool trial_;
    // Pieces by leading bytes: true while the sample is still being taken.
    bool sampling_;
    bool together_; // PieceRelease::together
    // Pieces by leading bytes: a piece of short words is sorted, not
    // hashed (partition/short_keys.hpp).
    bool shortInOrder_;
    // True once the trial is over and until a piece compacted lost too
    // little (compactWorth).
    bool compacting_ = false;
};

using WordPartition = BasicWordPartition<WordHash>;

} // namespace support
