// Words collected and handed back in byte-wise order, the short ones as
// sort keys that hold them whole, so that neither their sort nor their
// walk visits a record:
//
//     word of at most 15 bytes:  key, 128 bits: | bytes 0..14, zero-padded | length |
//     longer words:              views, sorted by sortedByWord (sort.hpp): of copies
//                                in a WordStore, or of the words where they lie
//                                when those outlast the sort (addLasting)
//     the walk:                  the two sorted lists merged
//
// Keys compare as unsigned numbers exactly as their words compare
// byte-wise: up to the shorter word's end the bytes decide; past it the
// shorter has zero bytes, which tie only with zero bytes, and then the
// lengths decide. So a sort of the numbers is the sort of the words, and
// the words are written back from the sorted numbers in one straight pass.
//
// The keys sort by a most-significant-byte radix sort in place
// (American-flag sort): each group is spread into 256 buckets by one byte
// with no second array, and a group of few keys is left to std::sort.
// Fresh memory is dear (every page cleared by the system), so the keys are
// all there is: 16 bytes a short word, where a record, its number and a
// sort key would take 32 and more.
#pragma once

#include "support/memory/pages_ahead.hpp"
#include "support/threads.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/id.hpp"
#include "support/words/sort.hpp"
#include "support/words/store.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

class OrderedWords {
  public:
    // Tuning and layout, in one place. longestKeyed: the longest word a
    // key holds, its last byte the length. smallGroup: the groups that
    // std::sort takes rather than another radix pass. keysPerThread,
    // mostHelpers: a helper thread for every 2^17 keys, up to seven.
    // (bench/micro/partition.cpp: ordered/*, keys beside a store and the
    // word sort)
    static constexpr std::size_t longestKeyed = 15;
    static constexpr std::size_t smallGroup = 64;
    static constexpr std::size_t keysPerThread = std::size_t{1} << 17U;
    static constexpr std::size_t mostHelpers = mostHelperThreads;
    // keysPerRunningThread: a helper already running (woken, not
    // started) for every 2^14 keys; spreadOnThreads: the least keys that
    // takeFrom on threads moves there rather than here.
    // (animal-eaters short-words at 10^6, interleaved runs)
    static constexpr std::size_t keysPerRunningThread = std::size_t{1} << 14U;
    static constexpr std::size_t spreadOnThreads = std::size_t{1} << 14U;
    // fetchAhead: how many long words ahead the walk in byte order
    // fetches them; spreadAhead: how many keys ahead of a bucket's next
    // place a spread fetches its keys, two cache lines (16 measured no
    // better).
    static constexpr std::size_t fetchAhead = 16;
    static constexpr std::size_t spreadAhead = 8;
    // readyBytes: the least room whose pages reserveReady makes ready, a
    // megabyte, and a helper for every megabyte more.
    static constexpr std::size_t readyBytes = std::size_t{1} << 20U;

    // Room for `words` words in all (only a hint).
    void reserve(std::size_t words)
    {
        keys_.reserve(words);
    }

    // Room for `words` more words, which are about to come; where they are
    // many, the fresh pages of their keys are made ready at once, on
    // helper threads, rather than one by one as the keys are added.
    // (animal-eaters short-words at 10^6, 290,000 words: their adding 7.2
    // ms with their pages fresh, 3.5 with them ready)
    void reserveReady(std::size_t words)
    {
        keys_.reserve(keys_.size() + words);
        const std::size_t bytes = words * sizeof(Key);
        if (bytes < readyBytes) {
            return;
        }
        Key* const room = keys_.data() + keys_.size();
        readyOnThreads(reinterpret_cast<char*>(room), reinterpret_cast<char*>(room + words),
                       helpersHere(bytes / readyBytes - 1, mostHelpers));
    }

    // Adds `word`, which need not outlive the call.
    void add(std::string_view word)
    {
        sorted_ = false;
        if (word.size() <= longestKeyed) {
            keys_.push_back(keyOf(word));
        } else {
            copies_.add(word);
            addLong(copies_[static_cast<WordId>(copies_.size() - 1)]);
        }
    }

