// The containers and the sort that the word programs keep their words in:
// each distinct word stored once and named by a dense number, sets of such
// numbers, and a byte-wise sort of words. They exist for speed and memory;
// each behaves as the ordered or hashed word containers of the standard
// library do, which the unit tests check them against.
#pragma once

#include "input.hpp"
#include "large_arrays.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace support {

// The number a WordIds gives a word: 0 for the first distinct word, 1 for the
// next, and so on. Four bytes, so that a list of a million words read as
// numbers takes 4 MB, and a set of them is a bitset.
using WordId = std::uint32_t;

// A list of word numbers, in huge pages once large (a million take 4 MB),
// which come from the system at less cost per megabyte than small pages.
using WordIdList = LargeVector<WordId>;

namespace detail {

inline std::uint64_t load64(const char* bytes)
{
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline std::uint64_t load32(const char* bytes)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline void store64(char* bytes, std::uint64_t value)
{
    std::memcpy(bytes, &value, sizeof value);
}

inline void store32(char* bytes, std::uint32_t value)
{
    std::memcpy(bytes, &value, sizeof value);
}

// Copies `word` to `to`. A word shorter than 16 bytes is copied in at most
// two overlapping loads and stores, which is a few instructions where a call
// to memcpy, for a length it cannot know, costs many more.
inline void copyWord(char* to, std::string_view word)
{
    const char* const from = word.data();
    const std::size_t size = word.size();
    if (size >= 16) {
        std::memcpy(to, from, size);
    } else if (size >= 8) {
        const std::uint64_t head = load64(from);
        const std::uint64_t tail = load64(from + size - 8);
        store64(to, head);
        store64(to + size - 8, tail);
    } else if (size >= 4) {
        const auto head = static_cast<std::uint32_t>(load32(from));
        const auto tail = static_cast<std::uint32_t>(load32(from + size - 4));
        store32(to, head);
        store32(to + size - 4, tail);
    } else if (size > 0) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}

// The 128-bit product of a and b, folded to 64 bits: every bit of each
// factor reaches every bit of the result in one multiplication.
inline std::uint64_t foldedProduct(std::uint64_t a, std::uint64_t b)
{
    __extension__ using Wide = unsigned __int128;
    const Wide product = Wide{a} * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64U);
}

// Equal words. A word shorter than 16 bytes is compared in at most two
// overlapping loads of eight or four bytes from each side, which is a few
// instructions instead of a call to memcmp or a loop over its bytes.
inline bool sameWord(std::string_view a, std::string_view b)
{
    const std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    const char* const x = a.data();
    const char* const y = b.data();
    if (size >= 16) {
        return std::memcmp(x, y, size) == 0;
    }
    if (size >= 8) {
        return ((detail::load64(x) ^ detail::load64(y)) |
                (detail::load64(x + size - 8) ^ detail::load64(y + size - 8))) == 0;
    }
    if (size >= 4) {
        return ((detail::load32(x) ^ detail::load32(y)) |
                (detail::load32(x + size - 4) ^ detail::load32(y + size - 4))) == 0;
    }
    return size == 0 || (x[0] == y[0] && x[size / 2] == y[size / 2] && x[size - 1] == y[size - 1]);
}

} // namespace detail

// A hash of words keyed by secrets drawn afresh for every run. A fixed,
// published hash such as std::hash lets anyone write a file of words that
// all land in one bucket, which turns every lookup into a walk over all of
// them; with unknown secrets no file can be made to collide.
class WordHash {
  public:
    // Secrets from the system's random source.
    WordHash() : WordHash(freshSeed())
    {
    }

    // Secrets drawn from `seed` (the tests fix one to repeat a run).
    explicit WordHash(std::uint64_t seed)
    {
        for (std::uint64_t& secret : secrets_) {
            // splitmix64: each secret a thorough scramble of the seed.
            seed += 0x9E3779B97F4A7C15U;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
            z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
            secret = (z ^ (z >> 31U)) | 1U; // an even secret would lose a low bit in each product
        }
    }

    // Reads 16 bytes per step, so a word costs one multiplication per 16 of
    // its bytes; the last bytes are read in one overlapping load, not one by
    // one. A word of up to 16 bytes, the common case, costs two in all.
    std::uint64_t operator()(std::string_view word) const
    {
        const char* bytes = word.data();
        std::size_t left = word.size();
        std::uint64_t state = secrets_[0];
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        if (left <= 16) {
            if (left >= 8) {
                a = detail::load64(bytes);
                b = detail::load64(bytes + left - 8);
            } else if (left >= 4) {
                a = detail::load32(bytes);
                b = detail::load32(bytes + left - 4);
            } else if (left > 0) {
                a = (std::uint64_t{static_cast<unsigned char>(bytes[0])} << 16U) |
                    (std::uint64_t{static_cast<unsigned char>(bytes[left / 2])} << 8U) |
                    std::uint64_t{static_cast<unsigned char>(bytes[left - 1])};
            }
        } else {
            while (left > 16) {
                state = detail::foldedProduct(detail::load64(bytes) ^ secrets_[1],
                                              detail::load64(bytes + 8) ^ state);
                bytes += 16;
                left -= 16;
            }
            a = detail::load64(bytes + left - 16);
            b = detail::load64(bytes + left - 8);
        }
        // The length enters the last product, so that words whose loads
        // overlap alike ("aaaa" and "aaaaa") still differ.
        return detail::foldedProduct(secrets_[1] ^ word.size(),
                                     detail::foldedProduct(a ^ secrets_[2], b ^ state));
    }

