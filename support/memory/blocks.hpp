// Bytes appended in blocks straight from the system, each given back to the
// system as soon as its list is let go: the storage of the word pieces
// (partition.hpp), where the pieces are filled together and let go one by
// one, so that the memory of a piece taken is free for the next one.
//
//     BlockList: | block 4 kB | block 8 kB | ... | block 64 kB | 64 kB | ...
//                 each one mmap()ed, filled from its start, never moved
//
// Freed into the heap, the blocks of lists let go and lists still held
// would lie mixed, and none would go back. A list's first blocks are small,
// each twice the one before, so that a short input (a test, a fuzz run)
// clears a page, not 64 kB; a run of bytes longer than a block gets a block
// of its own.
//
//     BlockRegions: | region 1 MB: block | block | ... | 1 MB | 1.5 MB | 2.25 MB | ... | 256 MB |
//     ...
//                    blocks cut in turn, the regions given back all at once
//
// Where lists are let go together (the pair pieces, pair_join.hpp), their
// blocks are cut from a few regions instead, which saves a system call to
// make each block and one to give it back.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace support::detail {

// One block of `size` bytes, of which the first `used` are taken.
class Block {
  public:
    explicit Block(std::size_t size)
        : bytes_(static_cast<char*>(
              ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))),
          size_(size)
    {
        if (bytes_ == MAP_FAILED) {
            throw std::bad_alloc();
        }
    }

    // The `size` bytes from `bytes`, which something else owns and gives
    // back (a block cut from BlockRegions).
    Block(char* bytes, std::size_t size) : bytes_(bytes), size_(size), owned_(false)
    {
    }

    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    Block(Block&& other) noexcept
        : bytes_(std::exchange(other.bytes_, nullptr)), used_(other.used_), size_(other.size_),
          owned_(other.owned_)
    {
    }
    Block& operator=(Block&&) = delete;

    ~Block()
    {
        if (bytes_ != nullptr && owned_) {
            ::munmap(bytes_, size_);
        }
    }

    [[nodiscard]] char* begin() const
    {
        return bytes_;
    }

    [[nodiscard]] char* end() const
    {
        return bytes_ + used_;
    }

    // `bytes` more bytes at the end, or null when they do not fit.
    char* take(std::size_t bytes)
    {
        if (size_ - used_ < bytes) {
            return nullptr;
        }
        char* const at = bytes_ + used_;
        used_ += bytes;
        return at;
    }

    // Gives back the last `bytes` bytes taken, which the block holds.
    void giveBack(std::size_t bytes)
    {
        used_ -= bytes;
    }

    // The end of the block's room, taken or not.
    [[nodiscard]] char* last() const
    {
        return bytes_ + size_;
    }

    // Gives the whole pages of room past the bytes taken back to the
    // system, where the block is its own mapping: address space that
    // `ulimit -v` counts, in a block that is filled no further. Those pages
    // were never written, so this costs no memory in use, only the system
    // call. A block cut from regions keeps its room: the system may map
    // something else (a thread's stack) into a hole at once, and the
    // region, given back whole, would take that with it.
    void giveBackRoom()
    {
        if (!owned_) {
            return;
        }
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t kept = (used_ + page - 1) / page * page; // the mapping starts a page
        if (kept < size_) {
            ::munmap(bytes_ + kept, size_ - kept);
            size_ = kept;
        }
    }

    // Keeps the bytes taken up to `end`, which lies in the block's room.
    void cutAt(const char* end)
    {
        used_ = static_cast<std::size_t>(end - bytes_);
    }

  private:
    char* bytes_;
    std::size_t used_ = 0;
    std::size_t size_;
    bool owned_ = true;
};

// Blocks that grow from firstBlock to blockSize bytes, each twice the one
// before. (bench/micro/partition.cpp: pieces/*)
class BlockList {
  public:
    static constexpr std::size_t blockSize = std::size_t{1} << 16U;
    static constexpr std::size_t firstBlock = 4096;
    static_assert(std::has_single_bit(blockSize / firstBlock), "blocks double up to blockSize");

    // Room for `bytes` bytes at the end of the last block, or null.
    char* take(std::size_t bytes)
    {
        return blocks_.empty() ? nullptr : blocks_.back().take(bytes);
    }

