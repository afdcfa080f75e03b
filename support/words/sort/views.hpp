// Words that lie where they were found, each a view: the word sort's other
// source beside a WordStore, for words that need not be copied to be sorted
// (they outlast the sort where they are). Word `id` is views[id].
//
//     views:  | view 0 | view 1 | ... |      each -> bytes wherever they lie
//
// The same interface as a WordStore (operator[], prefetchWhere, prefetch),
// so one sort template serves both: static polymorphism. Measured with the
// sort: bench/micro/words.cpp, sort.
#pragma once

#include "support/words/id.hpp"

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

namespace support::detail {

struct WordViews {
    std::span<const std::string_view> views;

    std::string_view operator[](WordId id) const
    {
        return views[id];
    }

    void prefetchWhere(WordId id) const
    {
        __builtin_prefetch(&views[id]);
    }

    // The bytes from `at` on, `at` at most the word's length.
    void prefetch(WordId id, std::size_t at = 0) const
    {
        __builtin_prefetch(views[id].data() + at);
    }
};

static_assert(std::is_trivially_copyable_v<WordViews>, "views are copied as freely as a span");

} // namespace support::detail
