// Words spread into cache-sized pieces by their hash (radix partitioning,
// as main-memory hash joins and hash aggregation do it), so that the
// distinct words are found piece by piece, each piece with a table that
// fits the cache, rather than with one table that every new word visits
// in memory.
//
//     add(word, tag) ──hash──► front set: | word | record | tags | word | ... |
//                        │        a repeat still held combines its tag there,
//                        │        and writes it to its record, reading none
//                        └─top bits──► piece p: | block | block | ...
//                                         block: | tag | len | bytes | tag | len | ...
//
//     takePieces: piece by piece, a table of the piece's records
//       | hash 32 | index+1 32 | ... ──► the piece's distinct records, tags combined
//       each distinct word handed on once, then the piece's blocks given back
//     takePiecesOnThreads: the same, a piece at a time on each of a few
//       threads, each piece's blocks free for the caller to write over,
//       all given back once every piece is taken
//
//     record: | tag | length, 1 | bytes |               length < 255
//             | tag | 255 | length, 8 | bytes |         length >= 255
//
// Each word added carries a tag, and the tags of one word's additions are
// combined in the order they were added (Tags::combine): the lists a word
// stands in, ORed; the latest position it stood at; a count and how often
// it came. A piece's records stand in the order they were added and a
// repeat is combined into the word's first record, so the later tag is
// always the one that came later in the input.
//
// The words are copied as they stream from the reader: the input is never
// held, and an occurrence costs its bytes and two. The front table, small
// and of two slots a set, takes in the repeats of recent words (Müller et
// al.'s hybrid of hashing and partitioning), so that input of few distinct
// words keeps few records. A slot holds a word of up to frontLongest bytes
// whole, and the tags combined so far, so that a repeat reads only its
// slot's cache line, not the record in its piece's block (one of
// hundreds of pages). Where the front table took in fewer than one word of
// frontWorth by the time there are sampleRecords records, the rest of the
// words go without it. An input small enough that one table fits the cache
// takes one piece: the same code, without the spread.
//
// Where the pieces go back together (PieceRelease::together), their blocks
// are cut from a few regions (detail/blocks.hpp), given back in a few calls.
//
// Partitions filled apart, each on a thread of its own, join by absorb():
// each piece's blocks taken over, after its own, with no record copied.
//
// A table larger than a core's own cache is probed in batches, each slot
// fetched into the cache as soon as its record's hash is known.
//
// Compacting: where long words repeat more than the front table holds
// (tens of thousands of distinct words of hundreds of bytes), their
// records would take hundreds of megabytes of fresh pages, each cleared
// by the system on its first write. So once the trial is over, a piece
// that needs another block, and that took in compactFrom bytes of records
// of compactLength bytes or more on average since it was last compacted
// (and no fewer than it was compacted to), is compacted first: its table
// found as takePiece finds it, the tags of each word combined into its
// first record, and the distinct records moved to the piece's start in
// the order they were added. The blocks it no longer needs go to any
// piece's next block, their pages no longer fresh. A piece that lost less
// than one byte in compactWorth stops it for all.
//
//     piece: | a b a c | b a a d | ... ──compact──► | a b c d |   the other blocks spare
//
// Pieces by leading bytes (PieceOrder::byLeadingBytes): the pieces are then
// ranges of the words' first two bytes, in byte order, so that each piece
// can be sorted on its own, in cache and on a thread of its own, and the
// sorted pieces laid end to end are the sorted whole. The ranges are drawn
// from the first sampleRecords records, held in the first piece until then
// and spread again once the ranges are known:
//
//     sample: prefix counts ──► 2^16 prefixes, each to one piece, the
//             pieces' shares of the sample about equal
//
// Where the sample's words are short, pieceBytes of input hold more
// records than a piece's table keeps in a core's own cache (pieceRecords),
// so the pieces double, once for each time they would, up to
// mostDoubledBits;
// a piece is crowded, below, by the share of a piece as first sized.
//
// A piece by leading bytes whose words are none longer than shortKeyed
// is sorted rather than hashed: each record's word as one number of 8
// bytes that compares as the word does (its bytes from the top, its
// length in the lowest byte), sorted with its tag by LSD radix passes,
// which are stable, so that each run of one number is one word with its
// tags in the order they came, handed on in byte order:
//
//     records ──keys, tags──► radix passes ──► | a a a | b | c c | ... ──► a, b, c in order
//
// A prefix can not be split, so where the sample puts more than
// crowdedShare times a piece's share into one piece (words that share long
// prefixes), the pieces go by hash after all, and inByteOrder() says so.
// The blocks of pieces taken on threads are given back only once all are
// taken, since giving memory back while other threads run stops them all
// to flush their address caches.
//
// The hash is a template parameter, so that the tests can run the pieces
// on one that gives every word the same value.
//
//     struct Tags {                       // the contract on the Tags parameter
//         using Tag = ...;                // trivially copyable, held unaligned
//         static void combine(Tag& first, const Tag& later);
//     };
#pragma once