    // Adds `word`, whose bytes stay where they are until inByteOrder has
    // returned: a long word is then sorted where it lies, not copied.
    void addLasting(std::string_view word)
    {
        sorted_ = false;
        if (word.size() <= longestKeyed) {
            keys_.push_back(keyOf(word));
        } else {
            addLong(word);
        }
    }

    // The words of `others` added here too, each of them left empty; room
    // made for all at once, since a list that grows is copied.
    void takeFrom(std::span<OrderedWords> others)
    {
        sorted_ = false;
        std::size_t keys = keys_.size();
        std::size_t longer = long_.size();
        for (const OrderedWords& other : others) {
            keys += other.keys_.size();
            longer += other.long_.size();
        }
        keys_.reserve(keys);
        long_.reserve(longer);
        for (OrderedWords& other : others) {
            if (!other.long_.empty()) {
                shared_ = long_.empty() ? other.shared_
                                        : std::min(other.shared_, sharedWith(other.long_.front()));
            }
            keys_.insert(keys_.end(), other.keys_.begin(), other.keys_.end());
            long_.insert(long_.end(), other.long_.begin(), other.long_.end());
            if (other.copies_.size() != 0) {
                kept_.push_back(std::move(other.copies_));
            }
            other.clear();
        }
    }

    // The words of `parts` added here too, as takeFrom(parts); where
    // none are here yet and the parts hold spreadOnThreads keys or more,
    // part p's keys are moved by part p of a run of `threads`, each
    // straight to its place among all the keys by its first byte: the
    // sort's first spread done on the threads rather than on this one
    // after a copy, and the keys' fresh pages written by all of them.
    // (animal-eaters short-words at 10^6: the copy, the spread and the
    // pages made ready 4.7 ms on this thread, this 1.8)
    void takeFrom(std::span<OrderedWords> parts, HelperThreads& threads)
    {
        std::size_t keys = 0;
        for (const OrderedWords& part : parts) {
            keys += part.keys_.size();
        }
        if (!keys_.empty() || keys < spreadOnThreads) {
            takeFrom(parts);
            return;
        }
        const auto helpers = static_cast<unsigned>(parts.size() - 1);
        std::vector<std::array<std::size_t, 256>> places(parts.size());
        threads.run(helpers, [&](unsigned me) {
            places[me].fill(0);
            for (const Key& key : parts[me].keys_) {
                ++places[me][byteOf(key, 0)];
            }
        });
        // The keys of byte b: those of part 0, then of part 1, and so on.
        std::array<std::size_t, 257> starts{};
        std::size_t at = 0; // ends at `keys`
        for (std::size_t byte = 0; byte < 256; ++byte) {
            starts[byte] = at;
            for (std::array<std::size_t, 256>& place : places) {
                at += std::exchange(place[byte], at);
            }
        }
        starts[256] = keys;
        keys_.resize(keys); // Key() leaves the keys unset: each is written once, below
        threads.run(helpers, [&](unsigned me) {
            for (const Key& key : parts[me].keys_) {
                keys_[places[me][byteOf(key, 0)]++] = key;
            }
            parts[me].keys_ = std::vector<Key>(); // given back here, on its thread
        });
        takeFrom(parts); // the long words, and each part left empty
        spread_ = starts;
    }

    // Empty again, the keys' room kept for the next words.
    void clear()
    {
        sorted_ = false;
        sortedLong_ = WordIdList{};
        spread_.reset();
        keys_.clear();
        long_.clear();
        shared_ = 0;
        copies_ = WordStore();
        kept_.clear();
    }

    [[nodiscard]] std::size_t size() const
    {
        return keys_.size() + long_.size();
    }

    // Puts the words in byte-wise order, the keys sorted on `threads`, for
    // the walks that follow; words added later are put in order by the
    // next sort.
    void sort(HelperThreads& threads)
    {
        if (sorted_) {
            return;
        }
        if (spread_ && spread_->back() == keys_.size()) {
            sortBuckets(keys_, *spread_, 0, threads);
        } else {
            sortAll(keys_, threads);
        }
        spread_.reset();
        // No sort at all where every word is keyed, the usual case.
        sortedLong_ = long_.empty() ? WordIdList{} : sortedByWord(long_, shared_);
        sorted_ = true;
    }

