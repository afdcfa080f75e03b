// Words each at a position of its own, added in any order and handed back
// latest position first, without a trip to memory for each word: the
// positions are cut into bands of cache size, each word is copied into the
// band of its position as it comes (sequential writes to a few thousand
// places, as radix partitioning does it), and each band is then put in
// order in a direct array of its positions, which fits the cache.
//
//     add(position, word) ──band of the position──► band b: | block | block | ...
//                                                     block: | position | len | bytes | ...
//
//     writeLatestFirst: band by band, latest first, the band's records into
//       slots[latest - position], walked from the start into the band's text
//       (helper threads a few bands ahead) ──► write(text), in band order
//       the blocks given back once every band is written
//
// The positions need not be dense: an empty band costs nothing, and a band
// of few words is one walk over a cache-sized array. This is how
// recent-users puts each distinct word at its last occurrence, the words
// coming from the word pieces (partition.hpp) in the order of their hash.
#pragma once

#include "support/threads.hpp"
#include "support/words/detail/blocks.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/packed.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace support {

class PositionedWords {
  public:
    using Position = std::uint32_t;

    // Tuning. leastBandBits: a band of 2^14 positions has a direct array of
    // 128 kB, and at most that many words. mostBandsBits: 2^12 bands written at once,
    // whose open blocks then take a few megabytes; beyond 2^26 positions the
    // bands grow instead. (bench/micro/positioned.cpp: positioned/*)
    static constexpr unsigned leastBandBits = 14;
    static constexpr unsigned mostBandsBits = 12;

    // The bits of a band's positions, for positions below `positions`.
    static unsigned bandBitsFor(std::size_t positions)
    {
        const auto bits = unsigned(std::bit_width(positions > 1 ? positions - 1 : 0));
        return std::max(leastBandBits, bits > mostBandsBits ? bits - mostBandsBits : 0U);
    }

    // Room for words at positions below `positions`, at most 2^32.
    explicit PositionedWords(std::size_t positions)
        : positions_(positions), bandBits_(bandBitsFor(positions)),
          bands_(positions == 0 ? 0 : ((positions - 1) >> bandBits_) + 1)
    {
    }

    // Adds `word` at `position`, below the bound and taken by no other
    // word; `word` need not outlive the call.
    void add(Position position, std::string_view word)
    {
        const std::size_t back = positions_ - 1 - position;
        char* const record =
            bands_[back >> bandBits_].room(sizeof(Position) + packed::sizeFor(word.size()));
        std::memcpy(record, &position, sizeof(Position));
        packed::put(record + sizeof(Position), word);
    }

    // `write(text)` with the words added, latest position first, each
    // followed by `end`, in a few texts of many words each. Bands are put
    // in order on helper threads, a few ahead of the one being written; the
    // texts last until `write` returns. The bands' memory goes back once
    // the helpers are done: given back while they run, each block would
    // cost every core that ran one a flush of its address cache (perf:
    // the system's calls across cores, and its lock on the address space).
    // Nothing is held afterwards.
    template <class Write>
    void writeLatestFirst(char end, Write write)
    {
        const unsigned helpers = helpersHere(bands_.size() / bandsPerHelper, mostHelpers);
        Ring ring(2 * (std::size_t{helpers} + 1));
        onThreads(helpers, [&](unsigned me) {
            std::vector<const char*> slots(std::min(std::size_t{1} << bandBits_, positions_));
            try {
                if (me == 0) {
                    writeInOrder(ring, slots, end, write);
                } else {
                    formatAhead(ring, slots, end);
                }
            } catch (...) {
                ring.stop();
                throw;
            }
        });
        bands_.clear();
    }

  private:
    // A helper thread for every bandsPerHelper bands, at most mostHelpers:
    // a thread's start and its fresh direct array cost about what putting
    // a few bands in order does.
    static constexpr std::size_t bandsPerHelper = 16;
    static constexpr unsigned mostHelpers = 7;

    // The bands between the threads: which is the next to put in order,
    // which is the next to write, and a text for each of the next few,
    // band b's in texts[b % size] once `ready` says b + 1. A thread that
    // fails stops the others' waiting.
    struct Text {
        std::atomic<std::size_t> ready = 0;
        std::vector<char> bytes;
        std::size_t used = 0;
    };

    class Ring {
      public:
        static constexpr std::size_t gone = std::numeric_limits<std::size_t>::max();

        explicit Ring(std::size_t size) : texts(size)
        {
        }

        // Every wait ends: each value a thread may wait on is changed to
        // one that no thread waits for, and no thread stores a value
        // already seen.
        void stop()
        {
            stopped.store(true);
            written.store(gone);
            written.notify_all();
            for (Text& text : texts) {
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
        std::atomic<std::size_t> next = 0;
        std::atomic<std::size_t> written = 0;
        std::atomic<bool> stopped = false;
    };

    // Writes band after band, putting in order itself any band that no
    // helper has taken yet (all of them, where no helper could start).
    template <class Write>
    void writeInOrder(Ring& ring, std::vector<const char*>& slots, char end, Write& write)
    {
        for (std::size_t band = 0; band < bands_.size(); ++band) {
            Text& text = ring.texts[band % ring.texts.size()];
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
    void formatAhead(Ring& ring, std::vector<const char*>& slots, char end)
    {
        for (;;) {
            const std::size_t band = ring.next.fetch_add(1);
            if (band >= bands_.size()) {
                return;
            }
            for (std::size_t seen = ring.written.load(); seen + ring.texts.size() <= band;
                 seen = ring.written.load()) {
                if (!ring.await(ring.written, seen)) {
                    return;
                }
            }
            Text& text = ring.texts[band % ring.texts.size()];
            format(band, slots, end, text);
            text.ready.store(band + 1);
            text.ready.notify_all();
        }
    }

    // Band `band`'s words into `text`, latest first, each followed by
    // `end`.
    void format(std::size_t band, std::vector<const char*>& slots, char end, Text& text)
    {
        text.used = 0;
        detail::BlockList& records = bands_[band];
        if (records.blocks().empty()) {
            return;
        }
        // The band's positions run down from `latest`; a slot's index is
        // how far below it a record's position stands.
        const std::size_t latest = positions_ - 1 - (band << bandBits_);
        std::size_t used = 0;
        std::size_t bytes = 0;
        for (const detail::Block& block : records.blocks()) {
            for (const char* record = block.begin(); record != block.end();) {
                Position position = 0;
                std::memcpy(&position, record, sizeof(Position));
                const std::size_t at = latest - position;
                const std::string_view word = wordAt(record);
                slots[at] = record;
                used = std::max(used, at + 1);
                bytes += word.size() + 1;
                record = word.data() + word.size();
            }
        }
        if (text.bytes.size() < bytes) {
            text.bytes.resize(std::max(bytes, 2 * text.bytes.size()));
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

    static std::string_view wordAt(const char* record)
    {
        return packed::wordAt(record + sizeof(Position));
    }

    std::size_t positions_;
    unsigned bandBits_;
    std::vector<detail::BlockList> bands_;
};

} // namespace support