    // Room for `bytes` bytes together, at the end of the last block or in
    // a new one; what the room holds stays where it is.
    char* room(std::size_t bytes)
    {
        char* const at = take(bytes);
        if (at != nullptr) {
            return at;
        }
        blocks_.emplace_back(nextSize(bytes));
        return blocks_.back().take(bytes);
    }

    // room(), a new block cut from `regions` (BlockRegions, or anything
    // with its block()), which gives it back, not the list.
    template <class Regions>
    char* room(std::size_t bytes, Regions& regions)
    {
        char* const at = take(bytes);
        if (at != nullptr) {
            return at;
        }
        const std::size_t size = nextSize(bytes);
        blocks_.emplace_back(regions.block(size), size);
        return blocks_.back().take(bytes);
    }

    // The bytes taken in all blocks.
    [[nodiscard]] std::size_t bytes() const
    {
        std::size_t taken = 0;
        for (const Block& block : blocks_) {
            taken += static_cast<std::size_t>(block.end() - block.begin());
        }
        return taken;
    }

    // Where the last block lacks room for `bytes` bytes, the last block of
    // `spare` (blocks written before, whose pages are no longer fresh), if
    // it has that room, becomes the list's last, for room() to take from.
    // A spare block goes back to the system, or not, as it would have in
    // the list it came from.
    void takeSpare(std::size_t bytes, std::vector<Block>& spare)
    {
        if (!fits(bytes) && !spare.empty() &&
            static_cast<std::size_t>(spare.back().last() - spare.back().begin()) >= bytes) {
            blocks_.push_back(std::move(spare.back()));
            spare.pop_back();
        }
    }

    // True where the last block has room for `bytes` bytes.
    [[nodiscard]] bool fits(std::size_t bytes) const
    {
        return !blocks_.empty() &&
               static_cast<std::size_t>(blocks_.back().last() - blocks_.back().end()) >= bytes;
    }

    // Keeps the bytes of block `block` up to `end`, in its room.
    void cutBlockAt(std::size_t block, const char* end)
    {
        blocks_[block].cutAt(end);
    }

    // Keeps the bytes up to `end`, in block `block`, and moves the blocks
    // after it to `spare`, emptied.
    void cutAt(std::size_t block, const char* end, std::vector<Block>& spare)
    {
        cutBlockAt(block, end);
        while (blocks_.size() > block + 1) {
            blocks_.back().cutAt(blocks_.back().begin());
            spare.push_back(std::move(blocks_.back()));
            blocks_.pop_back();
        }
    }

    // Gives back the last `bytes` bytes of the last room made, which is
    // still at the end of the last block: room taken for a record that
    // turns out not to be wanted.
    void giveBack(std::size_t bytes)
    {
        blocks_.back().giveBack(bytes);
    }

    // The blocks of `later` after this list's, which goes on in the last
    // of them; `later` is left empty. Each block goes back to the system,
    // or not, as it would have in `later`.
    void append(BlockList&& later)
    {
        if (!blocks_.empty() && !later.blocks_.empty()) {
            blocks_.back().giveBackRoom(); // no longer the last: never filled further
        }
        for (Block& block : later.blocks_) {
            blocks_.push_back(std::move(block));
        }
        later.blocks_.clear();
    }

    // The blocks, in the order they were filled.
    [[nodiscard]] const std::vector<Block>& blocks() const
    {
        return blocks_;
    }

  private:
    // The size of the next block, for a run of at least `bytes`.
    [[nodiscard]] std::size_t nextSize(std::size_t bytes) const
    {
        const std::size_t size =
            std::min(blockSize, firstBlock << std::min<std::size_t>(blocks_.size(), 8));
        return std::max(size, bytes);
    }

    std::vector<Block> blocks_;
};

