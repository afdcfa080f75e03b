// The word sort: word numbers ordered by their words, byte-wise, as
// std::string_view orders them. A most-significant-digit radix sort over
// keys of eight bytes of each word, read once into an array beside the ids:
//
//     ids_:   | id | id | id | ...        keys_: | bytes d..d+7 of ids_[i]'s word | ...
//
//     a group (ids that agree on the bytes before depth d), by its size:
//       < smallGroup       std::sort on (key, then the bytes after)
//       <= lowBytesGroup   LSD passes on the key's lower bytes (sort/low_bytes.hpp)
//       larger             American-flag sort on the key's top byte, in place
//     words whose keys all tie go on to the next eight bytes; a shared
//     prefix is found in one pass and skipped as a whole.
//
// The passes run over a dense array instead of chasing every word, so a
// word's bytes are read once per eight of them that matter, and no input
// (long shared prefixes included) makes the sort read more. Groups are
// kept on a list, not the stack, so no input makes the stack deep. A large
// sort runs on several threads (threads.hpp): its keys load in parts, and
// its groups, once split, sort on their own parts of the arrays. Its parts
// under sort/: the keys and shared prefixes (keys.hpp), the LSD passes
// (low_bytes.hpp), the words as views (views.hpp), the tricks (tricks.hpp).
// Measured by bench/micro/words.cpp, sort/distinct.
#pragma once

#include "support/memory/large_arrays.hpp"
#include "support/threads.hpp"
#include "support/words/id.hpp"
#include "support/words/sort/keys.hpp"
#include "support/words/sort/low_bytes.hpp"
#include "support/words/sort/tricks.hpp"
#include "support/words/sort/views.hpp"
#include "support/words/store.hpp"
#include "support/words/table.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

namespace detail {

// Sorts ids[first, last) by their words: a radix sort on eight bytes at a
// time, each read once from the word into `keys` beside its id, so that the
// passes run over a dense array instead of chasing every word. A group whose
// eight bytes are all alike (a long shared prefix) is seen in one pass and
// skipped, so shared prefixes cost only the bytes that must be read.
// `Words` is a WordStore or WordViews: word `id` is words[id].
template <class Words>
class BasicWordSorter {
  public:
    // Tuning, in one place.
    // smallGroup: below it a group is sorted by comparison, which beats
    //   counting into 256 buckets. lowBytesGroup: up to it a group is sorted
    //   on all its remaining key bytes at once by LSD passes (radix.hpp),
    //   through buffers small enough to stay in the cache; above it the
    //   group is split on its top byte in place. wordsPerThread: a thread
    //   costs tens of microseconds to start, so a sort takes one helper per
    //   this many words, and mostHelpers at most. ahead: how many words
    //   ahead a walk over scattered words fetches them.
    static constexpr std::size_t smallGroup = 48;
    static constexpr std::size_t lowBytesGroup = std::size_t{1} << 16U;
    static constexpr std::size_t wordsPerThread = std::size_t{1} << 17U;
    static constexpr std::size_t mostHelpers = mostHelperThreads;
    static constexpr std::size_t ahead = 16;

    static_assert(smallGroup >= 2 && smallGroup < lowBytesGroup,
                  "the three ways to sort a group take sizes in this order");
    static_assert(lowBytesGroup <= std::numeric_limits<std::uint32_t>::max(),
                  "the LSD passes count a group in 32 bits");

    BasicWordSorter(const Words& words, WordIdList& ids, ZeroedArray<std::uint64_t>& keys,
                    WordSortTricks tricks = {})
        : words_(words), ids_(ids), keys_(keys), tricks_(tricks)
    {
    }

    // Helper threads beside this one for sorting `count` words on a machine
    // of `cores` cores (0 when it cannot tell).
    static unsigned helpersFor(std::size_t count, std::size_t cores)
    {
        return support::helpersFor(count / wordsPerThread, cores, mostHelpers);
    }

    // Sorts the words; `shared`, where the caller knows it, is how many
    // bytes all of them share from their start (what sharedByAll finds).
    void sort(std::optional<std::size_t> shared = std::nullopt)
    {
        // Written first in parts on several threads, which thus share the
        // page faults of fresh memory instead of one thread taking them all.
        keys_ = ZeroedArray<std::uint64_t>(ids_.size());
        // A sort too small for a helper neither asks how many cores there
        // are nor goes through onThreads, which makes a list of outcomes.
        const unsigned helpers = support::helpersHere(ids_.size() / wordsPerThread, mostHelpers);
        const unsigned loaders = tricks_.keysOnThreads ? helpers : 0;
        // Words that all share a prefix are keyed past the whole eight-byte
        // steps of it at once. Finding it eight bytes at a time would take
        // three passes over every word for each step, and on millions of
        // long words each pass is a read of hundreds of megabytes.
        const std::size_t depth = (shared ? *shared : sharedByAll(loaders)) / 8 * 8;
        if (loaders == 0) {
            loadKeys(0, ids_.size(), depth);
        } else {
            const std::size_t part = ids_.size() / (loaders + 1) + 1;
            support::onThreads(loaders, [&](unsigned me) {
                const std::size_t first = std::min(ids_.size(), me * part);
                loadKeys(first, std::min(ids_.size(), first + part), depth);
            });
        }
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
        support::onThreads(helpers, [&](unsigned /*me*/) {
            BasicWordSorter sorter(words_, ids_, keys_, tricks_);
            for (std::size_t at = next++; at < groups.size(); at = next++) {
                sorter.tasks_.push_back(groups[at]);
                sorter.finish();
            }
        });
    }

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
        const std::size_t count = task.last - task.first;
        lowBytes_.sort(std::span(keys_.data() + task.first, count),
                       std::span(ids_.data() + task.first, count), task.shift, tricks_.wideDigits);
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
        if (tricks_.fetchBytesAfter) {
            fetchBytesAfter(tied, task.depth + 8);
        }
    }

