// Words each at a position of its own, added in any order and handed back
// latest position first, without a trip to memory for each word: the
// positions are cut into bands of cache size, each word is copied into the
// band of its position as it comes (sequential writes to a few thousand
// places, as radix partitioning does it), and each band is then put in
// order in a direct array of its positions, which fits the cache.
//
//     add(filler, position, word) ──band of the position──► band b, filler f: | run | run | ...
//                                                              run: | position | len | bytes |
//     the runs cut from the filler's memory: what was lent to it, then fresh regions
//
//     writeLatestFirst: band by band, latest first, the band's records into
//       slots[latest - position], walked from the start into the band's text
//       (helper threads a few bands ahead) ──► write(text), in band order
//       the fresh regions given back once every band is written
//
// Everything the writing needs (each thread's slots, the texts, each as
// large as the largest band's, which each list counts as its words come)
// is taken before the first text is written, so that no shortage of memory
// can cut the answer short once it has begun: it fails before any of it is
// written, or not at all.
//
// The positions need not be dense: an empty band costs nothing, and a band
// of few words is one walk over a cache-sized array. This is how
// recent-users puts each distinct word at its last occurrence, the words
// coming from the word pieces (partition.hpp) in the order of their hash.
//
// Several threads may add at once, each as a filler of its own: every
// filler has its own list in each band, and a band is put in order from
// all its fillers' lists, so that the threads share no memory they write.
// A filler's runs are cut from memory lent to it first (recent-users lends
// the memory of each word piece that a thread has taken), so that the
// records mostly go where the words that made them were: fresh memory from
// the system costs a fault for each page, and on several threads at once
// the faults wait for each other.
#pragma once

#include "support/memory/blocks.hpp"
#include "support/threads.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/packed.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace support {

// How PositionedWords::writeLatestFirst takes its memory, every piece of it
// before the first text is written: the one place a test can make it fail.
struct TakeArray {
    // `count` value-initialised elements.
    template <class Element>
    std::vector<Element> operator()(std::size_t count) const
    {
        return std::vector<Element>(count);
    }
};

class PositionedWords {
  public:
    using Position = std::uint32_t;

    // Tuning. leastBandBits: a band of 2^14 positions has a direct array of
    // 128 kB, and at most that many words. mostBandsBits: 2^12 bands written at once,
    // whose open blocks then take a few megabytes; beyond 2^26 positions the
    // bands grow instead. (bench/micro/positioned.cpp: positioned/*)
    static constexpr unsigned leastBandBits = 14;
    static constexpr unsigned mostBandsBits = 12;
    // leastLent: memory lent in a run shorter than this is left alone, since
    // a band's list would outgrow it at once.
    static constexpr std::size_t leastLent = 256;

    // The bits of a band's positions, for positions below `positions`.
    static unsigned bandBitsFor(std::size_t positions)
    {
        const auto bits = unsigned(std::bit_width(positions > 1 ? positions - 1 : 0));
        return std::max(leastBandBits, bits > mostBandsBits ? bits - mostBandsBits : 0U);
    }

    // Room for words at positions below `positions`, at most 2^32, added
    // by `fillers` threads (at least one), numbered from 0.
    explicit PositionedWords(std::size_t positions, unsigned fillers = 1)
        : positions_(positions), bandBits_(bandBitsFor(positions)),
          bandCount_(positions == 0 ? 0 : ((positions - 1) >> bandBits_) + 1),
          fillers_(std::max(fillers, 1U)), bands_(bandCount_ * fillers_), memory_(fillers_)
    {
    }

    // Adds `word` at `position`, below the bound and taken by no other
    // word; `word` need not outlive the call.
    void add(Position position, std::string_view word)
    {
        add(0, position, word);
    }

    // add() for filler `filler`, which no other thread adds as at once.
    void add(unsigned filler, Position position, std::string_view word)
    {
        const std::size_t back = positions_ - 1 - position;
        List& list = bands_[((back >> bandBits_) * fillers_) + filler];
        char* const record =
            list.room(sizeof(Position) + packed::sizeFor(word.size()), memory_[filler]);
        list.text += word.size() + 1;
        std::memcpy(record, &position, sizeof(Position));
        packed::put(record + sizeof(Position), word);
    }

    // Lends the bytes from `begin` to `end` to filler `filler`'s records,
    // which take them before any fresh memory; they must last until the
    // words are written. Memory just written and let go (a word piece
    // taken) is in pages the system has given already, where fresh memory
    // costs a fault for every page. (bench/micro/positioned.cpp:
    // positioned/lent)
    void lend(unsigned filler, char* begin, char* end)
    {
        if (end - begin >= std::ptrdiff_t{leastLent}) {
            memory_[filler].lent.push_back({begin, end});
        }
    }