    [[nodiscard]] bool sorted() const
    {
        return sorted_;
    }

    // Hands every word added to `visit`, in byte-wise order; a word added
    // twice comes twice. The view lasts until `visit` returns. Sorts first
    // where the words are not sorted.
    template <class Visit>
    void inByteOrder(Visit visit)
    {
        if (!sorted_) {
            HelperThreads threads(mostHelpers);
            sort(threads);
        }
        std::as_const(*this).inByteOrder(visit);
    }

    // As inByteOrder(visit), the keys sorted on `threads`.
    template <class Visit>
    void inByteOrder(HelperThreads& threads, Visit visit)
    {
        sort(threads);
        std::as_const(*this).inByteOrder(visit);
    }

    // As inByteOrder(visit), of words already sorted.
    template <class Visit>
    void inByteOrder(Visit visit) const
    {
        if (!sorted_) {
            throw std::logic_error("ordered words walked before they are sorted");
        }
        const WordIdList& sorted = sortedLong_;
        // The long words in sorted order lie scattered, each fetched some
        // steps ahead: first its view, then its bytes (store-difference
        // long-prefix at 10^7, with and without). Written out here rather
        // than through detail::fetchAhead over WordViews, which measured
        // nearer no fetch at all than this.
        const auto longWord = [&](std::size_t at) {
            if (at + 2 * fetchAhead < sorted.size()) {
                __builtin_prefetch(&long_[sorted[at + 2 * fetchAhead]]);
            }
            if (at + fetchAhead < sorted.size()) {
                __builtin_prefetch(long_[sorted[at + fetchAhead]].data());
            }
            return long_[sorted[at]];
        };
        std::array<char, 16> bytes{};
        std::size_t next = 0;
        for (const Key& key : keys_) {
            const std::string_view word = wordOf(key, bytes);
            for (; next < sorted.size() && long_[sorted[next]] < word; ++next) {
                visit(longWord(next));
            }
            visit(word);
        }
        for (; next < sorted.size(); ++next) {
            visit(longWord(next));
        }
    }

  private:
    // A long word kept, and the bytes that all long words share counted
    // while this one is still in the cache, so that their sort need not
    // fetch every word again to find them.
    void addLong(std::string_view word)
    {
        shared_ = long_.empty() ? word.size() : sharedWith(word);
        long_.push_back(word);
    }

    // The bytes that `word` and all the long words share from their start.
    [[nodiscard]] std::size_t sharedWith(std::string_view word) const
    {
        return detail::sharedBytes(long_.front().data(), word.data(),
                                   std::min(shared_, word.size()));
    }

    // hi: bytes 0..7, lo: bytes 8..14 and the length, each big-endian, so
    // that (hi, lo) compares as the word does.
    struct Key {
        // Unset, not zeroed, where a vector makes room for keys about to
        // be written (takeFrom on threads): zeroing them first would write
        // every fresh page on one thread, and `= default` would zero them.
        // NOLINTNEXTLINE(modernize-use-equals-default)
        Key()
        {
        }
        Key(std::uint64_t high, std::uint64_t low) : hi(high), lo(low)
        {
        }

        std::uint64_t hi;
        std::uint64_t lo;

        friend bool operator<(const Key& a, const Key& b)
        {
            return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
        }
    };
    static_assert(sizeof(Key) == 16, "a key is 16 bytes");

    static Key keyOf(std::string_view word)
    {
        return {detail::keyAt(word, 0), detail::keyAt(word, 8) | word.size()};
    }

    // The word `key` holds, in `bytes`.
    static std::string_view wordOf(const Key& key, std::array<char, 16>& bytes)
    {
        storeBigEndian(bytes.data(), key.hi);
        storeBigEndian(bytes.data() + 8, key.lo);
        return {bytes.data(), static_cast<std::size_t>(key.lo & 0xFFU)};
    }

    // The inverse of detail::keyAt: the first byte from the top of `value`.
    static void storeBigEndian(char* to, std::uint64_t value)
    {
        if constexpr (std::endian::native == std::endian::little) {
            value = __builtin_bswap64(value);
        }
        detail::store(to, value);
    }

