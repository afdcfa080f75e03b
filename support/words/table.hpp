// The word table: every distinct word once, numbered in the order first
// seen. Tag-filtered open addressing with linear probing, over the store of
// the words by number (store.hpp).
//
//     slots_ (a power of two, at most three quarters full)
//     | tag | ref+1 | tag | ref+1 |  0  |  0  | tag | ref+1 | ...
//        │                                      tag: the hash's upper 32 bits;
//        └──► store: | id | len | bytes |       its top bits name the home
//                                               slot, all 32 filter probes
//
// A probe is settled by the tag beside the reference almost always without
// a visit to the word's bytes; a match then costs one visit, to the record,
// which holds the word and its number together. Since a word's home is the top bits of
// its tag, the table doubles without hashing a word again, and the old
// slots, taken in order, fill the new table front to back.
//
// find() asks for a word without storing it (a word not there mostly costs
// its home slot alone), one at a time or in batches through the same
// pipeline as intern().
//
// The hash is a template parameter, so that the tests can run the table on
// one that gives every word the same value (every probe a tag collision).
#pragma once

#include "support/failure.hpp"
#include "support/memory/large_arrays.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/hash.hpp"
#include "support/words/id.hpp"
#include "support/words/store.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <string_view>

namespace support {

template <class Hash>
class BasicWordIds {
  public:
    // Tuning, in one place.
    // batch: the words the batch intern takes at a time, for which it
    //   makes room at once. ahead: how many steps ahead of its lookups it
    //   fetches: enough to keep many fetches from memory under way, few
    //   enough that they do not push each other out of the cache.
    //   (micro-benchmark: batch numbering)
    // probesAhead: how far the look-ahead follows a probe sequence; a
    //   table at most three quarters full finds a word in about two and a
    //   half probes on average.
    // firstSlots: the smallest table, 2 kB, all that a short input (a
    //   test's, a fuzz run's) clears; a long one outgrows it in a few
    //   doublings of tables that small, nothing beside its words.
    // tableAtOnce: the largest table that reserve() makes at once (2^22
    //   slots, 32 MB), which bounds what too large a table costs where most
    //   words turn out to repeat (a table made for the whole count of
    //   recent-users' typical words at 10^7 took twice the memory and was
    //   slower). hugeTableAtMost: the largest table in huge pages where
    //   they are asked for (memory/large_arrays.hpp); a larger one takes more
    //   fresh huge pages than they save.
    static constexpr std::size_t batch = 256;
    static constexpr std::size_t ahead = 16;
    static constexpr int probesAhead = 8;
    static constexpr std::size_t firstSlots = 256;
    static constexpr std::size_t tableAtOnce = std::size_t{1} << 22U;
    static constexpr std::size_t hugeTableAtMost = tableAtOnce;
    // The most slots: a tag of 32 bits names the home of at most 2^32.
    static constexpr std::size_t mostSlots = std::size_t{1} << 32U;
    // The most distinct words: three quarters of the most slots.
    static constexpr std::size_t mostWords = mostSlots / 4 * 3;

    static_assert(std::has_single_bit(firstSlots) && std::has_single_bit(tableAtOnce),
                  "tables are powers of two");
    static_assert(mostWords <= std::size_t{std::numeric_limits<WordId>::max()} + 1,
                  "a word's number is 32 bits");

    // With the hash's own secrets (for WordHash, fresh for every run), or a
    // given hash. The most distinct words, and the most bytes of their
    // records, are lowered by the tests to reach the refusals without
    // billions of words.
    BasicWordIds() = default;
    explicit BasicWordIds(const Hash& hash, std::size_t limit = mostWords,
                          std::size_t mostBytes = std::numeric_limits<std::size_t>::max())
        : hash_(hash), limit_(std::min(limit, mostWords)), words_(mostBytes)
    {
    }

    // Moved, never copied; the table moved from is left empty and usable.
    BasicWordIds(const BasicWordIds&) = delete;
    BasicWordIds& operator=(const BasicWordIds&) = delete;
    BasicWordIds(BasicWordIds&&) noexcept = default;
    BasicWordIds& operator=(BasicWordIds&&) noexcept = default;
    ~BasicWordIds() = default;

    // The number of `word`, which is stored when it is new. More distinct
    // words than the limit are bad input; past memory, std::bad_alloc.
    WordId intern(std::string_view word)
    {
        makeRoom(1);
        const std::uint64_t hash = hash_(word);
        return intern(word, hash, home(tagOf(hash)));
    }