    // Groups that tie on their keys go on to compare the words' bytes from
    // `depth` on, which lie scattered over memory, a wait at every word of
    // millions. The small groups from tasks_[from] on (a large one fetches
    // as it goes) are fetched all at once, where each word is first and
    // then its bytes from `depth` on, so that they arrive before the groups
    // are taken. Only a word whose key's last byte is not zero is known to
    // be `depth` bytes long or more, so that the fetch is inside its record.
    void fetchBytesAfter(std::size_t from, std::size_t depth) const
    {
        const auto eachWord = [&](auto fetch) {
            for (std::size_t t = from; t < tasks_.size(); ++t) {
                if (tasks_[t].last - tasks_[t].first < smallGroup) {
                    for (std::size_t i = tasks_[t].first; i < tasks_[t].last; ++i) {
                        fetch(i);
                    }
                }
            }
        };
        eachWord([&](std::size_t i) { words_.prefetchWhere(ids_[i]); });
        eachWord([&](std::size_t i) {
            if ((keys_[i] & 0xFFU) != 0) {
                words_.prefetch(ids_[i], depth);
            }
        });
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
        return sharedWith(words_[ids_[first]].substr(depth), first + 1, last, depth);
    }

    // sharedAfter over all the words from their start, in parts on this
    // thread and `helpers` more: every word's bytes are read from memory
    // scattered, a wait at each, and where all share a long prefix each is
    // read up to its end.
    std::size_t sharedByAll(unsigned helpers)
    {
        if (helpers == 0 || ids_.size() < 2) {
            return sharedAfter(0, ids_.size(), 0);
        }
        const std::string_view model = words_[ids_[0]];
        const std::size_t part = ids_.size() / (helpers + 1) + 1;
        std::vector<std::size_t> shared(std::size_t{helpers} + 1);
        support::onThreads(helpers, [&](unsigned me) {
            const std::size_t first = std::min(ids_.size(), me * part);
            shared[me] = sharedWith(model, first, std::min(ids_.size(), first + part), 0);
        });
        return *std::min_element(shared.begin(), shared.end());
    }

    // How many bytes from `depth` on the words of ids_[first, last) have
    // in common with `model`, or some number below 8 when one parts from
    // it within eight bytes; model.size() for no words.
    std::size_t sharedWith(std::string_view model, std::size_t first, std::size_t last,
                           std::size_t depth)
    {
        std::size_t shared = model.size();
        for (std::size_t i = first; i < last && shared >= 8; ++i) {
            fetchAhead(words_, std::span(ids_).first(last), i, ahead);
            const std::string_view word = words_[ids_[i]].substr(depth);
            shared = sharedBytes(model.data(), word.data(), std::min(shared, word.size()));
        }
        return shared;
    }

    // Reads the keys of ids_[first, last) at `depth`, fetching words some
    // steps ahead, since after a few passes the words are met in no order.
    void loadKeys(std::size_t first, std::size_t last, std::size_t depth)
    {
        for (std::size_t i = first; i < last; ++i) {
            fetchAhead(words_, std::span(ids_).first(last), i, ahead);
            keys_[i] = keyAt(words_[ids_[i]], depth);
        }
    }

    void sortSmall(const Task& task)
    {
        small_.clear();
        small_.reserve(task.last - task.first); // once, not a growth per doubling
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

    const Words& words_;
    WordIdList& ids_;
    ZeroedArray<std::uint64_t>& keys_;
    std::vector<Task> tasks_;
    std::vector<std::pair<std::uint64_t, WordId>> small_;
    LowBytePasses lowBytes_;
    WordSortTricks tricks_;
};

using WordSorter = BasicWordSorter<WordStore>;
static_assert(sizeof(WordSorter) <= 512,
              "a sorter on a helper's stack keeps its counts on the heap");

} // namespace detail

// `ids` ordered by their words, byte-wise, as std::string_view orders them.
inline WordIdList sortedByWord(const WordStore& words, WordIdList ids, WordSortTricks tricks = {})
{
    ZeroedArray<std::uint64_t> keys;
    detail::WordSorter(words, ids, keys, tricks).sort();
    return ids;
}

// The numbers of `words`, 0 to words.size() - 1, ordered by their words in
// the same way: the words sorted where they lie, none copied. `shared`,
// where the caller knows it, is how many bytes all the words share from
// their start, which the sort would otherwise find in a pass over them
// all, a wait on memory at each scattered word.
inline WordIdList sortedByWord(std::span<const std::string_view> words,
                               std::optional<std::size_t> shared = std::nullopt,
                               WordSortTricks tricks = {})
{
    if (words.size() > std::numeric_limits<WordId>::max()) {
        throw std::length_error("more words than word numbers");
    }
    WordIdList ids(words.size());
    for (std::size_t id = 0; id < ids.size(); ++id) {
        ids[id] = static_cast<WordId>(id);
    }
    const detail::WordViews views{words};
    ZeroedArray<std::uint64_t> keys;
    detail::BasicWordSorter<detail::WordViews>(views, ids, keys, tricks).sort(shared);
    return ids;
}

template <class Hash>
WordIdList sortedByWord(const BasicWordIds<Hash>& words, WordIdList ids, WordSortTricks tricks = {})
{
    return sortedByWord(words.store(), std::move(ids), tricks);
}

} // namespace support
