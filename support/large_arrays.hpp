// Storage for the large arrays of the programs that keep millions of
// items: words, their numbers, integers read, the tables that number words.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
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

// A fixed number of `T`s, a type whose all-zero bytes are a valid value,
// that start as zero bytes. Large, the memory comes straight from the
// system, which gives it page by page as each is first written, already
// cleared: a hash table made large at once costs the pages its entries
// land in, not its whole size, and no pass that writes zeros over it.
template <class T>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    ZeroedArray() = default;

    explicit ZeroedArray(std::size_t size) : size_(size)
    {
        if (size == 0) {
            return;
        }
        if (size > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
            throw std::bad_alloc();
        }
        // A small array is cleared by calloc, which costs no system call.
        if (bytes() < LargeArrays<T>::hugePage) {
            items_ = static_cast<T*>(std::calloc(size, sizeof(T)));
            if (items_ == nullptr) {
                throw std::bad_alloc();
            }
            return;
        }
        void* const memory =
            ::mmap(nullptr, bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            throw std::bad_alloc();
        }
        // Only advice, as in LargeArrays.
        ::madvise(memory, bytes(), MADV_HUGEPAGE);
        items_ = static_cast<T*>(memory);
    }

    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;

    ZeroedArray(ZeroedArray&& other) noexcept
        : items_(std::exchange(other.items_, nullptr)), size_(std::exchange(other.size_, 0))
    {
    }

    ZeroedArray& operator=(ZeroedArray&& other) noexcept
    {
        if (this != &other) {
            release();
            items_ = std::exchange(other.items_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }

    ~ZeroedArray()
    {
        release();
    }

    [[nodiscard]] std::size_t size() const
    {
        return size_;
    }

    [[nodiscard]] bool empty() const
    {
        return size_ == 0;
    }

    T& operator[](std::size_t at)
    {
        return items_[at];
    }

    const T& operator[](std::size_t at) const
    {
        return items_[at];
    }

    T* data()
    {
        return items_;
    }

    [[nodiscard]] const T* begin() const
    {
        return items_;
    }

    [[nodiscard]] const T* end() const
    {
        return items_ + size_;
    }

  private:
    [[nodiscard]] std::size_t bytes() const
    {
        return size_ * sizeof(T);
    }

    void release()
    {
        if (items_ == nullptr) {
            return;
        }
        if (bytes() < LargeArrays<T>::hugePage) {
            std::free(items_);
        } else {
            ::munmap(items_, bytes());
        }
    }

    T* items_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace support
