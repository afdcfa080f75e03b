// The sort for integers: an LSD radix sort (least significant digit first,
// radix.hpp), for the programs that sort up to millions of numbers read.
//
//     value - smallest:  | digit 2 | digit 1 | digit 0 |   11 bits each
//     span < 2^11:       a counting sort, the counts written back in place
//     otherwise:         one stable pass per digit the span has, low first
//
// Against std::sort: bench/micro, integer-sort.
#pragma once

#include "support/radix.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace support {

// Sorts `values` into ascending order, the order std::sort gives.
//
// The values are placed by their bits instead of compared: on a million
// values, at most three sequential passes in place of about twenty million
// comparisons whose branches the processor cannot predict. Values within
// 2^22 of each other take two passes, values within 2048 of each other are
// counted and written back with no second array, and values all equal are
// left as they are.
template <class Allocator>
void sortIntegers(std::vector<int, Allocator>& values)
{
    // For a short list the counting costs more than the comparisons it saves.
    constexpr std::size_t fewValues = 256;
    if (values.size() < fewValues) {
        std::sort(values.begin(), values.end());
        return;
    }

    using Counts = radix::Counts<std::size_t>;

    // A plain loop rather than std::minmax_element: with no positions to
    // keep, the compiler takes many values per instruction.
    int smallest = values.front();
    int largest = values.front();
    for (const int value : values) {
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
    }
    // The distance from the smallest value, in 32-bit unsigned arithmetic,
    // which is exact for every value from INT_MIN to INT_MAX.
    const auto base = std::bit_cast<std::uint32_t>(smallest);
    const auto key = [base](int value) { return std::bit_cast<std::uint32_t>(value) - base; };
    const std::uint32_t span = key(largest);
    if (span == 0) {
        return;
    }

    if (span < radix::bucketCount) {
        Counts count{};
        for (const int value : values) {
            ++count[key(value)];
        }
        auto next = values.begin();
        for (std::uint32_t distance = 0; distance <= span; ++distance) {
            next = std::fill_n(next, count[distance], std::bit_cast<int>(base + distance));
        }
        return;
    }

    // Every digit counted, with a loop the compiler unrolls; a digit above
    // the span's highest bit is 0 in every key, and costs no pass.
    std::array<Counts, radix::digitsFor(32)> counts{};
    const auto digits = std::span(counts);
    for (const int value : values) {
        radix::countDigits(digits, key(value));
    }
    std::vector<int, Allocator> buffer(values.size(), values.get_allocator());
    const int* const sorted = radix::sortByDigits(
        digits, values.size(), values.data(), buffer.data(),
        [key](const int* side, std::size_t i) { return key(side[i]); },
        [](const int* from, std::size_t i, int* to, std::size_t at) { to[at] = from[i]; });
    if (sorted != values.data()) {
        values.swap(buffer);
    }
}

} // namespace support
