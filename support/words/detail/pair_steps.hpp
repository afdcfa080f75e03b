// A pair join's two steps (pair_join.hpp) over all its pieces, on helper
// threads, each thread taking the next piece left (dynamic scheduling from
// a shared counter), the same threads for both steps; and the chosen words
// handed on, by each thread that chose them where the caller asks.
//
//     step 1: piece ─► findSeconds ─► joined (n bits, set atomically)
//             ── between(): every piece through step 1 ──
//     step 2: piece ─► chooseFirsts ─► mine ─► chosen(me, mine)
//
//     way                  taken where                  plain form
//     pieces on threads    helpers > 0 (more than one   every piece on this
//                          piece, threads to spare)     thread
//
// Step 1 must end in every piece before step 2 starts, since a pair's
// second and first words lie in different pieces.
// (bench/micro/pair_join.cpp: join/*)
#pragma once

#include "support/threads.hpp"
#include "support/words/detail/pair_pieces.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace support::detail {

static_assert(std::atomic<std::size_t>::is_always_lock_free,
              "the threads take the next piece without a lock");

// Steps 1 and 2 on `pieces`, of `pairs` pairs, on `helpers` helpers of
// `threads` and this one: `between()` on this thread once step 1 is done
// everywhere, and each part `me` calling `chosen(me, mine)` at the end of
// step 2 with the pieces whose words it chose.
template <class Hash, class Between, class Chosen>
void joinPieces(std::span<PairPiece> pieces, std::size_t pairs, HelperThreads& threads,
                unsigned helpers, const Hash& hash, std::size_t firstSlots, Between between,
                Chosen chosen)
{
    std::vector<std::uint64_t> joined((pairs + 63) / 64);
    std::atomic<std::size_t> next = 0;
    threads.run(helpers, [&](unsigned /*me*/) {
        PairPieceTable table;
        for (std::size_t piece = next++; piece < pieces.size(); piece = next++) {
            findSeconds(pieces[piece], table, joined, helpers > 0, hash, firstSlots);
        }
    });
    between();
    next = 0;
    threads.run(helpers, [&](unsigned me) {
        std::vector<char> marks;
        std::vector<PairPiece*> mine;
        for (std::size_t piece = next++; piece < pieces.size(); piece = next++) {
            chooseFirsts(pieces[piece], joined, marks);
            mine.push_back(&pieces[piece]);
        }
        chosen(me, std::span<PairPiece* const>(mine));
    });
}

// A piece, from the pieces themselves or from pointers to them.
inline const PairPiece& pieceIn(const PairPiece& piece)
{
    return piece;
}
inline const PairPiece& pieceIn(const PairPiece* piece)
{
    return *piece;
}

// How many words step 2 chose in `pieces`.
template <class Pieces>
std::size_t chosenIn(const Pieces& pieces)
{
    std::size_t words = 0;
    for (const auto& piece : pieces) {
        words += pieceIn(piece).chosen.size();
    }
    return words;
}

// Calls `take(word)` for each word step 2 chose in `pieces`, piece by piece.
template <class Pieces, class Take>
void forEachChosen(const Pieces& pieces, Take take)
{
    for (const auto& piece : pieces) {
        for (const char* record : pieceIn(piece).chosen) {
            take(PairRecord::wordIn<PairRecord::firstHeader>(record));
        }
    }
}

} // namespace support::detail
