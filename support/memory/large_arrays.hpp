// Storage for the large arrays of the programs that keep millions of
// items: words, their numbers, integers read, the tables that number words.
//
// Huge pages (MADV_HUGEPAGE) are not asked for (askForHugePages): the
// arrays that could have them (a LargeVector of 2 to 32 MB, a ZeroedArray
// marked PageSize::huge, such as the word table's slots, table.hpp) lie in
// the system's usual pages. A fresh huge page is 2 MB that the system has
// kept free in one piece, and on a virtual machine whose host takes back
// free memory (virtio-balloon's free page reporting) those are the pieces
// handed back, so that their first touch costs the host's faults too,
// while 4 kB pages mostly come from memory still in use. So the advice
// pays only where the machine's free memory has not gone back to the host
// (runs one right after another), by 1.1 to 1.4 times; right after another
// program has let go of much memory, or after a few seconds idle, it costs
// up to 4 to 6 times the whole run. Measured on bench's shapes, one binary
// with the advice and the same one without it (or with huge pages turned
// off for it, PR_SET_THP_DISABLE), in ms: the median of 3 to 5 runs in
// turns right after the Python peer, and after 5 s idle; back to back,
// hyperfine's median of 30 or more (8 at 10^7):
//
//                                  after Python    idle 5 s    back to back
//                                  with / without  with / w/o  with / without
//     coin-majority typical 10^6      50 / 10        60 / 10     7.4 / 9.3
//     power-pairs typical 10^6       140 / 40       100 / 40      41 / 58
//     recent-users long-words 10^6   320 / 70       320 / 80      54 / 71
//     power-pairs typical 10^7       330 / 300      440 / 340    248 / 277
//     recent-users typical 10^7      420 / 440      470 / 480    411 / 568
//     store-difference, subject-tally, shared-languages, animal-eaters,
//     recent-users typical 10^6:     within 10 ms either way
//
// Without the advice, every page's first touch is a fault of its own;
// faulting them in at once (MADV_POPULATE_WRITE) gained 1 to 3 ms of
// those figures, within their noise, and is not done. The trade-off, then:
// runs back to back, as a benchmark makes them, are slower by up to 1.4
// times, for one-off runs that are never 4 times slower. The switch stays,
// for a machine whose free memory stays with it: measure all three
// conditions there before turning it on.
//
// Memory from the system is cleared as each page is first touched, so
// fresh memory is time: a table that its first use fills over its whole
// length is faulted in at once (FirstTouch::atOnce), in one call, rather
// than page by page, each read first as the shared zero page and then
// written, which costs a second fault (recent-users, distinct words at
// 10^7, system time).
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

// Whether arrays that huge pages would serve ask for them (see above).
inline constexpr bool askForHugePages = false;

template <class T>
struct LargeArrays {
    using value_type = T;

    static constexpr std::size_t hugePage = std::size_t{1} << 21;
    // The largest array in huge pages where they are asked for: a few of
    // them pay, many cost more than they save.
    static constexpr std::size_t hugeArrayAtMost = std::size_t{1} << 25U;

    LargeArrays() = default;
    template <class U>
    explicit LargeArrays(const LargeArrays<U>& /*other*/)
    {
    }

    T* allocate(std::size_t count)
    {
        // No object may be larger than PTRDIFF_MAX bytes, rounding up
        // included.
        constexpr auto most = static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());
        if (count > most / sizeof(T) - hugePage) {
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
        if (askForHugePages && rounded <= hugeArrayAtMost) {
            // Only advice: where huge pages are off, the memory works as it is.
            ::madvise(memory, rounded, MADV_HUGEPAGE);
        }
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

// A vector whose storage, once large, is aligned to huge pages, and lies in
// them where askForHugePages is on.
template <class T>
using LargeVector = std::vector<T, LargeArrays<T>>;

// How a large ZeroedArray's pages are first touched: as they are first
// used (a table whose entries may land in a few of them), or all at once
// (one that its first use fills over its whole length).
enum class FirstTouch { asUsed, atOnce };

// Which pages a large ZeroedArray lies in: the system's usual 4 kB ones, or
// huge ones asked for (MADV_HUGEPAGE) where askForHugePages is on, for a
// table small enough that its huge pages are few (see above).
enum class PageSize { usual, huge };

// A fixed number of `T`s, a type whose all-zero bytes are a valid value,
// that start as zero bytes. Large, the memory comes straight from the
// system, which gives it page by page as each is first written, already
// cleared: a hash table made large at once costs the pages its entries
// land in, not its whole size, and no pass that writes zeros over it.
// With FirstTouch::atOnce every page is faulted in when the array is made.
template <class T>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    ZeroedArray() = default;

    explicit ZeroedArray(std::size_t size, FirstTouch touch = FirstTouch::asUsed,
                         PageSize pages = PageSize::usual)
        : size_(size)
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
        if (askForHugePages && pages == PageSize::huge) {
            // Only advice: where huge pages are off, the memory works as it is.
            ::madvise(memory, bytes(), MADV_HUGEPAGE);
        }
        if (touch == FirstTouch::atOnce) {
            // Only advice: where the system does not know it, the pages come
            // as they are touched.
            ::madvise(memory, bytes(), MADV_POPULATE_WRITE);
        }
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