    // `write(text)` with the words added, latest position first, each
    // followed by `end`, in a few texts of many words each. Bands are put
    // in order on helper threads, a few ahead of the one being written; the
    // texts last until `write` returns. The bands' fresh memory goes back
    // once the helpers are done: given back while they run, each region
    // would cost every core that ran one a flush of its address cache
    // (perf: the system's calls across cores, and its lock on the address
    // space). Nothing is held afterwards, and nothing lent is used.
    // `take` makes its arrays and `start` its threads (threads.hpp); both
    // are there for the tests to make fail.
    template <class Write, class Take = TakeArray, class Start = StartThread>
    void writeLatestFirst(char end, Write write, Take take = {}, Start start = {})
    {
        const unsigned wanted = helpersHere(bandCount_ / bandsPerHelper, mostHelpers);
        std::size_t largest = 0;
        std::size_t total = 0;
        for (std::size_t band = 0; band < bandCount_; ++band) {
            const std::size_t bytes = textBytes(band);
            largest = std::max(largest, bytes);
            total += bytes;
        }
        // A text for each thread and as many again, so that the helpers
        // work ahead, but together no larger than the whole answer or
        // fewTextBytes: where one band holds most of it, one text of its
        // size serves, and the writer puts every band in order itself,
        // since a helper could only hand it one band at a time, a wait on
        // each side for every band (a million equal words: 1.3 times as
        // long).
        const std::size_t texts =
            std::clamp(std::max(total, fewTextBytes) / std::max<std::size_t>(largest, 1),
                       std::size_t{1}, 2 * (std::size_t{wanted} + 1));
        const auto helpers = static_cast<unsigned>(std::min<std::size_t>(wanted, texts - 1));
        Ring ring(texts, largest, take);
        const std::size_t slotCount = std::min(std::size_t{1} << bandBits_, positions_);
        std::vector<const char*> slots =
            take.template operator()<const char*>((std::size_t{helpers} + 1) * slotCount);
        onThreads(
            helpers,
            [&](unsigned me) {
                // Nothing here takes memory; a write may fail, and then
                // every wait ends.
                const std::span<const char*> mine(slots.data() + (me * slotCount), slotCount);
                try {
                    if (me == 0) {
                        writeInOrder(ring, mine, end, write);
                    } else {
                        formatAhead(ring, mine, end);
                    }
                } catch (...) {
                    ring.stop();
                    throw;
                }
            },
            start);
        bands_.clear();
        memory_.clear();
    }

  private:
    // A helper thread for every bandsPerHelper bands, at most mostHelpers:
    // a thread's start and its fresh direct array cost about what putting
    // a few bands in order does.
    static constexpr std::size_t bandsPerHelper = 16;
    // Texts up to this many bytes in all cost nothing beside the bands.
    static constexpr std::size_t fewTextBytes = std::size_t{1} << 20U;
    static constexpr unsigned mostHelpers = mostHelperThreads;

    // The bands between the threads: which is the next to put in order,
    // which is the next to write, and a text for each of the next few,
    // band b's in texts[b % size] once `ready` says b + 1. A thread that
    // fails stops the others' waiting.
    struct Text {
        std::atomic<std::size_t> ready = 0;
        std::vector<char> bytes; // room for the largest band's text
        std::size_t used = 0;
    };

    class Ring {
      public:
        static constexpr std::size_t gone = std::numeric_limits<std::size_t>::max();

        // `count` texts of `bytes` bytes each, made by `take`.
        template <class Take>
        Ring(std::size_t count, std::size_t bytes, Take& take)
            : texts(take.template operator()<Text>(count)), size(count)
        {
            for (Text& text : all()) {
                text.bytes = take.template operator()<char>(bytes);
            }
        }

        [[nodiscard]] std::span<Text> all()
        {
            return texts;
        }

        [[nodiscard]] Text& of(std::size_t band)
        {
            return texts[band % size];
        }

        // Every wait ends: each value a thread may wait on is changed to
        // one that no thread waits for, and no thread stores a value
        // already seen.
        void stop()
        {
            stopped.store(true);
            written.store(gone);
            written.notify_all();
            for (Text& text : all()) {
                text.ready.store(gone);
                text.ready.notify_all();
            }
        }

        // Waits until `value` is no longer `seen`; false once stopped.
        [[nodiscard]] bool await(const std::atomic<std::size_t>& value, std::size_t seen) const
        {
            if (stopped.load()) {
                return false;
            }
            value.wait(seen);
            return !stopped.load();
        }

        std::vector<Text> texts;
        std::size_t size;
        std::atomic<std::size_t> next = 0;
        std::atomic<std::size_t> written = 0;
        std::atomic<bool> stopped = false;
    };

    // Writes band after band, putting in order itself any band that no
    // helper has taken yet (all of them, where no helper could start).
    template <class Write>
    void writeInOrder(Ring& ring, std::span<const char*> slots, char end, Write& write)
    {
        for (std::size_t band = 0; band < bandCount_; ++band) {
            Text& text = ring.of(band);
            std::size_t unclaimed = band;
            if (ring.next.compare_exchange_strong(unclaimed, band + 1)) {
                format(band, slots, end, text);
            } else {
                for (std::size_t seen = text.ready.load(); seen != band + 1;
                     seen = text.ready.load()) {
                    if (!ring.await(text.ready, seen)) {
                        return;
                    }
                }
            }
            if (text.used != 0) {
                write(std::string_view(text.bytes.data(), text.used));
            }
            ring.written.store(band + 1);
            ring.written.notify_all();
        }
    }