  private:
    static std::uint64_t freshSeed()
    {
        try {
            std::random_device source;
            return (std::uint64_t{source()} << 32U) ^ std::uint64_t{source()};
        } catch (const std::exception&) {
            // No random source on this system: the clock still differs from
            // run to run, which is all a seed needs against a prepared file.
            return static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count());
        }
    }

    std::array<std::uint64_t, 3> secrets_{};
};

// Every distinct word once, each numbered in the order first seen. Its bytes
// are copied into large blocks owned here, so a million words cost a few
// allocations rather than a million, and a repeated word costs no memory.
class WordIds {
  public:
    WordIds() = default;

    // With a given hash (the tests use this to repeat a run).
    explicit WordIds(const WordHash& hash) : hash_(hash)
    {
    }

    // Moved, never copied: the blocks are named by where they lie.
    WordIds(const WordIds&) = delete;
    WordIds& operator=(const WordIds&) = delete;
    WordIds(WordIds&&) = default;
    WordIds& operator=(WordIds&&) = default;
    ~WordIds() = default;

    // The number of `word`, which is stored when it is new.
    WordId intern(std::string_view word)
    {
        if ((refs_.size() + 1) * 4 > slots_.size() * 3) {
            grow();
        }
        const std::uint64_t hash = hash_(word);
        return intern(word, hash, home(tagOf(hash)));
    }

    // The numbers of `words`, which are stored when new, into `ids`. Taking
    // them together lets the work run as a pipeline: the slot of a word some
    // steps ahead is fetched from memory, and the stored word in the slot of
    // one fewer steps ahead, while the word at hand is looked up, so that
    // many fetches are under way at once instead of one wait after another.
    void intern(std::span<const std::string_view> words, std::span<WordId> ids)
    {
        std::array<std::uint64_t, batch> hashes{};
        std::array<std::size_t, batch> starts{};
        for (std::size_t first = 0; first < words.size(); first += batch) {
            const std::size_t count = std::min(batch, words.size() - first);
            // Before the batch, so that no slot found ahead is in a table
            // gone, and enough for all of it, since its lookups do not grow.
            while ((refs_.size() + count) * 4 > slots_.size() * 3) {
                grow();
            }
            for (std::size_t step = 0; step < count + 2 * ahead; ++step) {
                if (step < count) {
                    hashes[step] = hash_(words[first + step]);
                    __builtin_prefetch(&slots_[home(tagOf(hashes[step]))]);
                }
                if (step >= ahead && step - ahead < count) {
                    starts[step - ahead] =
                        findAhead(tagOf(hashes[step - ahead]), words[first + step - ahead].size());
                }
                if (step >= 2 * ahead) {
                    const std::size_t i = step - 2 * ahead;
                    ids[first + i] = intern(words[first + i], hashes[i], starts[i]);
                }
            }
        }
    }

    // How many words the batch intern takes at a time, and how many steps
    // ahead of its lookups it fetches: enough to keep many fetches going,
    // few enough that they do not push each other out of the cache. Once
    // the table and words outgrow the cache, a fetch from memory takes the
    // time of about 16 steps (8 did as well while they fit in the cache, and
    // 10^7 words went 6% slower).
    static constexpr std::size_t batch = 256;
    static constexpr std::size_t ahead = 16;

  private:
    static std::uint32_t tagOf(std::uint64_t hash)
    {
        return static_cast<std::uint32_t>(hash >> 32U);
    }

    // The first slot from the home of `tag` on that is empty or holds this
    // tag, or the slot after a few probes, where the lookup can start: the
    // slots before it hold other words, and slots are only ever filled, not
    // emptied, so they still will when the lookup comes. A slot with the tag
    // holds the word looked for unless two tags agree by chance, and its
    // stored word, `length` bytes like the one looked for, is fetched. The
    // slot is returned and used, since a loop
    // whose only effect is a prefetch may be dropped by the compiler.
    [[nodiscard]] std::size_t findAhead(std::uint32_t tag, std::size_t length) const
    {
        std::size_t slot = home(tag);
        for (int probe = 0; probe < probesAhead; ++probe) {
            const Slot& at = slots_[slot];
            if (at.refPlusOne == 0) {
                break;
            }
            if (at.tag == tag) {
                // The record's first and last bytes, which for a long word
                // lie in different cache lines.
                const char* const stored = record(at.refPlusOne - 1);
                __builtin_prefetch(stored);
                __builtin_prefetch(stored + headerFor(length) + length);
                break;
            }
            slot = (slot + 1) & mask_;
        }
        return slot;
    }

    // Enough for almost every word in a table at most three quarters full,
    // where a word is found after about two and a half probes on average.
    static constexpr int probesAhead = 8;

    // The number of `word`, looked up from slot `start` on, which is its home
    // or a slot that findAhead gave for it with the table as it is now.
    WordId intern(std::string_view word, std::uint64_t hash, std::size_t start)
    {
        const std::uint32_t tag = tagOf(hash);
        for (std::size_t slot = start;; slot = (slot + 1) & mask_) {
            Slot& probe = slots_[slot];
            if (probe.refPlusOne == 0) {
                const auto id = static_cast<WordId>(refs_.size());
                const std::uint32_t ref = keep(word, id);
                refs_.push_back(ref);
                probe = {tag, ref + 1};
                return id;
            }
            // The tag beside the reference settles almost every probe
            // without a visit to the word's bytes; a match then needs one
            // visit, which finds the word and its number together.
            if (probe.tag == tag) {
                const char* const stored = record(probe.refPlusOne - 1);
                if (detail::sameWord(wordIn(stored), word)) {
                    return static_cast<WordId>(detail::load32(stored));
                }
            }
        }
    }

  public:
    // The word numbered `id`. The view is valid as long as this object.
    std::string_view operator[](WordId id) const
    {
        return wordIn(record(refs_[id]));
    }

