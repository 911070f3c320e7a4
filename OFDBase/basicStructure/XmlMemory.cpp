#include "basicStructure/XmlMemory.h"

#include <cstdint>
#include <cstdlib>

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
    if (header->mark == kLargePages) {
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

bool installXmlMemory()
{
    static const bool installed = [] {
        pugi::set_memory_management_functions(allocate, deallocate);
        return true;
    }();
    return installed;
}

}  // namespace ofd