    // Takes the next band not yet taken and puts it in order, once its
    // text is free, until every band is taken.
    void formatAhead(Ring& ring, std::span<const char*> slots, char end)
    {
        for (;;) {
            const std::size_t band = ring.next.fetch_add(1);
            if (band >= bandCount_) {
                return;
            }
            for (std::size_t seen = ring.written.load(); seen + ring.size <= band;
                 seen = ring.written.load()) {
                if (!ring.await(ring.written, seen)) {
                    return;
                }
            }
            Text& text = ring.of(band);
            format(band, slots, end, text);
            text.ready.store(band + 1);
            text.ready.notify_all();
        }
    }

    // Bytes from `begin` to `end`: records, or room for them.
    struct Run {
        char* begin;
        char* end;
    };

    // A list's runs double from firstRun to lastRun bytes, so that a band
    // of few words takes little, and one of many few runs.
    static constexpr std::size_t firstRun = 1024;
    static constexpr std::size_t lastRun = std::size_t{1} << 16U;

    // The memory of one filler's records: runs lent, taken from the last,
    // then fresh regions.
    struct Memory {
        std::vector<Run> lent;
        detail::BlockRegions fresh;

        // A run of `size` bytes, or of at least `bytes` (up to `size`)
        // where a lent one has no more left.
        Run take(std::size_t size, std::size_t bytes)
        {
            while (!lent.empty()) {
                Run& last = lent.back();
                const auto left = static_cast<std::size_t>(last.end - last.begin);
                if (left >= size) {
                    const Run run = {last.begin, last.begin + size};
                    last.begin += size;
                    return run;
                }
                const Run rest = last;
                lent.pop_back();
                if (left >= bytes) {
                    return rest;
                }
            }
            char* const block = fresh.block(size);
            return {block, block + size};
        }
    };

    // One band's records from one filler: the runs filled, and the one
    // being filled, from `start` up to `next`, with room up to `limit`;
    // `text`, the bytes of its words and their ends.
    struct List {
        std::vector<Run> full;
        char* start = nullptr;
        char* next = nullptr;
        char* limit = nullptr;
        std::size_t text = 0;

        char* room(std::size_t bytes, Memory& memory)
        {
            if (static_cast<std::size_t>(limit - next) < bytes) {
                if (start != nullptr) {
                    full.push_back({start, next});
                }
                const std::size_t size = std::max(
                    bytes, std::min(lastRun, firstRun << std::min<std::size_t>(full.size(), 6)));
                const Run run = memory.take(size, bytes);
                start = run.begin;
                next = run.begin;
                limit = run.end;
            }
            char* const at = next;
            next += bytes;
            return at;
        }
    };

    // Band `band`'s words into `text`, latest first, each followed by
    // `end`.
    void format(std::size_t band, std::span<const char*> slots, char end, Text& text)
    {
        text.used = 0;
        // The band's positions run down from `latest`; a slot's index is
        // how far below it a record's position stands.
        const std::size_t latest = positions_ - 1 - (band << bandBits_);
        std::size_t used = 0;
        for (std::size_t filler = 0; filler < fillers_; ++filler) {
            const List& list = bands_[(band * fillers_) + filler];
            const auto walk = [&](const Run& run) {
                for (const char* record = run.begin; record != run.end;) {
                    Position position = 0;
                    std::memcpy(&position, record, sizeof(Position));
                    const std::size_t at = latest - position;
                    const std::string_view word = wordAt(record);
                    slots[at] = record;
                    used = std::max(used, at + 1);
                    record = word.data() + word.size();
                }
            };
            for (const Run& run : list.full) {
                walk(run);
            }
            walk({list.start, list.next});
        }
        const std::size_t bytes = textBytes(band);
        if (bytes == 0) {
            return;
        }
        char* out = text.bytes.data();
        for (std::size_t at = 0; at < used; ++at) {
            if (slots[at] != nullptr) {
                const std::string_view word = wordAt(slots[at]);
                detail::copyWord(out, word);
                out[word.size()] = end;
                out += word.size() + 1;
                slots[at] = nullptr;
            }
        }
        text.used = bytes;
    }

    // The bytes of band `band`'s text, from its lists' counts.
    [[nodiscard]] std::size_t textBytes(std::size_t band) const
    {
        std::size_t bytes = 0;
        for (std::size_t filler = 0; filler < fillers_; ++filler) {
            bytes += bands_[(band * fillers_) + filler].text;
        }
        return bytes;
    }

    static std::string_view wordAt(const char* record)
    {
        return packed::wordAt(record + sizeof(Position));
    }

    std::size_t positions_;
    unsigned bandBits_;
    std::size_t bandCount_;
    unsigned fillers_;
    std::vector<List> bands_; // band b's list of filler f at b * fillers_ + f
    std::vector<Memory> memory_;
};

} // namespace support