#include "support/failure.hpp"
#include "support/radix.hpp"
#include "support/threads.hpp"
#include "support/words/detail/blocks.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/hash.hpp"
#include "support/words/packed.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace support {

// Tags of bits, ORed: which of a few lists a word stands in.
struct OredTags {
    using Tag = std::uint8_t;
    static void combine(Tag& first, const Tag& later)
    {
        first = static_cast<Tag>(first | later);
    }
};

// How words are spread into pieces: by their hash, or by ranges of their
// first two bytes, so that the pieces stand in byte order.
enum class PieceOrder { byHash, byLeadingBytes };

// When the pieces' memory goes back to the system: each piece's once it is
// taken, in blocks of its own, or all of it at once, the blocks cut from a
// few large regions. Giving back hundreds of blocks one by one, each a call
// that flushes the address cache of every core the helper threads ran on,
// cost recent-users about 4 ms of 65 on distinct words and on recent-mix at
// 10^6 (bench/run's shapes, interleaved runs), where the pieces, taken on
// threads, go back together anyway. Together, takePieces gives nothing back
// until every piece is taken. (The regions' fresh pages made ready ahead on
// a helper thread, pages_ahead.hpp, made that run slower.)
enum class PieceRelease { eachPiece, together };

template <class Hash, class Tags = OredTags>
class BasicWordPartition {
  public:
    using Tag = typename Tags::Tag;
    static_assert(std::is_trivially_copyable_v<Tag>, "a tag is copied in and out as bytes");

