// The sort for integers: a least-significant-digit radix sort, for the
// programs that sort up to millions of numbers they have read.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace support {

// Sorts `values` into ascending order, the order std::sort gives.
//
// The values are placed by their bits instead of compared: a 32-bit value is
// three digits of 11 bits, and each pass counts the values per digit and moves
// every value straight to its place, low digit first. On a million random
// values that is three sequential passes in place of about twenty million
// comparisons whose branches the processor cannot predict, several times
// faster than std::sort. A digit that every value shares (the high digits of
// small numbers) needs no pass, and values that differ in one digit only
// (any 2048 consecutive multiples of 1, 2^11 or 2^22) are simply counted.
inline void sortIntegers(std::vector<int>& values)
{
    // For a short list the counting costs more than the comparisons it saves.
    constexpr std::size_t fewValues = 256;
    if (values.size() < fewValues) {
        std::sort(values.begin(), values.end());
        return;
    }

    constexpr unsigned digitBits = 11;
    constexpr std::size_t digitCount = 3; // 11 + 11 + 10 bits
    constexpr std::size_t bucketCount = std::size_t{1} << digitBits;
    constexpr std::uint32_t digitMask = bucketCount - 1;
    // The sign bit flipped, so that the unsigned order of the keys is the
    // signed order of the values: INT_MIN becomes 0 and INT_MAX 2^32 - 1.
    const auto key = [](int value) { return std::bit_cast<std::uint32_t>(value) ^ 0x8000'0000U; };
    const auto digit = [&key](int value, unsigned shift) {
        return static_cast<std::size_t>((key(value) >> shift) & digitMask);
    };

    // The bits in which some value differs from the first; a digit with none
    // of them is the same in every value. (Counting such a digit would also
    // be slow: every value would raise the same counter, one after another.)
    std::uint32_t varying = 0;
    for (const int value : values) {
        varying |= key(value) ^ key(values.front());
    }

    if (varying == 0) {
        return; // all equal
    }
    // When a single digit varies, each value is that digit on a fixed
    // background, so counting the digits is enough: the values are written
    // back in order from the counts, with no second array and no moves.
    for (unsigned shift = 0; shift < digitCount * digitBits; shift += digitBits) {
        const std::uint32_t thisDigit = digitMask << shift;
        if ((varying & ~thisDigit) == 0) {
            std::array<std::size_t, bucketCount> count{};
            for (const int value : values) {
                ++count[digit(value, shift)];
            }
            const std::uint32_t background = key(values.front()) & ~thisDigit;
            auto next = values.begin();
            for (std::size_t bucket = 0; bucket < bucketCount; ++bucket) {
                const std::uint32_t bucketKey =
                    background | (static_cast<std::uint32_t>(bucket) << shift);
                const int value = std::bit_cast<int>(bucketKey ^ 0x8000'0000U);
                next = std::fill_n(next, count[bucket], value);
            }
            return;
        }
    }

    std::vector<int> buffer;
    std::vector<int>* from = &values;
    std::vector<int>* to = &buffer;
    for (unsigned shift = 0; shift < digitCount * digitBits; shift += digitBits) {
        if (((varying >> shift) & digitMask) == 0) {
            continue;
        }
        buffer.resize(values.size());
        // Each bucket's count becomes the place of its first value. The
        // values are taken in their present order, so the pass is stable
        // and keeps the order of the lower digits within a bucket.
        std::array<std::size_t, bucketCount> place{};
        for (const int value : *from) {
            ++place[digit(value, shift)];
        }
        std::size_t next = 0;
        for (std::size_t& slot : place) {
            const std::size_t inBucket = slot;
            slot = next;
            next += inBucket;
        }
        for (const int value : *from) {
            (*to)[place[digit(value, shift)]++] = value;
        }
        std::swap(from, to);
    }
    if (from != &values) {
        values.swap(buffer);
    }
}

} // namespace support
