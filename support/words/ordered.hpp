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
// The keys (detail/word_keys.hpp) compare as numbers exactly as their
// words compare byte-wise, so a sort of the numbers, a radix sort in place
// (American-flag sort), is the sort of the words, and the words are written
// back from the sorted numbers in one straight pass.
//
// Fresh memory is dear (every page cleared by the system), so the keys are
// all there is: 16 bytes a short word, where a record, its number and a
// sort key would take 32 and more.
#pragma once

#include "support/memory/pages_ahead.hpp"
#include "support/threads.hpp"
#include "support/words/detail/word_keys.hpp"
#include "support/words/id.hpp"
#include "support/words/sort.hpp"
#include "support/words/store.hpp"

#include <algorithm>
#include <array>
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
    // Tuning and layout, in one place; the keys' sort is tuned beside it
    // (detail/word_keys.hpp). longestKeyed: the longest word a key holds.
    // (bench/micro/partition.cpp: ordered/*, keys beside a store and the
    // word sort)
    static constexpr std::size_t longestKeyed = detail::WordKey::longest;
    static constexpr std::size_t smallGroup = detail::WordKeySort::smallGroup;
    static constexpr std::size_t keysPerThread = detail::WordKeySort::keysPerThread;
    static constexpr std::size_t mostHelpers = detail::WordKeySort::mostHelpers;
    static constexpr std::size_t keysPerRunningThread = detail::WordKeySort::keysPerRunningThread;
    static constexpr std::size_t spreadAhead = detail::WordKeySort::spreadAhead;
    // spreadOnThreads: the least keys that takeFrom on threads moves there
    // rather than here. (animal-eaters short-words at 10^6, interleaved
    // runs) fetchAhead: how many long words ahead the walk in byte order
    // fetches them.
    static constexpr std::size_t spreadOnThreads = std::size_t{1} << 14U;
    static constexpr std::size_t fetchAhead = 16;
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
            keys_.push_back(Key::of(word));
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
            keys_.push_back(Key::of(word));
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
                ++places[me][key.byte(0)];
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
                keys_[places[me][key.byte(0)]++] = key;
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
            detail::WordKeySort::buckets(keys_, *spread_, 0, threads);
        } else {
            detail::WordKeySort::all(keys_, threads);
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
            const std::string_view word = key.word(bytes);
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

    using Key = detail::WordKey;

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
