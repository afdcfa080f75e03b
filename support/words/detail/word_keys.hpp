// Words of at most 15 bytes as 16-byte sort keys that hold them whole, and
// the keys' sort (ordered.hpp keeps its short words so):
//
//     key, 128 bits:  hi | bytes 0..7 |  lo | bytes 8..14, zero-padded | length |
//
//     WordKey::of(word) ─► key ─► WordKeySort::all / buckets ─► key.word(bytes)
//
// Keys compare as unsigned numbers exactly as their words compare
// byte-wise: up to the shorter word's end the bytes decide; past it the
// shorter has zero bytes, which tie only with zero bytes, and then the
// lengths decide. So a sort of the numbers is the sort of the words.
//
// The keys sort by a most-significant-byte radix sort in place
// (American-flag sort): each group is spread into 256 buckets by one byte
// with no second array.
//
//     way                   taken where
//     no sort               the keys are in order already (one pass sees it)
//     std::sort             a group of at most smallGroup keys
//     buckets on threads    keysPerThread keys or more, or helpers running
//     radix pass            otherwise, one byte deeper each time
//
// (bench/micro/partition.cpp: ordered/*)
#pragma once

#include "support/threads.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/sort.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace support::detail {

// hi: bytes 0..7, lo: bytes 8..14 and the length, each big-endian, so that
// (hi, lo) compares as the word does.
struct WordKey {
    // The longest word a key holds, its last byte the length.
    static constexpr std::size_t longest = 15;

    // Unset, not zeroed, where a vector makes room for keys about to be
    // written (OrderedWords::takeFrom on threads): zeroing them first would
    // write every fresh page on one thread, and `= default` would zero them.
    // NOLINTNEXTLINE(modernize-use-equals-default)
    WordKey()
    {
    }
    WordKey(std::uint64_t high, std::uint64_t low) : hi(high), lo(low)
    {
    }

    std::uint64_t hi;
    std::uint64_t lo;

    // The key of `word`, of at most `longest` bytes.
    static WordKey of(std::string_view word)
    {
        return {keyAt(word, 0), keyAt(word, 8) | word.size()};
    }

    // The word the key holds, in `bytes`.
    [[nodiscard]] std::string_view word(std::array<char, 16>& bytes) const
    {
        storeBigEndian(bytes.data(), hi);
        storeBigEndian(bytes.data() + 8, lo);
        return {bytes.data(), static_cast<std::size_t>(lo & 0xFFU)};
    }

    // Byte `depth` of the key, from the top.
    [[nodiscard]] std::size_t byte(std::size_t depth) const
    {
        const std::uint64_t half = depth < 8 ? hi : lo;
        return static_cast<std::size_t>((half >> (56 - 8 * (depth % 8))) & 0xFFU);
    }

    friend bool operator<(const WordKey& a, const WordKey& b)
    {
        return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
    }

  private:
    // The inverse of keyAt: the first byte from the top of `value`.
    static void storeBigEndian(char* to, std::uint64_t value)
    {
        if constexpr (std::endian::native == std::endian::little) {
            value = __builtin_bswap64(value);
        }
        store(to, value);
    }
};
static_assert(sizeof(WordKey) == 16, "a key is 16 bytes");
static_assert(WordKey::longest + 1 == sizeof(WordKey), "a key's last byte is its word's length");

// The keys' sort: spread once, the buckets then sorted on helper threads
// too where there are enough keys to pay for starting them.
struct WordKeySort {
    // Tuning, in one place. smallGroup: the groups that std::sort takes
    // rather than another radix pass. keysPerThread, mostHelpers: a helper
    // thread for every 2^17 keys, up to seven. keysPerRunningThread: a
    // helper already running (woken, not started) for every 2^14 keys.
    // (animal-eaters short-words at 10^6, interleaved runs) spreadAhead:
    // how many keys ahead of a bucket's next place a spread fetches its
    // keys, two cache lines (16 measured no better).
    static constexpr std::size_t smallGroup = 64;
    static constexpr std::size_t keysPerThread = std::size_t{1} << 17U;
    static constexpr std::size_t mostHelpers = mostHelperThreads;
    static constexpr std::size_t keysPerRunningThread = std::size_t{1} << 14U;
    static constexpr std::size_t spreadAhead = 8;