    // Room for `words` distinct words in all, asked for once instead of
    // growing by doubling, which copies the list and leaves the old copy
    // behind. The system hands memory out page by page as it is first
    // written, so a generous bound costs only address space; where even
    // that is refused, the list grows as before.
    // The table is made at once for as many words, up to tableAtOnce
    // slots, which saves moving the words at every doubling on the way (a
    // quarter of the time numbering a million new words takes). A table
    // costs only the pages its words land in, but words that repeat little
    // land in all of them, so the cap bounds what too large a table costs
    // where most of the words turn out to repeat.
    void reserve(std::size_t words)
    {
        try {
            refs_.reserve(words);
            std::size_t slots = std::max<std::size_t>(slots_.size(), 1024);
            while (slots < tableAtOnce && words * 4 > slots * 3) {
                slots *= 2;
            }
            if (slots > slots_.size()) {
                rehash(slots);
            }
        } catch (const std::bad_alloc&) {
            return; // only a hint
        }
    }

    // 2^22 slots of 8 bytes: 32 MB.
    static constexpr std::size_t tableAtOnce = std::size_t{1} << 22U;

    // The number of distinct words.
    [[nodiscard]] std::size_t size() const
    {
        return refs_.size();
    }

    // Starts fetching the word numbered `id` into the cache, for a walk over
    // words in an order of their own, which would otherwise wait on memory
    // at every word.
    // The walk asks first for where the word is, then, a few steps later,
    // when that has arrived, for the word.
    // With `at`, the fetch is of the word's bytes from byte `at` on.
    void prefetch(WordId id, std::size_t at = 0) const
    {
        const char* const stored = record(refs_[id]);
        __builtin_prefetch(at == 0 ? stored : stored + headerSize + at);
    }

    void prefetchWhere(WordId id) const
    {
        __builtin_prefetch(&refs_[id]);
    }

  private:
    struct Slot {
        std::uint32_t tag;        // the hash's upper half
        std::uint32_t refPlusOne; // the word's record, plus one; 0 for an empty slot
    };

    // A record is the word's number, four bytes, then its length in one
    // byte, or from longLength bytes on that byte's highest value and four
    // bytes more, then its bytes: a word of nine bytes, about the usual,
    // takes 14 bytes instead of the 17 that a four-byte length would. A
    // reference is the block's index and the offset in it, in 32 bits, so
    // a slot is 8 bytes and the list of words by number 4 per word.
    static constexpr unsigned offsetBits = 21;
    static constexpr std::size_t blockSize = std::size_t{1} << offsetBits;
    static constexpr std::size_t longLength = 255;
    static constexpr std::size_t headerSize = sizeof(WordId) + 1; // below longLength

    static std::size_t headerFor(std::size_t length)
    {
        return length < longLength ? headerSize : headerSize + sizeof(std::uint32_t);
    }

    [[nodiscard]] const char* record(std::uint32_t ref) const
    {
        return blocks_[ref >> offsetBits] + (ref & (blockSize - 1));
    }

    static std::string_view wordIn(const char* stored)
    {
        const std::size_t length = static_cast<unsigned char>(stored[sizeof(WordId)]);
        if (length < longLength) {
            return {stored + headerSize, length};
        }
        return {stored + headerSize + sizeof(std::uint32_t),
                static_cast<std::size_t>(detail::load32(stored + headerSize))};
    }

    // Copies `word` into the blocks; a word longer than a block gets a block
    // of its own, so every record starts within its block's first 2^21 bytes
    // (no block is larger unless it holds one word).
    std::uint32_t keep(std::string_view word, WordId id)
    {
        const std::size_t needed = headerFor(word.size()) + word.size();
        if (needed > blockLeft_) {
            // References, ids and lengths are 32 bits; no input that fits in
            // memory needs more.
            if (blocks_.size() >= (std::size_t{1} << (32U - offsetBits)) - 1 ||
                word.size() > std::numeric_limits<std::uint32_t>::max()) {
                throw std::bad_alloc();
            }
            // The first blocks are small, each twice the one before, up to
            // blockSize: a short input clears a few kilobytes, not 2 MB.
            const std::size_t grown =
                blocks_.size() < 9 ? std::size_t{4096} << blocks_.size() : blockSize;
            const std::size_t size = std::max(grown, needed);
            if (size == blockSize && !spareBlocks_.empty()) {
                blocks_.push_back(spareBlocks_.back());
                spareBlocks_.pop_back();
            } else {
                ownBlocks_.emplace_back(size);
                blocks_.push_back(ownBlocks_.back().data());
            }
            blockUsed_ = 0;
            blockLeft_ = size;
        }
        char* const stored = blocks_.back() + blockUsed_;
        std::memcpy(stored, &id, sizeof id);
        if (word.size() < longLength) {
            stored[sizeof id] = static_cast<char>(word.size());
        } else {
            stored[sizeof id] = static_cast<char>(longLength);
            const auto length = static_cast<std::uint32_t>(word.size());
            std::memcpy(stored + headerSize, &length, sizeof length);
        }
        detail::copyWord(stored + headerFor(word.size()), word);
        const auto ref =
            static_cast<std::uint32_t>(((blocks_.size() - 1) << offsetBits) + blockUsed_);
        blockUsed_ += needed;
        blockLeft_ -= needed;
        return ref;
    }

    // A word's first slot: the top bits of its tag. The tag is the hash's
    // upper half, so the table can double without hashing a word again.
    [[nodiscard]] std::size_t home(std::uint32_t tag) const
    {
        return std::size_t{tag} >> tagShift_;
    }

