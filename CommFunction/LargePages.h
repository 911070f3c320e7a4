#pragma once
// Memory for buffers of several megabytes (page images, a page's content text), mapped in 2 MB pages where
// the system lends them on request (transparent huge pages in "madvise" mode). Filling such a buffer then
// takes a few page faults instead of one for every 4 KB, and on a virtual machine those faults are much of
// what drawing a page costs. Where the system does not lend them the buffer is ordinary memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace largepages {

// Buffers smaller than this are left to malloc.
constexpr std::size_t kPageBytes = std::size_t(2) << 20;

// A block of at least `bytes` bytes aligned to kPageBytes, or null when it cannot be mapped. Its content is
// unspecified: while anyone keeps blocks (see Keeping), a block given back is kept (up to a few tens of
// megabytes in all) and handed out again for a request it can hold. Give it back once with
// release(block, bytes); a block that was not lent, or is given back again, is left alone and logged.
void *allocate(std::size_t bytes) noexcept;
void release(void *block, std::size_t bytes) noexcept;
// Unmaps every block kept for reuse.
void dropKept() noexcept;
// The bytes of the blocks kept for reuse.
std::size_t keptBytes() noexcept;

// Blocks given back are kept for reuse only while at least one Keeping lives (an open document holds one):
// when the last goes, what is kept is unmapped, and blocks given back later (a page image that outlives
// its document) are unmapped at once.
class Keeping {
public:
    Keeping() noexcept;
    ~Keeping();
    Keeping(const Keeping &) = delete;
    Keeping &operator=(const Keeping &) = delete;
};

// A block of bytes of unspecified content (never zero-filled: a read writes it once), taken from allocate()
// when it holds kPageBytes or more and from new[] otherwise; null when it cannot be had.
class Block {
public:
    Block() = default;
    explicit Block(std::size_t bytes) noexcept;
    ~Block() { give(); }
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;
    Block(Block &&other) noexcept : bytes(other.bytes), length(other.length)
    {
        other.bytes = nullptr;
        other.length = 0;
    }
    Block &operator=(Block &&other) noexcept
    {
        if (this != &other) {
            give();
            bytes = other.bytes;
            length = other.length;
            other.bytes = nullptr;
            other.length = 0;
        }
        return *this;
    }

    char *data() const { return bytes; }
    std::size_t size() const { return length; }

private:
    void give() noexcept;

    char *bytes = nullptr;
    std::size_t length = 0;
};

// An allocator that takes blocks of kPageBytes or more from allocate() (failing with std::bad_alloc) and
// smaller ones from std::allocator: the size a block is given back with says where it came from.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U> &) noexcept
    {
    }
    T *allocate(std::size_t count)
    {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        if (count * sizeof(T) < kPageBytes)
            return std::allocator<T>().allocate(count);
        if (void *block = largepages::allocate(count * sizeof(T)))
            return static_cast<T *>(block);
        throw std::bad_alloc();
    }
    void deallocate(T *block, std::size_t count) noexcept
    {
        if (count * sizeof(T) < kPageBytes)
            std::allocator<T>().deallocate(block, count);
        else
            largepages::release(block, count * sizeof(T));
    }
    template <typename U>
    bool operator==(const Allocator<U> &) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const Allocator<U> &) const noexcept
    {
        return false;
    }
};

// A text of megabytes (a page's content part) that is read once and parsed where it lies.
using Text = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

}  // namespace largepages
