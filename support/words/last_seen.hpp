// Short words, each held whole in a slot of its own with the latest position
// it stood at: for input whose words are short and mostly repeat, a table of
// the distinct words alone, kept in the last cache, so that an occurrence
// costs a probe and a store of its position, and nothing is copied.
//
//     add(word, position) ──► ring: | key | check | position | key | ...
//                               its home slot fetched; the word lookAhead
//                               words back then probed, its slot in cache
//     slots_ (a power of two, made for the words it has room for, so at
//             most half full; linear probing)
//     | key 64 (or 128) | position 32 | check 32 | key | ... |   check == 0: empty
//
//     key:   a word of 4 to 8 bytes as its first and its last four bytes
//            (overlapping where it is shorter than 8); of 1 to 3 bytes as
//            its first, middle and last byte; with keys of 16 bytes, a word
//            of 9 to 16 as its first and its last eight. With the size,
//            that is the word.
//     check: the hash's top 24 bits, then the size plus one in 8 bits
//
// A slot's home is the top bits of the word's hash; a probe compares keys
// and checks alone, so a repeat reads its home's cache line and no other.
// The table is not doubled as the words come: fresh memory is the larger
// cost here (each doubling faults in a new table and lets the old one go:
// 7.5 MB of pages on the way to a 4 MB table, against 4). It is made at
// its full size, which the caller bounds by the count of words, or first
// for fewer words and then, once they are there, at its full size: where
// far fewer users than words are likely, that spares the pages of a table
// most of which would stay empty.
// The table refuses a word longer than `longest` bytes, and a word that
// could make it hold more than its most distinct words: the caller then
// takes the words seen so far out (forEach) and goes on another way.
//
// The hash is a template parameter, so that the tests can run the table on
// one that gives every word the same value (every probe a collision).
#pragma once

#include "support/memory/large_arrays.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/hash.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace support {

template <class Hash, std::size_t Longest = 8>
class BasicShortWordsLast {
  public:
    using Position = std::uint32_t;

    // Tuning. longest: the longest word a key holds. lookAhead: how many
    // words back from the one added the probe runs, its home slot fetched
    // when that word came: enough to keep several fetches from the last
    // cache under way (8, 32 and 64 measured alike on short-words at 10^6).
    // (bench/micro/last_seen.cpp: last-seen/*)
    static constexpr std::size_t longest = Longest;
    static_assert(longest == 8 || longest == 16, "a key of one or two 8-byte halves");
    static constexpr std::size_t lookAhead = 32;
    static_assert(std::has_single_bit(lookAhead), "the ring wraps by a mask");
    // A check keeps homeBits bits of the hash, which name the homes of at
    // most mostSlots slots.
    static constexpr unsigned homeBits = 24;
    static constexpr std::size_t mostSlots = std::size_t{1} << homeBits;

    // A table that holds at most `mostWords` distinct words (at least one,
    // and at most half of mostSlots), made at once for `firstWords` of them
    // (all, where that is more) and then, where more come, once for all.
    explicit BasicShortWordsLast(std::size_t mostWords, const Hash& hash = Hash(),
                                 std::size_t firstWords = mostSlots)
        : hash_(hash), mostWords_(std::clamp<std::size_t>(mostWords, 1, mostSlots / 2)),
          roomFor_(std::clamp<std::size_t>(firstWords, 1, mostWords_)),
          slots_(slotsFor(roomFor_), FirstTouch::atOnce)
    {
    }

    // The words the table holds in each of its slots, at most: a half.
    static constexpr std::size_t slotsFor(std::size_t words)
    {
        return std::bit_ceil(std::max<std::size_t>(2 * words, 2));
    }

    // Takes `word` at `position`, later than every position taken before,
    // or refuses it (false) where it is longer than `longest` or the table
    // could then hold more than its most words; `word` need not outlive
    // the call.
    [[nodiscard]] bool add(std::string_view word, Position position)
    {
        if (word.size() > longest) {
            return false;
        }
        if (words_ + pending_ == roomFor_) {
            if (roomFor_ == mostWords_) {
                return false;
            }
            grow();
        }
        if (pending_ == lookAhead) {
            probe(next_); // the oldest
            --pending_;
        }
        const std::uint64_t hash = hashOf(word);
        keys_[next_] = keyOf(word);
        checks_[next_] =
            static_cast<std::uint32_t>(((hash >> (64U - homeBits)) << 8U) | (word.size() + 1));
        positions_[next_] = position;
        __builtin_prefetch(&slots_[homeOf(checks_[next_])]);
        next_ = (next_ + 1) & (lookAhead - 1);
        ++pending_;
        return true;
    }

    // The distinct words taken.
    [[nodiscard]] std::size_t words()
    {
        probeAll();
        return words_;
    }

    // `visit(word, position)` once for each distinct word, with the latest
    // position it was taken at, in no particular order; the view lasts
    // until `visit` returns.
    template <class Visit>
    void forEach(Visit visit)
    {
        probeAll();
        std::array<char, longest> bytes{};
        for (const Slot& slot : slots_) {
            if (slot.check != 0) {
                const std::size_t size = (slot.check & 0xFFU) - 1;
                wordOf(slot.key, size, bytes.data());
                visit(std::string_view(bytes.data(), size), slot.position);
            }
        }
    }