    // Doubles the table once it is three quarters full, so it is sized by the
    // words read, never by a count announced in the input.
    void grow()
    {
        rehash(slots_.empty() ? 1024 : 2 * slots_.size());
    }

    // Moves the words to a table of `size` slots, a power of two. The old
    // slots are taken in order and their homes keep that order, so the new
    // table is filled front to back rather than at random places in memory.
    // Where memory runs out, the table is left as it was.
    void rehash(std::size_t size)
    {
        if (size > (std::size_t{1} << 32U)) {
            throw std::bad_alloc(); // the tag would no longer name a home
        }
        ZeroedArray<Slot> table(size); // every slot empty
        const std::size_t mask = size - 1;
        const unsigned tagShift = 32U - static_cast<unsigned>(std::countr_zero(size));
        for (const Slot& moving : slots_) {
            if (moving.refPlusOne != 0) {
                std::size_t slot = std::size_t{moving.tag} >> tagShift;
                while (table[slot].refPlusOne != 0) {
                    slot = (slot + 1) & mask;
                }
                table[slot] = moving;
            }
        }
        keepForWords(slots_);
        slots_ = std::move(table);
        mask_ = mask;
        tagShift_ = tagShift;
    }

    // An outgrown table's memory, once it is 2 MB or more, becomes blocks
    // for words instead of going back to the system. Memory the program has
    // not had before costs a page fault per page, and the system clears
    // every page it hands out, which on some machines costs more than all
    // the other work on it; this way the words mostly fill pages the
    // program already has. The table's size is a power of two times 8
    // bytes, so its memory splits into whole 2 MB blocks.
    // Where memory runs out, `old` is left as it was.
    void keepForWords(ZeroedArray<Slot>& old)
    {
        const std::size_t bytes = old.size() * sizeof(Slot);
        if (bytes < blockSize) {
            return;
        }
        oldTables_.reserve(oldTables_.size() + 1);
        spareBlocks_.reserve(spareBlocks_.size() + bytes / blockSize);
        // Its bytes are only ever written as a record before they are read.
        char* const memory = reinterpret_cast<char*>(old.data());
        for (std::size_t offset = 0; offset < bytes; offset += blockSize) {
            spareBlocks_.push_back(memory + offset);
        }
        oldTables_.push_back(std::move(old));
    }

    WordHash hash_;
    ZeroedArray<Slot> slots_;
    std::size_t mask_ = 0;
    unsigned tagShift_ = 32;
    LargeVector<std::uint32_t> refs_;          // by number: where the word's record is
    std::vector<char*> blocks_;                // where each block of words starts
    std::vector<ZeroedArray<char>> ownBlocks_; // the blocks allocated for words
    std::vector<ZeroedArray<Slot>> oldTables_; // outgrown tables, whose memory holds words
    std::vector<char*> spareBlocks_;           // the 2 MB pieces of them not used yet
    std::size_t blockUsed_ = 0;
    std::size_t blockLeft_ = 0;
};

// A set of word numbers: one bit each, so a question is one load and the set
// of a million words takes 125 kB.
class IdSet {
  public:
    // True when `id` was not in the set yet.
    bool insert(WordId id)
    {
        const std::size_t word = id / 64U;
        if (word >= bits_.size()) {
            bits_.resize(std::max(word + 1, 2 * bits_.size()), 0);
        }
        const std::uint64_t bit = std::uint64_t{1} << (id % 64U);
        if ((bits_[word] & bit) != 0) {
            return false;
        }
        bits_[word] |= bit;
        ++size_;
        return true;
    }

    [[nodiscard]] bool contains(WordId id) const
    {
        const std::size_t word = id / 64U;
        return word < bits_.size() && (bits_[word] & (std::uint64_t{1} << (id % 64U))) != 0;
    }

    [[nodiscard]] std::size_t size() const
    {
        return size_;
    }

    // A walk over the members in ascending order of their numbers, for a
    // range-for loop, straight over the bits with no list made of them.
    class Iterator {
      public:
        Iterator(const std::vector<std::uint64_t>& bits, std::size_t word)
            : bits_(&bits), word_(word)
        {
            settle();
        }

        WordId operator*() const
        {
            return static_cast<WordId>(word_ * 64 + std::size_t(std::countr_zero(rest_)));
        }

        Iterator& operator++()
        {
            rest_ &= rest_ - 1;
            if (rest_ == 0) {
                ++word_;
                settle();
            }
            return *this;
        }

        bool operator==(const Iterator& other) const
        {
            return word_ == other.word_ && rest_ == other.rest_;
        }

      private:
        // On to the first set bit from word_ on, or to the end.
        void settle()
        {
            for (; word_ < bits_->size(); ++word_) {
                rest_ = (*bits_)[word_];
                if (rest_ != 0) {
                    return;
                }
            }
            rest_ = 0;
        }

        const std::vector<std::uint64_t>* bits_;
        std::size_t word_;
        std::uint64_t rest_ = 0;
    };

    [[nodiscard]] Iterator begin() const
    {
        return {bits_, 0};
    }

    [[nodiscard]] Iterator end() const
    {
        return {bits_, bits_.size()};
    }

    // The members in ascending order of their numbers.
    [[nodiscard]] WordIdList members() const
    {
        WordIdList ids;
        ids.reserve(size_);
        for (std::size_t word = 0; word < bits_.size(); ++word) {
            for (std::uint64_t rest = bits_[word]; rest != 0; rest &= rest - 1) {
                ids.push_back(static_cast<WordId>(word * 64 + std::size_t(std::countr_zero(rest))));
            }
        }
        return ids;
    }

  private:
    std::vector<std::uint64_t> bits_;
    std::size_t size_ = 0;
};