    // The numbers of `words` into `ids`, as intern() one at a time gives
    // them. Taken together, the lookups run as a pipeline (lookUp below),
    // so that many fetches from memory are under way at once instead of one
    // wait after another.
    void intern(std::span<const std::string_view> words, std::span<WordId> ids)
    {
        // Room is made before each batch, so that no slot found ahead is in
        // a table gone, and enough for all of it, since its lookups do not
        // grow the table.
        lookUp(
            words, ids, [this](std::size_t count) { makeRoom(count); },
            [this](std::string_view word, std::uint64_t hash, std::size_t start) {
                return intern(word, hash, start);
            });
    }

    // What find() gives for a word that is not in the table: no word has
    // this number, since mostWords is below it.
    static constexpr WordId absent = std::numeric_limits<WordId>::max();

    // The number of `word` if the table holds it, else `absent`; nothing is
    // stored.
    [[nodiscard]] WordId find(std::string_view word) const
    {
        if (slots_.empty()) {
            return absent;
        }
        const std::uint64_t hash = hash_(word);
        return find(word, hash, home(tagOf(hash)));
    }

    // The numbers of `words` into `ids`, as find() one at a time gives them,
    // in the pipeline of the batch intern. A word that is not in the table
    // mostly costs one fetch, of its home slot: the tags settle it.
    void find(std::span<const std::string_view> words, std::span<WordId> ids) const
    {
        if (slots_.empty()) {
            std::fill_n(ids.begin(), words.size(), absent);
            return;
        }
        lookUp(
            words, ids, [](std::size_t /*count*/) {},
            [this](std::string_view word, std::uint64_t hash, std::size_t start) {
                return find(word, hash, start);
            });
    }

    // The word numbered `id`, valid as long as this table.
    std::string_view operator[](WordId id) const
    {
        return words_[id];
    }

    [[nodiscard]] std::size_t size() const
    {
        return words_.size();
    }

    // The batch lookup's fetch of the line where a word ends, beside its
    // record's first (on by default; off, the plain form, for the tests and
    // benchmarks that compare them). It pays on long words: bench/run,
    // recent-users long-prefix.
    void fetchWordEnds(bool on)
    {
        fetchWordEnds_ = on;
    }

    // How many distinct words the table holds before it doubles: three
    // quarters of its slots.
    [[nodiscard]] std::size_t capacity() const
    {
        return slots_.size() / 4 * 3;
    }

    // The words by number, for the sorts and walks that read them.
    [[nodiscard]] const WordStore& store() const
    {
        return words_;
    }

    // Room for `words` distinct words in all, asked for once instead of
    // growing by doubling, which copies the list and leaves the old copy
    // behind; the table is made at once for as many words, up to
    // tableAtOnce slots. The system hands memory out page by page as it is
    // first written, so a generous bound costs only address space; where
    // even that is refused, nothing is reserved (it is only a hint).
    void reserve(std::size_t words)
    {
        try {
            words_.reserve(words);
            std::size_t slots = std::max(slots_.size(), firstSlots);
            while (slots < tableAtOnce && words * 4 > slots * 3) {
                slots *= 2;
            }
            if (slots > slots_.size()) {
                rehash(slots, FirstTouch::asUsed);
            }
        } catch (const std::bad_alloc&) {
            return;
        }
    }

  private:
    struct Slot {
        std::uint32_t tag;        // the hash's upper half
        std::uint32_t refPlusOne; // the word's record (store.hpp), plus one; 0 for an empty slot
    };
    static_assert(sizeof(Slot) == 8, "a slot is 8 bytes, eight to a cache line");
    static_assert(std::has_single_bit(sizeof(Slot)) && std::has_single_bit(WordStore::blockSize),
                  "an outgrown table of 2 MB or more splits into whole blocks of words");

    static std::uint32_t tagOf(std::uint64_t hash)
    {
        return static_cast<std::uint32_t>(hash >> 32U);
    }

    // A word's first slot: the top bits of its tag.
    [[nodiscard]] std::size_t home(std::uint32_t tag) const
    {
        return std::size_t{tag} >> tagShift_;
    }

    // The first slot from the home of `tag` on that is empty or holds this
    // tag, or the slot after probesAhead probes: where the lookup can start,
    // since slots are only ever filled, never emptied, so the slots before
    // it will still hold other words when the lookup comes. The slot is
    // returned and used, since a loop whose only effect is a prefetch may
    // be dropped by the compiler.
    [[nodiscard, gnu::always_inline]] std::size_t findAhead(std::uint32_t tag,
                                                            std::size_t length) const
    {
        std::size_t slot = home(tag);
        for (int probe = 0; probe < probesAhead; ++probe) {
            const Slot& at = slots_[slot];
            if (at.refPlusOne == 0) {
                break;
            }
            if (at.tag == tag) {
                words_.prefetchRecord(at.refPlusOne - 1, fetchWordEnds_ ? length : 0);
                break;
            }
            slot = (slot + 1) & mask_;
        }
        return slot;
    }