    // Sorts `keys`: spread once on this thread, and the buckets then
    // sorted on helper threads too where there are enough keys to pay for
    // starting them (threads.hpp), each taking the next bucket left.
    static void all(std::span<WordKey> keys, HelperThreads& threads)
    {
        // Keys added in order, as a partition hands on a piece of short
        // words (partition.hpp), need no sort: one pass to see it.
        if (std::is_sorted(keys.begin(), keys.end())) {
            return;
        }
        const unsigned helpers = support::helpersHere(keys.size() / keysPerThread, mostHelpers);
        if (helpers == 0) {
            sort(keys, 0);
            return;
        }
        std::array<std::size_t, 257> starts{};
        const std::size_t depth = spread(keys, 0, starts);
        buckets(keys, starts, depth, threads);
    }

    // Sorts `keys`, spread by their byte `depth` into buckets that start
    // at `starts`, each bucket on the next thread free: as many as
    // threads has running, or as keysPerThread asks for.
    static void buckets(std::span<WordKey> keys, const std::array<std::size_t, 257>& starts,
                        std::size_t depth, HelperThreads& threads)
    {
        const unsigned helpers =
            std::max(support::helpersHere(keys.size() / keysPerThread, mostHelpers),
                     static_cast<unsigned>(std::min<std::size_t>(
                         threads.started(), keys.size() / keysPerRunningThread)));
        std::atomic<std::size_t> next = 0;
        threads.run(helpers, [&](unsigned /*me*/) {
            for (std::size_t bucket = next++; bucket < 256; bucket = next++) {
                sort(keys.subspan(starts[bucket], starts[bucket + 1] - starts[bucket]), depth + 1);
            }
        });
    }

    // Sorts `keys`, which agree on their bytes before `depth`: spread into
    // buckets on the next byte in which they differ, then each bucket on
    // the byte after. The depth is at most 16, so the recursion is too.
    static void sort(std::span<WordKey> keys, std::size_t depth)
    {
        if (depth == sizeof(WordKey)) {
            return; // alike in every byte
        }
        if (keys.size() <= smallGroup) {
            std::sort(keys.begin(), keys.end());
            return;
        }
        std::array<std::size_t, 257> starts{};
        depth = spread(keys, depth, starts);
        for (std::size_t bucket = 0; bucket < 256; ++bucket) {
            if (starts[bucket + 1] - starts[bucket] > 1) {
                sort(keys.subspan(starts[bucket], starts[bucket + 1] - starts[bucket]), depth + 1);
            }
        }
    }

    // Spreads `keys`, which agree on their bytes before `depth`, into
    // buckets in place by the first byte from `depth` on in which they
    // differ, and returns that byte's depth, bucket b then starting at
    // starts[b]. Keys alike in every byte are left as they are, in one
    // bucket at depth 15.
    static std::size_t spread(std::span<WordKey> keys, std::size_t depth,
                              std::array<std::size_t, 257>& starts)
    {
        std::array<std::size_t, 256> counts{};
        for (;; ++depth) { // a byte alike in every key takes no pass
            counts.fill(0);
            for (const WordKey& key : keys) {
                ++counts[key.byte(depth)];
            }
            if (depth + 1 == sizeof(WordKey) || counts[keys[0].byte(depth)] != keys.size()) {
                break;
            }
        }
        starts[0] = 0;
        for (std::size_t bucket = 0; bucket < 256; ++bucket) {
            starts[bucket + 1] = starts[bucket] + counts[bucket];
        }
        std::array<std::size_t, 256> next{};
        std::copy_n(starts.begin(), 256, next.begin());
        for (std::size_t bucket = 0; bucket < 256; ++bucket) {
            // Each key met here is swapped to its own bucket's next place
            // until one that belongs here comes back. Which place is next
            // depends on the key just taken, so where the keys outgrow the
            // cache every swap would wait for its line in turn; the place
            // spreadAhead keys further on in the same bucket is fetched
            // first, for the swaps to come. (animal-eaters short-words at
            // 10^6, 290,000 keys: the first spread 6.7 ms without, 2.8 with)
            while (next[bucket] < starts[bucket + 1]) {
                WordKey key = keys[next[bucket]];
                for (std::size_t to = key.byte(depth); to != bucket; to = key.byte(depth)) {
                    __builtin_prefetch(&keys[std::min(next[to] + spreadAhead, keys.size() - 1)]);
                    std::swap(key, keys[next[to]++]);
                }
                keys[next[bucket]++] = key;
            }
        }
        return depth;
    }
};

} // namespace support::detail