// Blocks cut one after another from a few large regions of address space,
// all given back at once: for lists that are filled together and let go
// together (the pair pieces, pair_join.hpp), where a block of its own for
// each would cost a system call to make and another to give back, for
// thousands of blocks. A region is only address space until its pages are
// written, so the unwritten end of a block or of the last region costs no
// memory, but it is address space, which `ulimit -v` counts: a program
// holds up to sixteen of these at once (recent-users' reading threads'
// pieces and the bands filled from them, positioned.hpp), each with a last
// region mostly unwritten. So a new region is half the size of all before
// it, from firstRegion up to largestRegion: the regions reserved stay
// within 1.5 times the blocks cut (plus a first region), where doubling
// reserved up to twice. A block longer than the room left starts a new
// region. (bench/micro/pair_join.cpp: join/*)
class BlockRegions {
  public:
    static constexpr std::size_t firstRegion = std::size_t{1} << 20U;
    static constexpr std::size_t largestRegion = std::size_t{1} << 28U;
    // byHalf: a new region half the size of all before it. doubling: as
    // large as all before it and a first region (1, 2, 4 MB, ...), for the
    // pair pieces, whose pages are made ready ahead from the first region
    // of RegionsAhead::startRegion on (memory/pages_ahead.hpp): regions growing
    // by half reach it later, which made animal-eaters slower by up to a
    // tenth (bench/run's word shapes at 10^6 and 10^7), and a program
    // holds one such set of regions at a time.
    enum class Growth { byHalf, doubling };

    // The size of the region after regions of `reserved` bytes in all.
    static constexpr std::size_t nextRegion(std::size_t reserved, Growth growth = Growth::byHalf)
    {
        const std::size_t wanted = growth == Growth::byHalf ? reserved / 2 : reserved + firstRegion;
        return std::clamp(wanted, firstRegion, largestRegion);
    }

    explicit BlockRegions(Growth growth) : growth_(growth)
    {
    }

    BlockRegions() = default;
    BlockRegions(const BlockRegions&) = delete;
    BlockRegions& operator=(const BlockRegions&) = delete;
    BlockRegions(BlockRegions&& other) noexcept
        : regions_(std::move(other.regions_)), next_(std::exchange(other.next_, nullptr)),
          end_(std::exchange(other.end_, nullptr)), reserved_(std::exchange(other.reserved_, 0)),
          growth_(other.growth_)
    {
    }
    BlockRegions& operator=(BlockRegions&& other) noexcept
    {
        std::swap(regions_, other.regions_);
        std::swap(next_, other.next_);
        std::swap(end_, other.end_);
        std::swap(reserved_, other.reserved_);
        std::swap(growth_, other.growth_);
        return *this;
    }
    ~BlockRegions() = default;

    // A block of `bytes` bytes, never moved until the regions are let go.
    char* block(std::size_t bytes)
    {
        if (static_cast<std::size_t>(end_ - next_) < bytes) {
            const std::size_t size = std::max(nextRegion(reserved_, growth_), bytes);
            regions_.emplace_back(size);
            reserved_ += size;
            next_ = regions_.back().begin();
            end_ = next_ + size;
        }
        char* const at = next_;
        next_ += bytes;
        return at;
    }

    // The regions of `other` given back with these, the blocks cut from
    // them still in use; blocks are still cut from these.
    void adopt(BlockRegions&& other)
    {
        if (!other.regions_.empty()) {
            other.regions_.back().cutAt(other.next_);
            other.regions_.back().giveBackRoom(); // no block is cut from it again
        }
        for (Block& region : other.regions_) {
            regions_.push_back(std::move(region));
        }
        other = BlockRegions();
    }

    // The end of the region the last block was cut from (null before
    // the first): a block that starts a region is the first with a new end.
    [[nodiscard]] char* regionEnd() const
    {
        return end_;
    }

  private:
    std::vector<Block> regions_; // each given back whole; `used` is not kept
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t reserved_ = 0; // the bytes of all regions
    Growth growth_ = Growth::byHalf;
};

static_assert(BlockRegions::nextRegion(0) == BlockRegions::firstRegion &&
                  BlockRegions::nextRegion(3 * BlockRegions::firstRegion) ==
                      3 * BlockRegions::firstRegion / 2,
              "regions grow by half of all before them, from the first");
static_assert(BlockRegions::nextRegion(3 * BlockRegions::firstRegion,
                                       BlockRegions::Growth::doubling) ==
                  4 * BlockRegions::firstRegion,
              "or double");

} // namespace support::detail
