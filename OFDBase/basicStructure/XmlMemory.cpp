#include "basicStructure/XmlMemory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <pugixml.hpp>

#include "LargePages.h"

namespace ofd {
namespace {

// Before each block: what it is, so that it goes back where it came from. A block pugixml took before the
// allocator was installed carries no mark, and goes back to free().
struct alignas(16) Header {
    std::uint64_t mark;
    std::size_t bytes;
};
constexpr std::uint64_t kMalloced = 0x6d61727678616c6cULL;
constexpr std::uint64_t kLargePages = 0x6d61727678706167ULL;
constexpr std::uint64_t kCarved = 0x6d61727678636172ULL;  // its `bytes` holds the run it was carved from

// Written through once, a piece between two looks at the stop.
constexpr std::size_t kTouchPiece = std::size_t(1) << 20;
constexpr std::size_t kTouchStep = 4096;
constexpr std::size_t kPreparedSlack = 4096;  // pugixml's own header before the string

struct Prepared {
    void *block = nullptr;
    std::size_t bytes = 0;
    ~Prepared() { drop(); }
    void drop()
    {
        if (block != nullptr)
            largepages::release(block, bytes);
        block = nullptr;
        bytes = 0;
    }
};
thread_local Prepared prepared;

// A run of large pages blocks are carved from: its users are the blocks carved from it, and one while it is a
// thread's run to carve from.
struct alignas(16) Run {
    std::atomic<std::size_t> users{1};
};
constexpr std::size_t kRunBytes = std::size_t(8) << 20;
constexpr std::size_t kLargestCarved = kRunBytes / 4;

struct Carving {
    int scopes = 0;
    Run *run = nullptr;
    std::size_t used = 0;
};
thread_local Carving carving;

void leave(Run *run)
{
    if (run != nullptr && --run->users == 0) {
        run->~Run();
        largepages::release(run, kRunBytes);
    }
}

// A block of `bytes` (its header included) carved from the thread's run, or from a new one; null when no run
// can be had.
Header *carve(std::size_t bytes)
{
    bytes = (bytes + alignof(Header) - 1) / alignof(Header) * alignof(Header);
    if (carving.run == nullptr || carving.used + bytes > kRunBytes) {
        leave(carving.run);
        carving.run = nullptr;
        void *block = largepages::allocate(kRunBytes);
        if (block == nullptr)
            return nullptr;
        carving.run = new (block) Run;
        carving.used = sizeof(Run);
    }
    ++carving.run->users;
    auto *header = reinterpret_cast<Header *>(reinterpret_cast<char *>(carving.run) + carving.used);
    carving.used += bytes;
    *header = {kCarved, reinterpret_cast<std::size_t>(carving.run)};
    return header;
}

void *allocate(std::size_t size)
{
    const std::size_t bytes = size + sizeof(Header);
    Header *header = nullptr;
    if (prepared.block != nullptr && bytes <= prepared.bytes && bytes > prepared.bytes / 2) {
        header = static_cast<Header *>(prepared.block);
        *header = {kLargePages, prepared.bytes};
        prepared = {};
        return header + 1;
    }
    if (carving.scopes > 0 && bytes <= kLargestCarved) {
        if (Header *carved = carve(bytes))
            return carved + 1;
    }
    if (bytes >= largepages::kPageBytes)
        header = static_cast<Header *>(largepages::allocate(bytes));
    if (header != nullptr) {
        *header = {kLargePages, bytes};
    } else {
        header = static_cast<Header *>(std::malloc(bytes));
        if (header == nullptr)
            return nullptr;
        *header = {kMalloced, bytes};
    }
    return header + 1;
}

void deallocate(void *block)
{
    if (block == nullptr)
        return;
    Header *header = static_cast<Header *>(block) - 1;
    if (header->mark == kCarved) {
        header->mark = 0;
        leave(reinterpret_cast<Run *>(header->bytes));
    } else if (header->mark == kLargePages) {
        header->mark = 0;
        largepages::release(header, header->bytes);
    } else if (header->mark == kMalloced) {
        header->mark = 0;
        std::free(header);
    } else {
        std::free(block);
    }
}

}  // namespace

bool prepareXmlBlock(std::size_t bytes, const std::function<bool()> &stop)
{
    prepared.drop();
    const std::size_t total = bytes + sizeof(Header) + kPreparedSlack;
    void *block = largepages::allocate(total);
    if (block == nullptr)
        return true;  // pugixml takes ordinary memory
    auto *bytesOf = static_cast<volatile unsigned char *>(block);
    for (std::size_t at = 0; at < total; at += kTouchStep) {
        if (at > 0 && at % kTouchPiece == 0 && stop && stop()) {
            largepages::release(block, total);
            return false;
        }
        bytesOf[at] = 0;
    }
    prepared.block = block;
    prepared.bytes = total;
    return true;
}

void dropPreparedXmlBlock()
{
    prepared.drop();
}

XmlCarving::XmlCarving()
{
    ++carving.scopes;
}

XmlCarving::~XmlCarving()
{
    if (--carving.scopes > 0)
        return;
    leave(carving.run);
    carving.run = nullptr;
}

bool installXmlMemory()
{
    static const bool installed = [] {
        pugi::set_memory_management_functions(allocate, deallocate);
        return true;
    }();
    return installed;
}

}  // namespace ofd