namespace detail {

// Runs work(0) on this thread and work(1) to work(helpers) on threads of
// their own, as many of them as the system gives, and waits for all.
// A failure on any thread comes out here once all are done. Where a
// thread cannot be started, this one does its part after its own.
template <class Work>
void onThreads(unsigned helpers, Work work)
{
    std::vector<std::exception_ptr> failures(std::size_t{helpers} + 1);
    const auto guarded = [&](unsigned me) {
        try {
            work(me);
        } catch (...) {
            failures[me] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(helpers); // so that only starting a thread can fail below
    unsigned started = 0;
    try {
        for (; started < helpers; ++started) {
            threads.emplace_back(guarded, started + 1);
        }
    } catch (const std::system_error&) {
        // fewer threads than asked for
    }
    guarded(0);
    for (unsigned me = started + 1; me <= helpers; ++me) {
        guarded(me);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

// For a walk over `ids` that is at `at`: asks for the word of
// ids[at + ahead], whose place a step `ahead` earlier asked for, and for the
// place of ids[at + 2 * ahead]. Words met in an order of their own then
// arrive while the ones before them are taken, instead of a wait on memory
// at every word.
inline void fetchAhead(const WordIds& words, std::span<const WordId> ids, std::size_t at,
                       std::size_t ahead)
{
    if (at + 2 * ahead < ids.size()) {
        words.prefetchWhere(ids[at + 2 * ahead]);
    }
    if (at + ahead < ids.size()) {
        words.prefetch(ids[at + ahead]);
    }
}

// Bytes `depth` to `depth` + 7 of `word` as one number, the first byte most
// significant and zeros past the end, so that comparing two such numbers
// compares those bytes as std::string_view does (unsigned, byte by byte).
inline std::uint64_t keyAt(std::string_view word, std::size_t depth)
{
    std::uint64_t bytes = 0;
    if (depth < word.size()) {
        std::memcpy(&bytes, word.data() + depth, std::min<std::size_t>(8, word.size() - depth));
    }
    if constexpr (std::endian::native == std::endian::little) {
        bytes = __builtin_bswap64(bytes);
    }
    return bytes;
}

// Sorts ids[first, last) by their words: a radix sort on eight bytes at a
// time, each read once from the word into `keys` beside its id, so that the
// passes run over a dense array instead of chasing every word. A group whose
// eight bytes are all alike (a long shared prefix) is seen in one pass and
// skipped, so shared prefixes cost only the bytes that must be read.
class WordSorter {
  public:
    WordSorter(const WordIds& words, WordIdList& ids, ZeroedArray<std::uint64_t>& keys)
        : words_(words), ids_(ids), keys_(keys)
    {
    }

    void sort()
    {
        // Written first in parts on several threads, which thus share the
        // page faults of fresh memory instead of one thread taking them all.
        keys_ = ZeroedArray<std::uint64_t>(ids_.size());
        // Words that all share a prefix are keyed past the whole eight-byte
        // steps of it at once. Finding it eight bytes at a time would take
        // three passes over every word for each step, and on millions of
        // long words each pass is a read of hundreds of megabytes.
        const std::size_t depth = sharedAfter(0, ids_.size(), 0) / 8 * 8;
        const unsigned helpers = helpersFor(ids_.size());
        const std::size_t part = ids_.size() / (helpers + 1) + 1;
        onThreads(helpers, [&](unsigned me) {
            const std::size_t first = std::min(ids_.size(), me * part);
            loadKeys(first, std::min(ids_.size(), first + part), depth);
        });
        // A list of groups still to sort, instead of recursion, so that no
        // input can make the stack deep.
        tasks_.push_back({0, ids_.size(), depth, 56});
        if (helpers > 0) {
            sortInParallel(helpers);
        }
        finish();
    }

  private:
    struct Task {
        std::size_t first;
        std::size_t last;
        std::size_t depth; // the word's bytes in keys_ start here
        int shift;         // the key's byte to sort on next, from 56 down to 0; -8 once all are
    };

    void finish()
    {
        while (!tasks_.empty()) {
            const Task task = tasks_.back();
            tasks_.pop_back();
            run(task);
        }
    }

    // Threads beside this one for sorting `count` words. Once the words are
    // split into groups, each group sorts on its own part of ids_ and keys_,
    // so groups can sort at once on other cores, and keys load in parts. A
    // thread costs tens of microseconds to start, so a small sort takes none.
    static unsigned helpersFor(std::size_t count)
    {
        constexpr std::size_t wordsPerThread = std::size_t{1} << 17U;
        const std::size_t cores = std::thread::hardware_concurrency();
        return static_cast<unsigned>(
            std::min({count / wordsPerThread, cores > 0 ? cores - 1 : 0, std::size_t{7}}));
    }

    // Splits the largest group until there are a few groups for each
    // thread, then sorts them on this thread and `helpers` more, each
    // taking the largest group left as it is free.
    void sortInParallel(unsigned helpers)
    {
        const std::size_t enough = 4 * (std::size_t{helpers} + 1);
        while (!tasks_.empty() && tasks_.size() < enough) {
            const auto largest =
                std::max_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
                    return a.last - a.first < b.last - b.first;
                });
            if (largest->last - largest->first <= lowBytesGroup) {
                break; // each sorts in one go from here; splitting more gains nothing
            }
            const Task task = *largest;
            tasks_.erase(largest);
            run(task);
        }
        std::vector<Task> groups = std::move(tasks_);
        tasks_.clear();
        std::sort(groups.begin(), groups.end(),
                  [](const Task& a, const Task& b) { return a.last - a.first > b.last - b.first; });
        std::atomic<std::size_t> next = 0;
        onThreads(helpers, [&](unsigned /*me*/) {
            WordSorter sorter(words_, ids_, keys_);
            for (std::size_t at = next++; at < groups.size(); at = next++) {
                sorter.tasks_.push_back(groups[at]);
                sorter.finish();
            }
        });
    }

    // A group this small is sorted by comparison, which beats counting into
    // 256 buckets.
    static constexpr std::size_t smallGroup = 48;

    void run(Task task)
    {
        const std::size_t count = task.last - task.first;
        if (count < 2) {
            return;
        }
        if (count < smallGroup) {
            sortSmall(task);
            return;
        }
        if (task.shift == 56 &&
            std::all_of(keys_.begin() + std::ptrdiff_t(task.first),
                        keys_.begin() + std::ptrdiff_t(task.last),
                        [&](std::uint64_t k) { return k == keys_[task.first]; })) {
            task.shift = -8; // all eight bytes alike: straight on to the next eight
        }
        if (task.shift < 0) {
            nextEightBytes(task);
            return;
        }
        if (count <= lowBytesGroup) {
            sortOnLowBytes(task);
            return;
        }
        const auto shift = static_cast<unsigned>(task.shift);
        std::array<std::size_t, 257> start{};
        for (std::size_t i = task.first; i < task.last; ++i) {
            ++start[((keys_[i] >> shift) & 0xFFU) + 1];
        }
        if (std::find(start.begin(), start.end(), count) != start.end()) {
            tasks_.push_back({task.first, task.last, task.depth, task.shift - 8});
            return;
        }
        for (std::size_t bucket = 1; bucket < start.size(); ++bucket) {
            start[bucket] += start[bucket - 1];
        }
        // Each word is swapped straight into its bucket (American flag
        // sort), so the sort needs no second array as large as the first.
        std::array<std::size_t, 256> next{};
        std::copy(start.begin(), start.end() - 1, next.begin());
        for (std::size_t bucket = 0; bucket < 256; ++bucket) {
            while (next[bucket] < start[bucket + 1]) {
                std::size_t at = task.first + next[bucket];
                std::uint64_t key = keys_[at];
                WordId id = ids_[at];
                for (std::size_t home = (key >> shift) & 0xFFU; home != bucket;
                     home = (key >> shift) & 0xFFU) {
                    const std::size_t to = task.first + next[home]++;
                    std::swap(key, keys_[to]);
                    std::swap(id, ids_[to]);
                }
                at = task.first + next[bucket]++;
                keys_[at] = key;
                ids_[at] = id;
            }
        }
        for (std::size_t bucket = 0; bucket < 256; ++bucket) {
            if (start[bucket + 1] - start[bucket] > 1) {
                tasks_.push_back({task.first + start[bucket], task.first + start[bucket + 1],
                                  task.depth, task.shift - 8});
            }
        }
    }

    // A group up to this size is sorted on all its remaining bytes at once,
    // lowest first, through buffers small enough to stay in the cache.
    static constexpr std::size_t lowBytesGroup = std::size_t{1} << 16U;

    // Sorts the group on bytes task.shift / 8 down to 0 of its keys (the
    // bytes above are alike in the group): a least-significant-digit radix
    // sort, one stable pass per digit of 11 bits, lowest first, where a
    // digit that is the same in every key costs no pass. Each pass is a
    // straight run through the keys instead of the swaps of a pass from the
    // top byte, and the group is done in one go instead of splitting into
    // 256 groups a byte; 11 bits a pass need six passes for eight bytes
    // where single bytes need eight. Words whose keys then tie go on with
    // their next eight bytes.
    void sortOnLowBytes(const Task& task)
    {
        constexpr unsigned digitBits = 11;
        constexpr std::size_t buckets = std::size_t{1} << digitBits;
        const std::size_t count = task.last - task.first;
        const auto bits = static_cast<unsigned>(task.shift) + 8;
        const unsigned digits = (bits + digitBits - 1) / digitBits;
        const auto digitOf = [](std::uint64_t key, unsigned digit) {
            return static_cast<std::size_t>((key >> (digitBits * digit)) & (buckets - 1));
        };
        // The bits above `bits` are alike in the group, so a top digit that
        // takes some of them in sorts as well as one that does not.
        std::fill_n(counts_.begin(), digits, std::array<std::uint32_t, buckets>{});
        for (std::size_t i = task.first; i < task.last; ++i) {
            const std::uint64_t key = keys_[i];
            for (unsigned digit = 0; digit < digits; ++digit) {
                ++counts_[digit][digitOf(key, digit)];
            }
        }
        keyBuffer_.resize(std::max(keyBuffer_.size(), count));
        idBuffer_.resize(std::max(idBuffer_.size(), count));
        std::uint64_t* fromKeys = keys_.data() + task.first;
        WordId* fromIds = ids_.data() + task.first;
        std::uint64_t* toKeys = keyBuffer_.data();
        WordId* toIds = idBuffer_.data();
        for (unsigned digit = 0; digit < digits; ++digit) {
            std::array<std::uint32_t, buckets>& slots = counts_[digit];
            if (slots[digitOf(fromKeys[0], digit)] == count) {
                continue;
            }
            std::uint32_t next = 0;
            for (std::uint32_t& slot : slots) {
                const std::uint32_t inBucket = slot;
                slot = next;
                next += inBucket;
            }
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint32_t to = slots[digitOf(fromKeys[i], digit)]++;
                toKeys[to] = fromKeys[i];
                toIds[to] = fromIds[i];
            }
            std::swap(fromKeys, toKeys);
            std::swap(fromIds, toIds);
        }
        if (fromKeys != keys_.data() + task.first) {
            std::copy_n(fromKeys, count, keys_.data() + task.first);
            std::copy_n(fromIds, count, ids_.data() + task.first);
        }
        const std::size_t tied = tasks_.size();
        for (std::size_t first = task.first; first < task.last;) {
            std::size_t last = first + 1;
            while (last < task.last && keys_[last] == keys_[first]) {
                ++last;
            }
            if (last - first > 1) {
                tasks_.push_back({first, last, task.depth, -8});
            }
            first = last;
        }
        fetchBytesAfter(tied, task.depth + 8);
    }

    // Groups that tie on their keys go on to compare the words' bytes from
    // `depth` on, which lie scattered over memory, a wait at every word of
    // millions. The small groups from tasks_[from] on (a large one fetches
    // as it goes) are fetched all at once, where each word is first and
    // then the word, so that they arrive before the groups are taken.
    void fetchBytesAfter(std::size_t from, std::size_t depth) const
    {
        const auto eachWord = [&](auto fetch) {
            for (std::size_t t = from; t < tasks_.size(); ++t) {
                if (tasks_[t].last - tasks_[t].first < smallGroup) {
                    for (std::size_t i = tasks_[t].first; i < tasks_[t].last; ++i) {
                        fetch(ids_[i]);
                    }
                }
            }
        };
        eachWord([&](WordId id) { words_.prefetchWhere(id); });
        eachWord([&](WordId id) { words_.prefetch(id, depth); });
    }

    // The group's eight bytes at task.depth are alike. Words that end within
    // them come first, shorter before longer (the key's zero padding hides
    // whether a word ends or holds a zero byte there); the others go on
    // with the bytes after them, from the first eight they do not all share.
    void nextEightBytes(const Task& task)
    {
        const std::size_t end = task.depth + 8;
        const auto ended = std::partition(ids_.begin() + std::ptrdiff_t(task.first),
                                          ids_.begin() + std::ptrdiff_t(task.last),
                                          [&](WordId id) { return words_[id].size() <= end; });
        std::sort(ids_.begin() + std::ptrdiff_t(task.first), ended,
                  [&](WordId a, WordId b) { return words_[a].size() < words_[b].size(); });
        const auto longer = static_cast<std::size_t>(ended - ids_.begin());
        const std::size_t depth = end + sharedAfter(longer, task.last, end) / 8 * 8;
        loadKeys(longer, task.last, depth);
        tasks_.push_back({longer, task.last, depth, 56});
    }

    // How many bytes from `depth` on the words of ids_[first, last), none
    // shorter than `depth`, have in common, or some number below 8 when they
    // part within eight bytes. Words that share a long prefix thus skip it
    // in one pass over them, instead of one for every eight of its bytes.
    std::size_t sharedAfter(std::size_t first, std::size_t last, std::size_t depth)
    {
        if (last - first < 2) {
            return 0;
        }
        const std::string_view model = words_[ids_[first]].substr(depth);
        std::size_t shared = model.size();
        constexpr std::size_t ahead = 16;
        for (std::size_t i = first + 1; i < last && shared >= 8; ++i) {
            fetchAhead(words_, std::span(ids_).first(last), i, ahead);
            const std::string_view word = words_[ids_[i]].substr(depth);
            const std::size_t most = std::min(shared, word.size());
            shared = static_cast<std::size_t>(
                std::mismatch(model.begin(), model.begin() + std::ptrdiff_t(most), word.begin())
                    .first -
                model.begin());
        }
        return shared;
    }

    // Reads the keys of ids_[first, last) at `depth`, fetching words some
    // steps ahead, since after a few passes the words are met in no order.
    void loadKeys(std::size_t first, std::size_t last, std::size_t depth)
    {
        constexpr std::size_t ahead = 16;
        for (std::size_t i = first; i < last; ++i) {
            fetchAhead(words_, std::span(ids_).first(last), i, ahead);
            keys_[i] = keyAt(words_[ids_[i]], depth);
        }
    }

    void sortSmall(const Task& task)
    {
        small_.clear();
        for (std::size_t i = task.first; i < task.last; ++i) {
            small_.emplace_back(keys_[i], ids_[i]);
        }
        const std::size_t depth = task.depth;
        std::sort(small_.begin(), small_.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first) {
                return a.first < b.first;
            }
            return words_[a.second].substr(depth) < words_[b.second].substr(depth);
        });
        for (std::size_t i = task.first; i < task.last; ++i) {
            keys_[i] = small_[i - task.first].first;
            ids_[i] = small_[i - task.first].second;
        }
    }