  private:
    using Key = std::array<std::uint64_t, longest / 8>;
    struct Slot {
        Key key;
        Position position;
        std::uint32_t check; // 0: empty
    };
    static_assert(sizeof(Slot) == 8 + sizeof(Key), "no padding");

    static Key keyOf(std::string_view word)
    {
        if constexpr (longest == 16) {
            // Of 9 to 16 bytes: the first eight and the last eight.
            if (word.size() > 8) {
                return {detail::load64(word.data()), detail::load64(word.data() + word.size() - 8)};
            }
        }
        return {shortKeyOf(word)};
    }

    // The hash of a word of at most 16 bytes: from its halves, loaded
    // without a branch on its length (hashOfShort, hash.hpp). The hash of
    // the word whole, a call with a branch on the length that words of
    // mixed lengths mispredict, made vocab-1k at 10^6 about 4% slower
    // (bench/run's shape, interleaved runs).
    [[nodiscard]] std::uint64_t hashOf(std::string_view word) const
    {
        return hashOfShort(hash_, word, detail::shortHalves(word));
    }

    // Written out, since std::array's == may call memcmp for the 16 bytes.
    static bool sameKey(const Key& a, const Key& b)
    {
        if constexpr (longest == 16) {
            return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0;
        } else {
            return a[0] == b[0];
        }
    }

    // The key of a word of at most 8 bytes.
    static std::uint64_t shortKeyOf(std::string_view word)
    {
        const char* const bytes = word.data();
        const std::size_t size = word.size();
        if (size >= 4) {
            return std::uint64_t{detail::load32(bytes)} |
                   (std::uint64_t{detail::load32(bytes + size - 4)} << 32U);
        }
        if (size > 0) {
            const auto byte = [&](std::size_t at) {
                return std::uint64_t{static_cast<unsigned char>(bytes[at])};
            };
            return byte(0) | (byte(size / 2) << 8U) | (byte(size - 1) << 16U);
        }
        return 0;
    }

    // The `size` bytes of the word of `key` written from `to`.
    static void wordOf(const Key& key, std::size_t size, char* to)
    {
        if constexpr (longest == 16) {
            if (size > 8) {
                detail::store(to, key[0]);
                detail::store(to + size - 8, key[1]);
                return;
            }
        }
        shortWordOf(key[0], size, to);
    }

    static void shortWordOf(std::uint64_t key, std::size_t size, char* to)
    {
        if (size >= 4) {
            detail::store(to, static_cast<std::uint32_t>(key));
            detail::store(to + size - 4, static_cast<std::uint32_t>(key >> 32U));
        } else if (size > 0) {
            to[size - 1] = static_cast<char>(static_cast<unsigned char>(key >> 16U));
            to[size / 2] = static_cast<char>(static_cast<unsigned char>(key >> 8U));
            to[0] = static_cast<char>(static_cast<unsigned char>(key));
        }
    }

    [[nodiscard]] std::size_t homeOf(std::uint32_t check) const
    {
        return std::size_t{check} >> (32U - bits_);
    }

    // The words in the ring probed, the oldest first.
    void probeAll()
    {
        const std::size_t oldest = (next_ - pending_) & (lookAhead - 1);
        for (std::size_t i = 0; i < pending_; ++i) {
            probe((oldest + i) & (lookAhead - 1));
        }
        pending_ = 0;
    }

    // The table made again for its most words, what it holds moved over.
    void grow()
    {
        probeAll();
        ZeroedArray<Slot> old(slotsFor(mostWords_), FirstTouch::atOnce);
        std::swap(old, slots_);
        bits_ = unsigned(std::countr_zero(slots_.size()));
        roomFor_ = mostWords_;
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.check != 0) {
                std::size_t at = homeOf(slot.check);
                while (slots_[at].check != 0) {
                    at = (at + 1) & mask;
                }
                slots_[at] = slot;
            }
        }
    }

    // The word at `i` in the ring found or put in its slot, with its
    // position.
    void probe(std::size_t i)
    {
        const std::size_t mask = slots_.size() - 1;
        const Key& key = keys_[i];
        const std::uint32_t check = checks_[i];
        for (std::size_t at = homeOf(check);; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.check == 0) {
                slot = {key, positions_[i], check};
                ++words_;
                return;
            }
            if (slot.check == check && sameKey(slot.key, key)) {
                slot.position = positions_[i];
                return;
            }
        }
    }

    Hash hash_;
    std::size_t mostWords_;
    // The distinct words the slots are made for now.
    std::size_t roomFor_;
    // Cleared by the system, in its usual pages: fresh huge pages can cost
    // more than the whole run (memory/large_arrays.hpp). Faulted in at once, since
    // the words spread over every page.
    ZeroedArray<Slot> slots_;
    unsigned bits_ = unsigned(std::countr_zero(slots_.size()));
    std::size_t words_ = 0;
    // The ring of words taken but not yet probed: pending_ of them, the
    // newest just before next_.
    std::size_t pending_ = 0;
    std::size_t next_ = 0;
    std::array<Key, lookAhead> keys_{};
    std::array<std::uint32_t, lookAhead> checks_{};
    std::array<Position, lookAhead> positions_{};
};

} // namespace support
