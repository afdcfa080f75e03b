// A piece of short words sorted rather than hashed: a piece by leading
// bytes whose words are none longer than Tuning::shortKeyed (7 bytes) is
// taken by an LSD radix sort of its records' words, each as one number of
// 8 bytes that compares as the word does, sorted with its tag (radix.hpp).
// The passes are stable, so each run of one number is one word with its
// tags in the order they came, and the words are handed on in byte order,
// which the caller's sort then finds already done.
//
//     records ──keys, tags──► radix passes ──► | a a a | b | c c | ... ──► a, b, c in order
//
//     key: | byte 0 | byte 1 | ... | byte 6 | length |    zeros past the word's end
//
// API: ShortKeys<Tags>: takeInOrder(piece, take), take(word, tag) for each word in
// byte order; keyOf(word) and wordOf(key, bytes), the key each way. Kept
// from piece to piece, so that its arrays are made once.
//
// The table this replaces (table.hpp) and the caller's sort both missed
// the cache and mispredicted a branch on about every other record; the
// radix passes stream. (bench/micro/partition.cpp: in-one-list/short-words/*,
// pieces/short-words/*/leading-bytes; bench/run: store-difference
// short-words)
#pragma once

#include "support/radix.hpp"
#include "support/words/detail/bytes.hpp"
#include "support/words/partition/records.hpp"
#include "support/words/partition/tuning.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace support::partition {

template <class Tags>
class ShortKeys {
  public:
    using Tag = typename Tags::Tag;

    // take(word, tag) for each distinct word of `piece`, whose words are
    // none longer than shortKeyed, in byte order, the tags of a word's
    // records combined in the order they were added.
    template <class Take>
    void takeInOrder(const Piece& piece, Take&& take)
    {
        struct Side {
            std::uint64_t* keys;
            Tag* tags;
        };
        constexpr std::size_t digits = radix::digitsFor(64);
        const std::size_t count = piece.records;
        keys_.resize(count);
        sortedKeys_.resize(count);
        tags_.resize(count);
        sortedTags_.resize(count);
        counts_.assign(digits, {});
        const std::span<radix::Counts<std::uint32_t>, digits> counts(counts_.data(), digits);
        std::size_t at = 0;
        Records<Tags>::forEach(piece, [&](const char* record, std::string_view word) {
            const std::uint64_t key = keyOf(word);
            keys_[at] = key;
            tags_[at] = Records<Tags>::tagOf(record);
            ++at;
            radix::countDigits(counts, key);
        });
        const Side sorted = radix::sortByDigits(
            counts, count, Side{keys_.data(), tags_.data()},
            Side{sortedKeys_.data(), sortedTags_.data()},
            [](const Side& side, std::size_t item) { return side.keys[item]; },
            [](const Side& from, std::size_t item, const Side& to, std::size_t place) {
                to.keys[place] = from.keys[item];
                to.tags[place] = from.tags[item];
            });
        // Room for more than a key's bytes: a taker may load up to 16
        // bytes of a word that it cannot know is short.
        std::array<char, 16> bytes{};
        for (std::size_t item = 0; item < count;) {
            const std::uint64_t key = sorted.keys[item];
            Tag tag = sorted.tags[item];
            for (++item; item < count && sorted.keys[item] == key; ++item) {
                Tags::combine(tag, sorted.tags[item]);
            }
            take(wordOf(key, bytes), tag);
        }
    }

    // A word of at most shortKeyed bytes as one number that compares as
    // the word does: its bytes from the top down, zeros past its end, and
    // its length in the lowest byte. Up to the shorter word's end the
    // bytes decide; past it the shorter has zero bytes, which tie only
    // with zero bytes, and then the lengths decide.
    static std::uint64_t keyOf(std::string_view word)
    {
        const char* const from = word.data();
        const std::size_t size = word.size();
        std::uint64_t bytes = 0; // byte i at bits 8i
        if (size >= 4) {
            // Two loads of 4 that overlap as they must.
            bytes =
                std::uint64_t{littleEndian(detail::load32(from))} |
                (std::uint64_t{littleEndian(detail::load32(from + size - 4))} << (8 * (size - 4)));
        } else if (size > 0) {
            const auto byte = [&](std::size_t place) {
                return std::uint64_t{static_cast<unsigned char>(from[place])} << (8 * place);
            };
            bytes = byte(0) | byte(size / 2) | byte(size - 1);
        }
        return __builtin_bswap64(bytes) | size;
    }

    // The word whose key is `key`, in `bytes`.
    static std::string_view wordOf(std::uint64_t key, std::array<char, 16>& bytes)
    {
        for (std::size_t place = 0; place < Tuning::shortKeyed; ++place) {
            bytes[place] = static_cast<char>(static_cast<unsigned char>(key >> (56 - 8 * place)));
        }
        return {bytes.data(), static_cast<std::size_t>(key & 0xFFU)};
    }

  private:
    // `value`, loaded in the machine's order, with the first byte lowest.
    static std::uint32_t littleEndian(std::uint32_t value)
    {
        if constexpr (std::endian::native == std::endian::big) {
            return __builtin_bswap32(value);
        }
        return value;
    }

    // The records' keys and tags, on two sides, and the counts of their
    // digits.
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint64_t> sortedKeys_;
    std::vector<Tag> tags_;
    std::vector<Tag> sortedTags_;
    std::vector<radix::Counts<std::uint32_t>> counts_;
};

} // namespace support::partition
