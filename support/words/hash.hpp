// A keyed hash of words: folded-multiply hashing (the 128-bit product of two
// 64-bit halves, its halves xored together), with secrets drawn for every
// run.
//
//     word:     | 16 bytes | 16 bytes | ... | the last 16, overlapping |
//     per step: state = fold((x0 ^ secret1) * (x1 ^ state))
//     end:      fold((secret1 ^ length) * fold((a ^ secret2) * (b ^ state)))
//
// What it resists: a file prepared in advance, by someone who knows this
// code but not the run's secrets, cannot make many words share a hash value
// except by chance, as it can for a fixed, published hash such as std::hash.
// What it does not: it is not a cryptographic function; someone who can see
// a run's timings or outputs and adapt the input to them is not kept out.
#pragma once

#include "support/words/detail/bytes.hpp"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <random>
#include <string_view>

#include <sys/random.h>
#include <sys/types.h>

namespace support {

namespace detail {

// The 128-bit product of a and b, folded to 64 bits: every bit of each
// factor reaches every bit of the result in one multiplication.
inline std::uint64_t foldedProduct(std::uint64_t a, std::uint64_t b)
{
    __extension__ using Wide = unsigned __int128;
    const Wide product = Wide{a} * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64U);
}

} // namespace detail

class WordHash {
  public:
    // Secrets from the system's random source (the clock where it has none).
    WordHash() : WordHash(freshSeed())
    {
    }

    // Secrets drawn from `seed`, so that a test can repeat a run.
    explicit WordHash(std::uint64_t seed)
    {
        for (std::uint64_t& secret : secrets_) {
            // splitmix64: each secret a thorough scramble of the seed.
            seed += 0x9E3779B97F4A7C15U;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
            z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
            secret = (z ^ (z >> 31U)) | 1U; // an even secret would lose a low bit in each product
        }
    }

    // One multiplication per 16 bytes of the word, two for a word of up to
    // 16 bytes; the length enters the last one, so that words whose loads
    // overlap alike ("aaaa" and "aaaaa") still differ.
    std::uint64_t operator()(std::string_view word) const
    {
        const char* bytes = word.data();
        std::size_t left = word.size();
        std::uint64_t state = secrets_[0];
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        if (left <= 16) {
            if (left >= 8) {
                a = detail::load64(bytes);
                b = detail::load64(bytes + left - 8);
            } else if (left >= 4) {
                a = detail::load32(bytes);
                b = detail::load32(bytes + left - 4);
            } else if (left > 0) {
                a = (std::uint64_t{static_cast<unsigned char>(bytes[0])} << 16U) |
                    (std::uint64_t{static_cast<unsigned char>(bytes[left / 2])} << 8U) |
                    std::uint64_t{static_cast<unsigned char>(bytes[left - 1])};
            }
        } else {
            while (left > 16) {
                state = detail::foldedProduct(detail::load64(bytes) ^ secrets_[1],
                                              detail::load64(bytes + 8) ^ state);
                bytes += 16;
                left -= 16;
            }
            a = detail::load64(bytes + left - 16);
            b = detail::load64(bytes + left - 8);
        }
        return detail::foldedProduct(secrets_[1] ^ word.size(),
                                     detail::foldedProduct(a ^ secrets_[2], b ^ state));
    }

    // A hash of a word of `size` bytes, at most 16, from its halves
    // (detail::shortHalves), for a container that loads them for a key of
    // its own and so loads the word once. Its loads are placed without a
    // branch on the length; it is as strong as operator(), but not the
    // same value, so a container hashes each of its words one way only.
    [[nodiscard]] std::uint64_t ofShort(std::size_t size, const detail::Halves& halves) const
    {
        return detail::foldedProduct(
            secrets_[1] ^ size,
            detail::foldedProduct(halves.a ^ secrets_[2], halves.b ^ secrets_[0]));
    }

  private:
    // The system's random source in one call (getrandom). std::random_device
    // is the portable fallback, but making one costs tens of microseconds
    // here, more than a whole run on a small input (a fuzz target makes a
    // table for every run).
    static std::uint64_t freshSeed()
    {
        std::uint64_t seed = 0;
        constexpr auto wanted = static_cast<ssize_t>(sizeof seed);
        if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) == wanted) {
            return seed;
        }
        try {
            std::random_device source;
            return (std::uint64_t{source()} << 32U) ^ std::uint64_t{source()};
        } catch (const std::exception&) {
            // The clock still differs from run to run, which is all a seed
            // needs against a file prepared in advance.
            return static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count());
        }
    }

    std::array<std::uint64_t, 3> secrets_{};
};

// What `hash` gives `word`, of at most 16 bytes, whose halves a container
// has loaded (detail::shortHalves): from the halves where the hash takes
// them (WordHash::ofShort), else from the word itself, as a test's hash
// does. Either way each of the container's words is hashed one way.
template <class Hash>
std::uint64_t hashOfShort(const Hash& hash, std::string_view word, const detail::Halves& halves)
{
    if constexpr (requires { hash.ofShort(word.size(), halves); }) {
        return hash.ofShort(word.size(), halves);
    } else {
        return hash(word);
    }
}

} // namespace support