    const WordIds& words_;
    WordIdList& ids_;
    ZeroedArray<std::uint64_t>& keys_;
    std::vector<Task> tasks_;
    std::vector<std::pair<std::uint64_t, WordId>> small_;
    std::vector<std::uint64_t> keyBuffer_;
    std::vector<WordId> idBuffer_;
    // sortOnLowBytes' count of each value of each 11-bit digit, up to six
    // for the eight bytes of a key; kept here to be cleared only as far as
    // a group needs.
    std::array<std::array<std::uint32_t, 2048>, 6> counts_{};
};

} // namespace detail

// `ids` ordered by their words, byte-wise, as std::string_view orders them.
inline WordIdList sortedByWord(const WordIds& words, WordIdList ids)
{
    ZeroedArray<std::uint64_t> keys;
    detail::WordSorter(words, ids, keys).sort();
    return ids;
}

// The words of some numbers in a given order, for a range-for loop. Each
// step fetches the word a few steps ahead, so that words scattered in memory
// arrive while the ones before them are written.
class WordsInOrder {
  public:
    WordsInOrder(const WordIds& words, WordIdList ids) : words_(words), ids_(std::move(ids))
    {
        for (std::size_t i = 0; i < std::min(2 * ahead, ids_.size()); ++i) {
            words_.prefetchWhere(ids_[i]);
        }
        for (std::size_t i = 0; i < std::min(ahead, ids_.size()); ++i) {
            words_.prefetch(ids_[i]);
        }
    }

