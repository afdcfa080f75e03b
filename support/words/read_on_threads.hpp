// The words of a file added to partitions on several threads, each word
// tagged with its position in the input: a parallel prefix sum (a count,
// then a scatter at the offsets the counts give), one stretch of input at a
// time. The input comes in stretches of whole words (Input::wholeWords),
// each cut at word ends into a part for each thread; the parts' words are
// counted, and then, each part's first position known from the counts of
// the parts before, each part's words added to a partition of its own (the
// first part's to the caller's), which takes in the others at the end.
//
//     stretch:     | part 0     | part 1          | part 2               |  cut at word ends
//     step count:    c0           c1                c2                      any thread each
//     step add:      from..       from+c0..         from+c0+c1..            into: into, p1, p2
//     at the end:  into.absorb(p1), into.absorb(p2); past the nth word: put back
//
// API: addWordsOnThreads(input, into, from, n, reading, newPartition): the
// words from the `from`th to the nth (counted from 0) added to `into`,
// each with its position as its tag. The thread that adds the nth word
// notes where it ends, and the rest of its stretch goes back to the reader
// (Input::putBack), so that a file's bytes past it are left unread as the
// word-by-word reader leaves them. A Partition has a Tag that holds every
// position, add(word, tag) and absorb(Partition&&), and its tags must not
// mind combining out of input order, since a later stretch's part may join
// before an earlier one's (a larger position kept does not).
//
//     | reading.helpers | how                                               |
//     |-----------------|---------------------------------------------------|
//     | 0               | word by word on this thread                       |
//     | 1 or more       | stretches, a count and an add step each (inSteps) |
//
// Where the words end before the nth, the word-by-word reader takes over,
// so that the refusal is its own. Measured through the pieces of the
// latest-first walk (bench/micro/latest_first.cpp, latest-first/*).
#pragma once

#include "support/input.hpp"
#include "support/threads.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace support {

// How addWordsOnThreads reads: on `helpers` helper threads beside this one
// (none: word by word on this thread, as from a pipe, whose reader would
// wait for a whole stretch that may never come), the input taken in
// stretches of `stretchBytes` or so.
struct ReadingOnThreads {
    unsigned helpers = 0;
    std::size_t stretchBytes = std::size_t{1} << 21U;
};

namespace detail {

// The words of `stretch` (whole words, whitespace around them) in order.
template <class Visit>
void forEachWord(std::string_view stretch, Visit visit)
{
    Input words(stretch);
    for (std::string_view word = words.wordOrEmpty(); !word.empty(); word = words.wordOrEmpty()) {
        visit(word);
    }
}

// `stretch` cut at word ends into `parts` parts of about equal size (some
// empty where it holds few words).
inline std::vector<std::string_view> partsOf(std::string_view stretch, std::size_t parts)
{
    std::vector<std::string_view> cut;
    std::size_t begin = 0;
    for (std::size_t part = 1; part <= parts; ++part) {
        std::size_t end = std::max(begin, stretch.size() * part / parts);
        while (end < stretch.size() && !isSpace(stretch[end])) {
            ++end;
        }
        cut.push_back(stretch.substr(begin, end - begin));
        begin = end;
    }
    return cut;
}

// The words from the `from`th to the nth added to `into`, each at its
// position, read one by one.
template <class Partition>
void addWordsInTurn(Input& input, Partition& into, int from, int n)
{
    using Tag = typename Partition::Tag;
    for (int i = from; i < n; ++i) {
        into.add(input.word("word", i + 1), static_cast<Tag>(i));
    }
}

} // namespace detail

// The words from the `from`th to the nth added to `into` on this thread
// and reading.helpers helper threads, started once for all the stretches
// (the table above); `newPartition()` makes an empty partition for each
// helper's parts.
template <class Partition, class NewPartition>
void addWordsOnThreads(Input& input, Partition& into, int from, int n, ReadingOnThreads reading,
                       NewPartition newPartition)
{
    using Tag = typename Partition::Tag;
    static_assert(std::is_integral_v<Tag> &&
                      std::uint64_t{std::numeric_limits<Tag>::max()} >= INT_MAX,
                  "a tag holds every word's position");
    const unsigned helpers = reading.helpers;
    if (helpers == 0) {
        detail::addWordsInTurn(input, into, from, n);
        return;
    }
    std::vector<Partition> others;
    others.reserve(helpers);
    for (unsigned helper = 0; helper < helpers; ++helper) {
        others.push_back(newPartition());
    }
    const std::size_t threads = std::size_t{helpers} + 1;
    std::vector<std::size_t> counts(threads);
    std::vector<std::string_view> parts;
    bool counting = false;
    bool endedEarly = false;
    // The last stretch taken, and where in it the nth word ends: the rest
    // goes back to the reader, so that it is left unread.
    std::string_view stretch;
    const char* usedEnd = nullptr;
    inSteps(
        helpers,
        [&]() -> std::size_t {
            if (counting) {
                counting = false;
                return threads; // the parts' words added
            }
            for (const std::size_t count : counts) {
                from += static_cast<int>(std::min(count, static_cast<std::size_t>(n - from)));
            }
            std::fill(counts.begin(), counts.end(), 0);
            if (from == n) {
                return 0;
            }
            stretch = input.wholeWords(reading.stretchBytes);
            if (stretch.empty()) {
                endedEarly = true;
                return 0;
            }
            parts = detail::partsOf(stretch, threads);
            counting = true;
            return threads;
        },
        [&](std::size_t part) {
            if (counting) {
                std::size_t count = 0;
                detail::forEachWord(parts[part], [&](std::string_view /*word*/) { ++count; });
                counts[part] = count;
                return;
            }
            // The positions of this part's words, of which those past the
            // nth are left out.
            auto at = static_cast<std::size_t>(from);
            for (std::size_t before = 0; before < part; ++before) {
                at += counts[before];
            }
            Partition& mine = part == 0 ? into : others[part - 1];
            const auto last = static_cast<std::size_t>(n);
            detail::forEachWord(parts[part], [&](std::string_view word) {
                if (at < last) {
                    mine.add(word, static_cast<Tag>(at));
                    ++at;
                    if (at == last) {
                        usedEnd = word.data() + word.size(); // by one thread only
                    }
                }
            });
        });
    if (endedEarly) {
        detail::addWordsInTurn(input, into, from, n); // its refusal
    } else if (usedEnd != nullptr) {
        input.putBack(stretch.substr(static_cast<std::size_t>(usedEnd - stretch.data())));
    }
    for (Partition& other : others) {
        into.absorb(std::move(other));
    }
}

} // namespace support