    // Byte `depth` of the key, from the top.
    static std::size_t byteOf(const Key& key, std::size_t depth)
    {
        const std::uint64_t half = depth < 8 ? key.hi : key.lo;
        return static_cast<std::size_t>((half >> (56 - 8 * (depth % 8))) & 0xFFU);
    }

    // Sorts `keys`: spread once on this thread, and the buckets then
    // sorted on helper threads too where there are enough keys to pay for
    // starting them (threads.hpp), each taking the next bucket left.
    static void sortAll(std::span<Key> keys, HelperThreads& threads)
    {
        // Keys added in order, as a partition hands on a piece of short
        // words (partition.hpp), need no sort: one pass to see it.
        if (std::is_sorted(keys.begin(), keys.end())) {
            return;
        }
        const unsigned helpers = support::helpersHere(keys.size() / keysPerThread, mostHelpers);
        if (helpers == 0) {
            sortKeys(keys, 0);
            return;
        }
        std::array<std::size_t, 257> starts{};
        const std::size_t depth = spread(keys, 0, starts);
        sortBuckets(keys, starts, depth, threads);
    }

    // Sorts `keys`, spread by their byte `depth` into buckets that start
    // at `starts`, each bucket on the next thread free: as many as
    // threads has running, or as keysPerThread asks for.
    static void sortBuckets(std::span<Key> keys, const std::array<std::size_t, 257>& starts,
                            std::size_t depth, HelperThreads& threads)
    {
        const unsigned helpers =
            std::max(support::helpersHere(keys.size() / keysPerThread, mostHelpers),
                     static_cast<unsigned>(std::min<std::size_t>(
                         threads.started(), keys.size() / keysPerRunningThread)));
        std::atomic<std::size_t> next = 0;
        threads.run(helpers, [&](unsigned /*me*/) {
            for (std::size_t bucket = next++; bucket < 256; bucket = next++) {
                sortKeys(keys.subspan(starts[bucket], starts[bucket + 1] - starts[bucket]),
                         depth + 1);
            }
        });
    }

    // Sorts `keys`, which agree on their bytes before `depth`: spread into
    // buckets on the next byte in which they differ, then each bucket on
    // the byte after. The depth is at most 16, so the recursion is too.
    static void sortKeys(std::span<Key> keys, std::size_t depth)
    {
        if (depth == sizeof(Key)) {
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
                sortKeys(keys.subspan(starts[bucket], starts[bucket + 1] - starts[bucket]),
                         depth + 1);
            }
        }
    }

    // Spreads `keys`, which agree on their bytes before `depth`, into
    // buckets in place by the first byte from `depth` on in which they
    // differ, and returns that byte's depth, bucket b then starting at
    // starts[b]. Keys alike in every byte are left as they are, in one
    // bucket at depth 15.
    static std::size_t spread(std::span<Key> keys, std::size_t depth,
                              std::array<std::size_t, 257>& starts)
    {
        std::array<std::size_t, 256> counts{};
        for (;; ++depth) { // a byte alike in every key takes no pass
            counts.fill(0);
            for (const Key& key : keys) {
                ++counts[byteOf(key, depth)];
            }
            if (depth + 1 == sizeof(Key) || counts[byteOf(keys[0], depth)] != keys.size()) {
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
                Key key = keys[next[bucket]];
                for (std::size_t to = byteOf(key, depth); to != bucket; to = byteOf(key, depth)) {
                    __builtin_prefetch(&keys[std::min(next[to] + spreadAhead, keys.size() - 1)]);
                    std::swap(key, keys[next[to]++]);
                }
                keys[next[bucket]++] = key;
            }
        }
        return depth;
    }

    std::vector<Key> keys_;
    // The keys' buckets by their first byte, where takeFrom spread them
    // and nothing was added since.
    std::optional<std::array<std::size_t, 257>> spread_;
    // The longer words, each where it lies: in copies_, in kept_ (the
    // copies of words taken from others), or where addLasting found it.
    std::vector<std::string_view> long_;
    std::size_t shared_ = 0; // the bytes all of long_ share from their start
    // Once sorted: the keys in order, and the long words' places in
    // long_ in their order.
    bool sorted_ = false;
    WordIdList sortedLong_;
    WordStore copies_;
    std::vector<WordStore> kept_;
};

} // namespace support