    class Iterator {
      public:
        Iterator(const WordsInOrder& range, std::size_t at) : range_(&range), at_(at)
        {
        }

        std::string_view operator*() const
        {
            return range_->words_[range_->ids_[at_]];
        }

        Iterator& operator++()
        {
            detail::fetchAhead(range_->words_, range_->ids_, at_, ahead);
            ++at_;
            return *this;
        }

        bool operator==(const Iterator& other) const
        {
            return at_ == other.at_;
        }

      private:
        const WordsInOrder* range_;
        std::size_t at_;
    };

    [[nodiscard]] Iterator begin() const
    {
        return {*this, 0};
    }

    [[nodiscard]] Iterator end() const
    {
        return {*this, ids_.size()};
    }

    [[nodiscard]] std::size_t size() const
    {
        return ids_.size();
    }

  private:
    static constexpr std::size_t ahead = 8;

    const WordIds& words_;
    WordIdList ids_;
};

// The words of `ids` in byte-wise order, as a std::set of them walks them.
inline WordsInOrder inByteOrder(const WordIds& words, WordIdList ids)
{
    return {words, sortedByWord(words, std::move(ids))};
}

namespace detail {

// Words taken one at a time from the reader, whose views last only until it
// reads again, and numbered in batches: their bytes are copied here until a
// batch is full, and their numbers are handed to `take`, as a span, in the
// order the words came. A batch holds whole groups of `groupSize` words, so
// that no group is split between two calls.
template <class Take>
class WordBatch {
  public:
    WordBatch(WordIds& words, std::size_t groupSize, Take take)
        : words_(words), take_(std::move(take)),
          full_(std::max(groupSize, WordIds::batch / groupSize * groupSize))
    {
        bytes_.resize(full_ * 16);
        ends_.reserve(full_);
        views_.reserve(full_);
        ids_.resize(full_);
    }

