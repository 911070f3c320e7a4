#pragma once
// Room for many objects of one kind made together and kept about as long (a document's page objects), taken
// from one block of large pages (LargePages.h) when they need a megabyte or more: making 100,000 of them then
// faults in a few dozen 2 MB pages instead of tens of thousands of 4 KB ones, each of which costs much more
// than the object on a virtual machine. Objects past the expected count, and fewer than fill a large page,
// come from operator new as any others.
//
// Use std::allocate_shared with a SlotAllocator: every object's control block holds the slots, so the block
// lives until the last object made in it is gone. Not thread-safe: make the objects on one thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "LargePages.h"

namespace largepages {

class Slots {
public:
    // Room for `count` objects, mapped when the first is made (by its size).
    explicit Slots(std::size_t count) : expected(count) {}
    ~Slots()
    {
        if (block != nullptr)
            release(block, blockBytes);
    }
    Slots(const Slots &) = delete;
    Slots &operator=(const Slots &) = delete;

    void *take(std::size_t bytes, std::size_t alignment)
    {
        if (block == nullptr && !tried) {
            tried = true;
            const std::size_t slot = (bytes + alignment - 1) / alignment * alignment;
            if (expected <= SIZE_MAX / slot && expected * slot >= kPageBytes) {
                blockBytes = expected * slot;
                block = static_cast<unsigned char *>(allocate(blockBytes));
            }
        }
        if (block != nullptr) {
            const std::size_t at = (used + alignment - 1) / alignment * alignment;
            if (at <= blockBytes && bytes <= blockBytes - at) {
                used = at + bytes;
                return block + at;
            }
        }
        return ::operator new(bytes);
    }
    void give(void *object)
    {
        // A slot of the block is given back with the block.
        if (!holds(object))
            ::operator delete(object);
    }

private:
    bool holds(const void *object) const
    {
        const auto at = reinterpret_cast<std::uintptr_t>(object);
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        return block != nullptr && at >= start && at < start + blockBytes;
    }

    std::size_t expected;
    unsigned char *block = nullptr;
    std::size_t blockBytes = 0;
    std::size_t used = 0;
    bool tried = false;
};

template <typename T>
struct SlotAllocator {
    using value_type = T;
    explicit SlotAllocator(std::shared_ptr<Slots> room) noexcept : room(std::move(room)) {}
    template <typename U>
    SlotAllocator(const SlotAllocator<U> &other) noexcept : room(other.room)
    {
    }
    T *allocate(std::size_t count)
    {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T *>(room->take(count * sizeof(T), alignof(T)));
    }
    void deallocate(T *object, std::size_t) noexcept { room->give(object); }
    template <typename U>
    bool operator==(const SlotAllocator<U> &other) const noexcept
    {
        return room == other.room;
    }
    template <typename U>
    bool operator!=(const SlotAllocator<U> &other) const noexcept
    {
        return room != other.room;
    }

    std::shared_ptr<Slots> room;
};

}  // namespace largepages
