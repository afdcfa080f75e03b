// The first words of pairs whose second word is the first word of some
// pair, each once, in byte order: a semi-join of the pairs with their own
// first words (words/pair_join.hpp), its words then sorted
// (words/ordered.hpp), in one call that picks its way inside and owns its
// helper threads, one pool for the join, the hand-over and the sort.
//
//     allatok.addFirst(animal) ──┐
//     allatok.addSecond(food) ───┴─► PairJoin ──joined firsts──► OrderedWords ──sort──► out
//                                    (kaja: its first words)
//
//     way (PairJoinWays)     taken where                       plain form
//     small table            the pairs' distinct words are     every pair into the pieces
//                            few (PairJoin::fewWords)
//     pieces on threads      more than one piece               the pieces on this thread
//     hand-over on threads   the words found in pieces: each   every word handed to this
//                            thread's into a list of its own,  thread, into one list
//                            moved by that thread to its
//                            place by first byte
//
// The ways are chosen when the join is made (PairJoin::forInput), so that a
// test can make one with any of them turned off and check that every way
// gives the same words. Measured by bench/run's animal-eaters shapes
// (interleaved runs) and bench/micro/pair_join.cpp: join/*.
#pragma once

#include "support/threads.hpp"
#include "support/words/ordered.hpp"
#include "support/words/pair_join.hpp"

#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace support {

// The distinct first words of the pairs of `pairs` whose second word is in
// `firsts`, the set of their first words, sorted. Takes the pairs, so
// `pairs` is empty afterwards.
template <class Hash>
OrderedWords firstsWithSecondIn(BasicPairJoin<Hash>& pairs,
                                const typename BasicPairJoin<Hash>::FirstWords& firsts)
{
    if (!firsts.of(pairs)) {
        throw std::logic_error("the pairs are joined on their own first words");
    }
    HelperThreads threads(mostHelperThreads);
    OrderedWords out;
    if (pairs.ways().handOverOnThreads) {
        // Each thread that finds words keeps them in a list of its own,
        // room made for them all at once (a list that grows is copied);
        // the lists go into one on the same threads, which the sort then
        // goes on on.
        std::vector<OrderedWords> found(std::size_t{threads.most()} + 1);
        pairs.takeJoinedOnThreads(
            threads, [&](unsigned me, std::size_t words) { found[me].reserve(words); },
            [&](unsigned me, std::string_view word) { found[me].add(word); },
            [&] { out.takeFrom(found, threads); });
    } else {
        pairs.takeJoined(
            threads, [&](std::size_t words) { out.reserveReady(words); },
            [&](std::string_view word) { out.add(word); });
    }
    out.sort(threads);
    return out;
}

} // namespace support