    // The number of `word`, looked up from slot `start` on, which is its
    // home or a slot that findAhead gave for it with the table as it is now.
    WordId intern(std::string_view word, std::uint64_t hash, std::size_t start)
    {
        const std::uint32_t tag = tagOf(hash);
        for (std::size_t slot = start;; slot = (slot + 1) & mask_) {
            Slot& probe = slots_[slot];
            if (probe.refPlusOne == 0) {
                if (words_.size() >= limit_) {
                    refuseMore(limit_);
                }
                const auto id = static_cast<WordId>(words_.size());
                probe = {tag, words_.add(word) + 1};
                return id;
            }
            if (probe.tag == tag) {
                const char* const stored = words_.record(probe.refPlusOne - 1);
                if (detail::sameWord(WordStore::wordIn(stored), word)) {
                    return WordStore::idIn(stored);
                }
            }
        }
    }

    // The batch lookups' pipeline, `batch` words at a time, each batch
    // after `before(count)`: a word's home slot is fetched; `ahead` steps
    // later its probe sequence is followed to the first empty or
    // tag-matching slot, whose record is fetched, with the line where a word
    // of this length ends (a long word's record spans several); `ahead`
    // steps later `look(word, hash, start)` gives its number.
    template <class Before, class Look>
    void lookUp(std::span<const std::string_view> words, std::span<WordId> ids, Before before,
                Look look) const
    {
        std::array<std::uint64_t, batch> hashes{};
        std::array<std::size_t, batch> starts{};
        for (std::size_t first = 0; first < words.size(); first += batch) {
            const std::size_t count = std::min(batch, words.size() - first);
            before(count);
            for (std::size_t step = 0; step < count + 2 * ahead; ++step) {
                if (step < count) {
                    hashes[step] = hash_(words[first + step]);
                    __builtin_prefetch(&slots_[home(tagOf(hashes[step]))]);
                }
                if (step >= ahead && step - ahead < count) {
                    const std::size_t i = step - ahead;
                    starts[i] = findAhead(tagOf(hashes[i]), words[first + i].size());
                }
                if (step >= 2 * ahead) {
                    const std::size_t i = step - 2 * ahead;
                    ids[first + i] = look(words[first + i], hashes[i], starts[i]);
                }
            }
        }
    }

    // The number of `word`, or `absent`, looked up from slot `start` on, as
    // intern() below looks up; the table, at most three quarters full,
    // always has an empty slot to end on.
    [[nodiscard]] WordId find(std::string_view word, std::uint64_t hash, std::size_t start) const
    {
        const std::uint32_t tag = tagOf(hash);
        for (std::size_t slot = start;; slot = (slot + 1) & mask_) {
            const Slot& probe = slots_[slot];
            if (probe.refPlusOne == 0) {
                return absent;
            }
            if (probe.tag == tag) {
                const char* const stored = words_.record(probe.refPlusOne - 1);
                if (detail::sameWord(WordStore::wordIn(stored), word)) {
                    return WordStore::idIn(stored);
                }
            }
        }
    }

    // Out of the lookup's way, so that it stays small enough to inline.
    [[noreturn, gnu::cold, gnu::noinline]] static void refuseMore(std::size_t limit)
    {
        throw BadInput("more than " + std::to_string(limit) + " distinct words");
    }

    // Doubles the table until `more` words fit at three quarters full, so
    // that it is sized by the words read, never by a count in the input.
    // A doubled table starts three eighths full, its words spread over
    // every page, so its pages are faulted in at once.
    void makeRoom(std::size_t more)
    {
        while ((words_.size() + more) * 4 > slots_.size() * 3 && slots_.size() < mostSlots) {
            rehash(slots_.empty() ? firstSlots : 2 * slots_.size(), FirstTouch::atOnce);
        }
    }

    // Moves the words to a table of `size` slots, a power of two, whose
    // pages are first touched as `touch` says; the old slots are taken in
    // order and their homes keep that order. Where memory runs out, the
    // table is left as it was.
    void rehash(std::size_t size, FirstTouch touch)
    {
        const PageSize pages = size <= hugeTableAtMost ? PageSize::huge : PageSize::usual;
        ZeroedArray<Slot> table(size, touch, pages); // every slot empty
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
        words_.keepForWords(slots_);
        slots_ = std::move(table);
        mask_ = mask;
        tagShift_ = tagShift;
    }

    Hash hash_;
    std::size_t limit_ = mostWords;
    WordStore words_;
    bool fetchWordEnds_ = true;
    ZeroedArray<Slot> slots_;
    std::size_t mask_ = 0;
    unsigned tagShift_ = 32;
};

// The word table of the programs, with a hash keyed afresh for every run.
using WordIds = BasicWordIds<WordHash>;

} // namespace support