    // Tuning, in one place. pieceBytes: the bytes of input that a piece
    // aims at, so that its records and its table stay in a core's own
    // cache. mostPieceBits: at most 2^10 pieces, whose open blocks then
    // take a few megabytes. unknownPieceBits: the pieces where the input's
    // size cannot be known (a pipe). blockSize, firstBlock: the blocks a
    // piece's records are kept in (detail/blocks.hpp). smallFrontSlots:
    // the front table of one piece. frontSlots: the front table's words,
    // 128 kB of slots. (bench/micro/partition.cpp: pieces/*)
    static constexpr std::size_t pieceBytes = std::size_t{1} << 19U;
    static constexpr unsigned mostPieceBits = 10;
    static constexpr unsigned unknownPieceBits = 8;
    static constexpr std::size_t blockSize = detail::BlockList::blockSize;
    static constexpr std::size_t firstBlock = detail::BlockList::firstBlock;
    static constexpr std::size_t smallFrontSlots = 256;
    static constexpr std::size_t frontSlots = 4096;
    // frontLongest: the longest word whose front slot holds it whole;
    // frontWays: the slots of a set. (bench/micro/partition.cpp: front/*)
    static constexpr std::size_t frontLongest = detail::shortest16;
    static constexpr std::size_t frontWays = 2;
    static constexpr std::size_t longLength = packed::longLength;
    // The most records of one piece: a table slot names one in 32 bits.
    static constexpr std::size_t mostRecords = std::numeric_limits<std::uint32_t>::max() - 1;
    // Pieces by leading bytes: the records that decide the ranges, 64 to
    // a piece at most pieces; crowdedShare: the most of a piece's share
    // that one piece may take of them, or the pieces go by hash.
    // (bench/micro/partition.cpp: pieces/*/leading-bytes, in-one-list/*)
    static constexpr std::size_t sampleRecords = std::size_t{1} << 16U;
    static constexpr std::size_t crowdedShare = 4;
    // pieceRecords: the records that a piece's pieceBytes of input aim at,
    // words of 7 bytes and a separator; where the sample's words are
    // shorter, each piece would hold more, and its table would outgrow a
    // core's own cache, so the pieces double until they do not.
    // (bench/micro/partition.cpp: pieces/*/leading-bytes)
    static constexpr std::size_t pieceRecords = std::size_t{1} << 16U;
    // mostDoubledBits: the pieces double up to 2^5 at most, beyond which
    // the more open blocks that the reader writes to cost more than the
    // smaller tables save (four-byte words: 16 pieces to 32, 3% faster;
    // 128 to 256, 20% slower).
    static constexpr unsigned mostDoubledBits = 5;
    // frontWorth: the front table stays where, in its trial (the words
    // added until there are sampleRecords records), it took in at least
    // one word of this many.
    static constexpr std::size_t frontWorth = 16;
    static constexpr std::size_t prefixes = std::size_t{1} << 16U;
    static constexpr std::uint8_t longSize = frontLongest + 1;
    static constexpr std::uint8_t emptySize = 0xFF;
    // fetchedSlots: the tables of at least this many slots, 256 kB, whose
    // slots are fetched lookAhead records ahead of their probes; a smaller
    // table stays in a core's own cache, where the batches cost more than
    // they save. (bench/micro/partition.cpp: pieces/*)
    static constexpr std::size_t fetchedSlots = std::size_t{1} << 15U;
    static constexpr std::size_t lookAhead = 16;
    // shortKeyed: pieces by leading bytes whose words are none longer
    // than this, each then a number of 8 bytes with its length, are
    // sorted rather than hashed, and their words handed on in byte order.
    // (bench/micro/partition.cpp: in-one-list/short-words/*, 23.5 ms with
    // the table to 20, pieces/short-words/*/leading-bytes 26 to 22;
    // store-difference short-words at 10^6, interleaved runs: the whole
    // run's CPU time 48 ms to 36)
    static constexpr std::size_t shortKeyed = 7;
    // compactFrom: the bytes of records a piece takes in before it is
    // compacted to its distinct records, once it needs a block more, so
    // that input of many repeats that the front table misses (more
    // distinct words than its slots) writes few fresh pages; and at least
    // as many as it was compacted to, so that each record is compacted a
    // bounded number of times on average. (store-difference colliding at
    // 10^6, side by side with and without: 238 MB at the peak to 65 MB,
    // a quarter less time; 32 kB and 128 kB no faster beyond the noise.)
    static constexpr std::size_t compactFrom = std::size_t{1} << 16U;
    // compactLength: the fewest bytes a record (a word, its length and its
    // tag) of those a piece took in takes on average for the piece to be
    // compacted; on shorter ones, finding the repeats twice costs more
    // than the fresh pages they save.
    static constexpr std::size_t compactLength = 64;
    // compactWorth: compacting goes on while each piece compacted loses
    // at least one byte of this many that it took in since it last was;
    // a piece of words that repeat little stops it for all.
    static constexpr std::size_t compactWorth = 4;