    void add(std::string_view word)
    {
        if (word.size() > bytes_.size() - used_) {
            bytes_.resize(std::max(2 * bytes_.size(), used_ + word.size()));
        }
        detail::copyWord(bytes_.data() + used_, word);
        used_ += word.size();
        ends_.push_back(used_);
        if (ends_.size() == full_) {
            number();
        }
    }

    // Numbers the words added since the last batch.
    void number()
    {
        views_.clear();
        std::size_t start = 0;
        for (const std::size_t end : ends_) {
            views_.emplace_back(bytes_.data() + start, end - start);
            start = end;
        }
        const std::span<WordId> ids = std::span(ids_).first(views_.size());
        words_.intern(views_, ids);
        take_(std::span<const WordId>(ids));
        used_ = 0;
        ends_.clear();
    }

  private:
    WordIds& words_;
    Take take_;
    std::size_t full_;        // the words of a full batch
    std::vector<char> bytes_; // the words of the batch, up to used_
    std::size_t used_ = 0;
    std::vector<std::size_t> ends_;
    std::vector<std::string_view> views_;
    std::vector<WordId> ids_;
};

// Numbers the next `count` groups of words from `input` in batches, each
// batch's numbers handed to `take` as one span of whole groups. A word that
// is missing is bad input naming it as `field` i `tail`.
template <class Take>
void readWordBatches(Input& input, WordIds& words, std::int64_t count,
                     std::initializer_list<std::string_view> fields, std::string_view tail,
                     Take take)
{
    // Every word but the last takes a byte of its own and one of whitespace.
    reserveFor(words, input, count * std::ssize(fields), 2);
    detail::WordBatch batch(words, fields.size(), std::move(take));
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
template <class Take>
void readWordGroups(Input& input, WordIds& words, std::int64_t count,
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
// i * fields.size() + f.
inline WordIdList readWords(Input& input, WordIds& words, std::int64_t count,
                            std::initializer_list<std::string_view> fields,
                            std::string_view tail = {})
{
    WordIdList ids;
    // Every word but the last takes a byte of its own and one of whitespace.
    reserveFor(ids, input, count * std::ssize(fields), 2);
    detail::readWordBatches(input, words, count, fields, tail, [&](std::span<const WordId> batch) {
        ids.insert(ids.end(), batch.begin(), batch.end());
    });
    return ids;
}

// One line of a counted list of lines: the integer it starts with, and the
// number in a WordIds of the name that follows it.
struct CountAndName {
    int count;
    WordId name;
};

// The next `lines` lines of integer and name (none when `lines` is 0 or
// less): for line i, the integer `what` i, then the rest of its line, of
// which `name(rest, i)` makes the name (or refuses the input). The names are
// numbered in `words`, in batches, for the speed that gives.
template <class Name>
LargeVector<CountAndName> readCountsAndNames(Input& input, WordIds& words, std::int64_t lines,
                                             std::string_view what, Name name)
{
    LargeVector<CountAndName> read;
    // A line holds at least a digit and the byte after it.
    reserveFor(read, input, lines, 2);
    reserveFor(words, input, lines, 2);
    std::size_t named = 0;
    detail::WordBatch batch(words, 1, [&](std::span<const WordId> ids) {
        for (const WordId id : ids) {
            read[named++].name = id;
        }
    });
    for (std::int64_t line = 1; line <= lines; ++line) {
        read.push_back({input.integer(what, line), 0});
        batch.add(name(input.restOfLine(), line));
    }
    batch.number();
    return read;
}

} // namespace support
