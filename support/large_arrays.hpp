// Storage for the large arrays of the programs that keep millions of
// items: words, their numbers, integers read.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace support {

// An allocator for large arrays: an array of 2 MB or more gets
// memory aligned to 2 MB and asks the kernel for huge pages, so that a random
// probe into a table of many megabytes costs a cache miss but no page-table
// walk, and filling it costs one page fault per 2 MB instead of per 4 kB.
template <class T>
struct LargeArrays {
    using value_type = T;

    static constexpr std::size_t hugePage = std::size_t{1} << 21;

    LargeArrays() = default;
    template <class U>
    explicit LargeArrays(const LargeArrays<U>& /*other*/)
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T) - hugePage) {
            throw std::bad_alloc();
        }
        const std::size_t bytes = count * sizeof(T);
        if (bytes < hugePage) {
            return std::allocator<T>{}.allocate(count);
        }
        const std::size_t rounded = (bytes + hugePage - 1) & ~(hugePage - 1);
        void* const memory = std::aligned_alloc(hugePage, rounded);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        // Only advice: where huge pages are off, the memory works as it is.
        ::madvise(memory, rounded, MADV_HUGEPAGE);
        return static_cast<T*>(memory);
    }

    void deallocate(T* memory, std::size_t count)
    {
        if (count * sizeof(T) < hugePage) {
            std::allocator<T>{}.deallocate(memory, count);
        } else {
            std::free(memory);
        }
    }

    friend bool operator==(const LargeArrays& /*a*/, const LargeArrays& /*b*/) = default;
};

// A vector whose storage, once large, lies in huge pages.
template <class T>
using LargeVector = std::vector<T, LargeArrays<T>>;

} // namespace support