    static_assert(std::has_single_bit(frontSlots) && std::has_single_bit(smallFrontSlots),
                  "the front table is a power of two");
    static_assert(blockSize > sizeof(Tag) + 1 + sizeof(std::size_t),
                  "a block holds a record's header");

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
          front_((bits_ == 0 ? smallFrontSlots : frontSlots) / frontWays), trial_(bits_ != 0),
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
            put(pieces_[prefixPiece_[prefixOf(word)]], word, tag);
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
        FrontKey key;
        if (word.size() <= frontLongest) {
            const detail::Halves halves = detail::shortHalves(word);
            hash = shortHash(word, halves);
            key = {halves.a, halves.b, static_cast<std::uint8_t>(word.size())};
        } else {
            hash = hash_(word);
            key = {hash, 0, longSize};
        }
        FrontSet& set = front_[hash & (front_.size() - 1)];
        for (FrontSlot& slot : set.slots) {
            if (slot.holds(key) &&
                (key.size <= frontLongest || detail::sameWord(wordIn(slot.record), word))) {
                Tags::combine(slot.tag, tag);
                std::memcpy(slot.record, &slot.tag, sizeof(Tag));
                return;
            }
        }
        addToFront(set, word, hash, tag);
    }

    // The records held: at least the distinct words added, and at most
    // the words added.
    [[nodiscard]] std::size_t records() const
    {
        return records_;
    }

    // Takes the pieces one by one: `take(word, tag)` once for each
    // distinct word added, with the tags of all its additions combined, the words of a piece
    // together, in no particular order (pieces by leading bytes: in byte order where none of
    // the piece's words is longer than shortKeyed). Each piece's memory is given back once it is
    // taken; the views last until `take` returns. The partition is empty afterwards.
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
                throw BadInput("more than " + std::to_string(mostRecords) +
                               " words in one part of the input");
            }
            piece.blocks.append(std::move(more.blocks));
            piece.records += more.records;
            more = Piece{};
        }
        regions_.adopt(std::move(later.regions_));
        records_ += std::exchange(later.records_, 0);
        later.clearFront();
        // A repeat of a word in a front slot would combine its tag into
        // a record before those taken in: the next one gets a record of
        // its own, after them.
        clearFront();
    }

  private:
    // What a front slot knows of its word: for a word of at most
    // frontLongest bytes, the word itself in two loads (as sameWord reads
    // it) and its length, so that a hit reads no record; for a longer one,
    // its hash, and a hit then compares the record too. size: the length,
    // longSize for a longer word, emptySize for no word.
    struct FrontKey {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::uint8_t size = emptySize;
    };

    // A recent word, its record, and the tags of its additions combined,
    // which a repeat writes to the record without reading it. The key's
    // fields stand beside the tag, so that a slot of a tag of up to six
    // bytes takes 32.
    struct FrontSlot {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        char* record = nullptr;
        std::uint8_t size = emptySize;
        Tag tag{};

        [[nodiscard]] bool holds(const FrontKey& key) const
        {
            return ((a ^ key.a) | (b ^ key.b)) == 0 && size == key.size;
        }
    };

    // Two slots a set, in one cache line where the tag is small: the newer
    // first.
    struct alignas(frontWays * sizeof(FrontSlot) <= 64 ? 64 : alignof(FrontSlot)) FrontSet {
        std::array<FrontSlot, frontWays> slots;
    };

    static FrontKey frontKeyOf(std::string_view word, std::uint64_t hash)
    {
        if (word.size() > frontLongest) {
            return {hash, 0, longSize};
        }
        const detail::Halves halves = detail::shortHalves(word);
        return {halves.a, halves.b, static_cast<std::uint8_t>(word.size())};
    }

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

    // A word that the front table does not hold: a record in its piece,
    // and the newest slot of its set, where the older slot goes. Out of
    // line, so that add() is the hash and the probe of a repeat, inlined
    // into a program's loop over its words.
    // The key is made again here from the word, so that the probe's key
    // stays in registers rather than being stored for this call.
    [[gnu::noinline]] void addToFront(FrontSet& set, std::string_view word, std::uint64_t hash,
                                      const Tag& tag)
    {
        const FrontKey key = frontKeyOf(word, hash);
        std::copy_backward(set.slots.begin(), set.slots.end() - 1, set.slots.end());
        // Field by field: a slot built whole on the stack was copied in
        // wide loads of its narrow stores, which wait for them to retire.
        FrontSlot& newest = set.slots[0];
        newest.record = put(pieces_[pieceOf(word, hash)], word, tag);
        newest.a = key.a;
        newest.b = key.b;
        newest.size = key.size;
        newest.tag = tag;
        ++records_;
        if (trial_ && records_ == sampleRecords) {
            endTrial();
        }
    }

    // Every front slot emptied: before its records move or are taken.
    void clearFront()
    {
        std::fill(front_.begin(), front_.end(), FrontSet{});
    }

    struct Slot {
        std::uint32_t check = 0; // 32 bits of the word's hash
        std::uint32_t index = 0; // into the piece's distinct records, plus one; 0: empty
    };
    static_assert(sizeof(Slot) == 8, "a slot is 8 bytes, eight to a cache line");

    struct Piece {
        detail::BlockList blocks;
        std::size_t records = 0;
        std::size_t longest = 0; // the longest word's bytes
        // The records that it was last compacted to, and their bytes.
        std::size_t kept = 0;
        std::size_t keptBytes = 0;
    };

    // A piece's table and its distinct records, kept from piece to piece.
    struct Scratch {
        std::vector<Slot> slots;
        std::vector<char*> distinct;
        // A piece of short words sorted: the records' keys and tags, on
        // two sides, and the counts of their digits.
        std::vector<std::uint64_t> keys;
        std::vector<std::uint64_t> sortedKeys;
        std::vector<Tag> tags;
        std::vector<Tag> sortedTags;
        std::vector<radix::Counts<std::uint32_t>> counts;
    };

    // A copy of `word` with `tag` at the end of `piece`.
    char* put(Piece& piece, std::string_view word, const Tag& tag)
    {
        if (piece.records == mostRecords) {
            throw BadInput("more than " + std::to_string(mostRecords) +
                           " words in one part of the input");
        }
        const std::size_t size = recordSize(word.size());
        char* record = piece.blocks.take(size);
        if (record == nullptr) {
            record = openBlock(piece, size);
        }
        std::memcpy(record, &tag, sizeof(Tag));
        packed::put(record + sizeof(Tag), word);
        ++piece.records;
        piece.longest = std::max(piece.longest, word.size());
        return record;
    }

    // Room for a record of `size` bytes in a new block of `piece`, a
    // spare one where there is one, once the piece is compacted where the
    // records it took in since it last was are many and long.
    [[gnu::noinline]] char* openBlock(Piece& piece, std::size_t size)
    {
        if (compacting_) {
            const std::size_t fresh = piece.blocks.bytes() - piece.keptBytes;
            if (fresh >= std::max(compactFrom, piece.keptBytes) &&
                fresh >= compactLength * (piece.records - piece.kept)) {
                compact(piece);
            }
        }
        piece.blocks.takeSpare(size, spare_);
        return together_ ? piece.blocks.room(size, regions_) : piece.blocks.room(size);
    }

    // `piece` down to its distinct records, each first record with the
    // tags of its repeats combined, in the order they were added, so that
    // a later tag still comes later; the blocks it no longer needs are
    // spare, for any piece's next block. Every front slot of a record of
    // the piece is emptied, since the records move. Where the records it
    // took in since it was last compacted lost less than one byte in
    // compactWorth, no piece is compacted again.
    [[gnu::noinline]] void compact(Piece& piece)
    {
        Scratch& scratch = compactScratch_;
        scratch.slots.assign(std::bit_ceil(std::max<std::size_t>(16, 2 * piece.records)), Slot{});
        scratch.distinct.clear();
        std::size_t bytes = 0;
        forEachRecord(piece, [&](char* record, std::string_view word) {
            const std::uint64_t hash = hash_(word);
            if (!front_.empty()) {
                const std::uint64_t frontHash =
                    word.size() > frontLongest ? hash : shortHash(word, detail::shortHalves(word));
                for (FrontSlot& slot : front_[frontHash & (front_.size() - 1)].slots) {
                    if (slot.record == record) {
                        slot = FrontSlot{};
                    }
                }
            }
            bytes += recordSize(word.size());
            takeIn(scratch.slots, scratch.distinct, record, static_cast<std::uint32_t>(hash));
        });
        // Each record moves to the first place from the start where it
        // fits, as room() placed it: never past where it was.
        const std::vector<detail::Block>& blocks = piece.blocks.blocks();
        std::size_t block = 0;
        char* at = blocks[0].begin();
        std::size_t kept = 0;
        for (char* const record : scratch.distinct) {
            const std::size_t size = recordSize(wordIn(record).size());
            while (static_cast<std::size_t>(blocks[block].last() - at) < size) {
                piece.blocks.cutBlockAt(block, at); // no record past its last one
                at = blocks[++block].begin();
            }
            if (at != record) {
                std::memmove(at, record, size);
            }
            at += size;
            kept += size;
        }
        piece.blocks.cutAt(block, at, spare_);
        records_ -= piece.records - scratch.distinct.size();
        piece.records = scratch.distinct.size();
        if ((bytes - kept) * compactWorth < bytes - piece.keptBytes) {
            compacting_ = false;
        }
        piece.kept = piece.records;
        piece.keptBytes = kept;
    }

    // The first two bytes of `word` as one number, a byte past its end
    // as 0: a shorter word never has the larger number.
    static std::size_t prefixOf(std::string_view word)
    {
        const auto byte = [&](std::size_t at) {
            return at < word.size() ? std::size_t{static_cast<unsigned char>(word[at])} : 0;
        };
        return (byte(0) << 8U) | byte(1);
    }

    [[nodiscard]] std::size_t pieceOf(std::string_view word, std::uint64_t hash) const
    {
        if (bits_ == 0 || sampling_) {
            return 0;
        }
        if (!prefixPiece_.empty()) {
            return prefixPiece_[prefixOf(word)];
        }
        return hash >> (64U - bits_);
    }

    // The ranges of prefixes drawn from the sample in the first piece, or
    // none where it is crowded; then the sample spread again.
    void spreadSample()
    {
        sampling_ = false;
        clearFront();
        Piece sample = std::move(pieces_[0]);
        pieces_[0] = Piece{};
        std::vector<std::uint32_t> counts(prefixes);
        std::size_t sampleBytes = 0; // the words' bytes and a separator each
        forEachRecord(sample, [&](const char* /*record*/, std::string_view word) {
            ++counts[prefixOf(word)];
            sampleBytes += word.size() + 1;
        });
        // A piece crowded as it was before the pieces doubled: the same
        // records at most, so that short words keep their ranges.
        const std::size_t piecesAsSized = pieces_.size();
        bits_ += morePieceBits(sample.records, sampleBytes);
        pieces_.resize(std::size_t{1} << bits_);
        const std::size_t total = std::max<std::size_t>(1, sample.records);
        std::vector<std::uint16_t> ranges(prefixes);
        std::vector<std::size_t> shares(pieces_.size());
        std::size_t before = 0;
        for (std::size_t prefix = 0; prefix < prefixes; ++prefix) {
            const std::size_t piece = std::min(pieces_.size() - 1, before * pieces_.size() / total);
            ranges[prefix] = static_cast<std::uint16_t>(piece);
            shares[piece] += counts[prefix];
            before += counts[prefix];
        }
        if (*std::max_element(shares.begin(), shares.end()) * piecesAsSized <=
            crowdedShare * total) {
            prefixPiece_ = std::move(ranges);
        }
        forEachRecord(sample, [&](char* record, std::string_view word) {
            put(pieces_[pieceOf(word, hashOf(word))], word, tagOf(record));
        });
    }

    // The piece bits to add where `records` words of `bytes` bytes (each
    // with its separator) say that pieceBytes of input hold more than
    // pieceRecords of them.
    [[nodiscard]] unsigned morePieceBits(std::size_t records, std::size_t bytes) const
    {
        if (bytes == 0) { // no records: each has a separator at least
            return 0;
        }
        const std::size_t perPiece = pieceBytes * records / bytes; // records <= sampleRecords
        unsigned more = 0;
        while (bits_ + more < std::min(mostPieceBits, mostDoubledBits) && perPiece > pieceRecords
                                                                                         << more) {
            ++more;
        }
        return more;
    }

    template <class Visit>
    static void forEachRecord(const Piece& piece, Visit visit)
    {
        for (const detail::Block& block : piece.blocks.blocks()) {
            for (char* record = block.begin(); record != block.end();) {
                const std::string_view word = wordIn(record);
                visit(record, word);
                record += recordSize(word.size());
            }
        }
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
            clearFront();
            front_ = std::vector<FrontSet>();
        }
        trial_ = false;
        compacting_ = true;
    }

    void beginTaking()
    {
        if (sampling_) {
            spreadSample();
        }
        clearFront();
        compacting_ = false;
        spare_ = std::vector<detail::Block>();
    }

    // take(word, tag) for each distinct word of `piece`.
    template <class Take>
    void takePiece(const Piece& piece, Scratch& scratch, Take&& take) const
    {
        if (shortInOrder_ && piece.longest <= shortKeyed) {
            takeShortInOrder(piece, scratch, take);
            return;
        }
        const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, 2 * piece.records));
        scratch.slots.assign(size, Slot{});
        scratch.distinct.clear();
        if (size < fetchedSlots) {
            forEachRecord(piece, [&](char* record, std::string_view word) {
                takeIn(scratch.slots, scratch.distinct, record, checkOf(word));
            });
        } else {
            takeInBatches(piece, scratch, size - 1);
        }
        for (const char* record : scratch.distinct) {
            take(wordIn(record), tagOf(record));
        }
    }

    // takePiece for a piece by leading bytes whose words are none longer
    // than shortKeyed: each record's word as one number that compares as
    // the word does (shortKeyOf), sorted with its tag by an LSD radix sort
    // (radix.hpp), which is stable, so that the tags of a word's records
    // stand in the order they were added; then each run of one key is one
    // word, handed on in byte order, which the caller's sort then finds
    // already done. Both the table that this replaces and that sort
    // missed the cache and mispredicted a branch on about every other
    // record; the radix passes stream.
    template <class Take>
    void takeShortInOrder(const Piece& piece, Scratch& scratch, Take&& take) const
    {
        struct Side {
            std::uint64_t* keys;
            Tag* tags;
        };
        constexpr std::size_t digits = radix::digitsFor(64);
        const std::size_t count = piece.records;
        scratch.keys.resize(count);
        scratch.sortedKeys.resize(count);
        scratch.tags.resize(count);
        scratch.sortedTags.resize(count);
        scratch.counts.assign(digits, {});
        const std::span<radix::Counts<std::uint32_t>, digits> counts(scratch.counts.data(), digits);
        std::size_t at = 0;
        forEachRecord(piece, [&](const char* record, std::string_view word) {
            const std::uint64_t key = shortKeyOf(word);
            scratch.keys[at] = key;
            scratch.tags[at] = tagOf(record);
            ++at;
            radix::countDigits(counts, key);
        });
        const Side sorted = radix::sortByDigits(
            counts, count, Side{scratch.keys.data(), scratch.tags.data()},
            Side{scratch.sortedKeys.data(), scratch.sortedTags.data()},
            [](const Side& side, std::size_t item) { return side.keys[item]; },
            [](const Side& from, std::size_t item, const Side& to, std::size_t place) {
                to.keys[place] = from.keys[item];
                to.tags[place] = from.tags[item];
            });
        // Room for more than a key's bytes: a taker may load up to 16
        // bytes of a word that it cannot know is short.
        std::array<char, 16> bytes{};
        for (std::size_t item = 0; item < count;) {
            const std::uint64_t key = sorted.keys[item];
            Tag tag = sorted.tags[item];
            for (++item; item < count && sorted.keys[item] == key; ++item) {
                Tags::combine(tag, sorted.tags[item]);
            }
            take(wordOfShortKey(key, bytes), tag);
        }
    }

    // A word of at most shortKeyed bytes as one number that compares as
    // the word does: its bytes from the top down, zeros past its end, and
    // its length in the lowest byte. Up to the shorter word's end the
    // bytes decide; past it the shorter has zero bytes, which tie only
    // with zero bytes, and then the lengths decide.
    static std::uint64_t shortKeyOf(std::string_view word)
    {
        const char* const from = word.data();
        const std::size_t size = word.size();
        std::uint64_t bytes = 0; // byte i at bits 8i
        if (size >= 4) {
            // Two loads of 4 that overlap as they must.
            bytes =
                std::uint64_t{littleEndian(detail::load32(from))} |
                (std::uint64_t{littleEndian(detail::load32(from + size - 4))} << (8 * (size - 4)));
        } else if (size > 0) {
            const auto byte = [&](std::size_t place) {
                return std::uint64_t{static_cast<unsigned char>(from[place])} << (8 * place);
            };
            bytes = byte(0) | byte(size / 2) | byte(size - 1);
        }
        return __builtin_bswap64(bytes) | size;
    }

    // The word whose key is `key`, in `bytes`.
    static std::string_view wordOfShortKey(std::uint64_t key, std::array<char, 16>& bytes)
    {
        for (std::size_t place = 0; place < shortKeyed; ++place) {
            bytes[place] = static_cast<char>(static_cast<unsigned char>(key >> (56 - 8 * place)));
        }
        return {bytes.data(), static_cast<std::size_t>(key & 0xFFU)};
    }

    // `value`, loaded in the machine's order, with the first byte lowest.
    static std::uint32_t littleEndian(std::uint32_t value)
    {
        if constexpr (std::endian::native == std::endian::big) {
            return __builtin_bswap32(value);
        }
        return value;
    }

    // takePiece's walk for a table larger than a core's own cache, in
    // batches: the batch's hashes first, each slot fetched into the cache
    // as soon as its hash is known, then the probes, which then seldom
    // wait for memory.
    void takeInBatches(const Piece& piece, Scratch& scratch, std::size_t mask) const
    {
        // Two arrays rather than one of pairs, whose stores and loads
        // of different widths stalled each probe (perf annotate).
        std::array<char*, lookAhead> records{};
        std::array<std::uint32_t, lookAhead> checks{};
        std::size_t pending = 0;
        const auto probeAll = [&] {
            for (std::size_t i = 0; i < pending; ++i) {
                takeIn(scratch.slots, scratch.distinct, records[i], checks[i]);
            }
            pending = 0;
        };
        forEachRecord(piece, [&](auto* record, std::string_view word) {
            const std::uint32_t check = checkOf(word);
            __builtin_prefetch(&scratch.slots[check & mask]);
            records[pending] = record;
            checks[pending] = check;
            if (++pending == lookAhead) {
                probeAll();
            }
        });
        probeAll();
    }

    // The 32 bits of the word's hash that a slot keeps.
    [[nodiscard]] std::uint32_t checkOf(std::string_view word) const
    {
        return static_cast<std::uint32_t>(hash_(word));
    }

    // A record: its tag, then the word packed (packed.hpp).
    static constexpr std::size_t recordSize(std::size_t length)
    {
        return sizeof(Tag) + packed::sizeFor(length);
    }

    static std::string_view wordIn(const char* record)
    {
        return packed::wordAt(record + sizeof(Tag));
    }

    static Tag tagOf(const char* record)
    {
        Tag tag;
        std::memcpy(&tag, record, sizeof(Tag));
        return tag;
    }

    // `later` combined into the tag of `record`.
    static void combineInto(char* record, const Tag& later)
    {
        Tag first = tagOf(record);
        Tags::combine(first, later);
        std::memcpy(record, &first, sizeof(Tag));
    }

    // Finds the word of `record`, 32 bits of whose hash are `check`, among
    // the piece's distinct records, its tag combined into the first record
    // of it, or makes `record` that first.
    static void takeIn(std::vector<Slot>& slots, std::vector<char*>& distinct, char* record,
                       std::uint32_t check)
    {
        const std::string_view word = wordIn(record);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = check & mask;; at = (at + 1) & mask) {
            Slot& slot = slots[at];
            if (slot.index == 0) {
                distinct.push_back(record);
                slot = {check, static_cast<std::uint32_t>(distinct.size())};
                return;
            }
            if (slot.check == check) {
                char* const first = distinct[slot.index - 1];
                if (detail::sameWord(wordIn(first), word)) {
                    combineInto(first, tagOf(record));
                    return;
                }
            }
        }
    }

    Hash hash_;
    unsigned bits_;
    std::vector<Piece> pieces_;
    std::vector<FrontSet> front_;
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
    Scratch compactScratch_;
    // The flags last, together, so that they take no padding each.
    // True while the front table's worth is still being measured, on the
    // words added through it, up to sampleRecords records.
    bool trial_;
    // Pieces by leading bytes: true while the sample is still being taken.
    bool sampling_;
    bool together_; // PieceRelease::together
    // Pieces by leading bytes: a piece of short words is sorted, not
    // hashed (takeShortInOrder).
    bool shortInOrder_;
    // True once the trial is over and until a piece compacted lost too
    // little (compactWorth).
    bool compacting_ = false;
};

using WordPartition = BasicWordPartition<WordHash>;

} // namespace support
