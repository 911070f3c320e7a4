/*
 * Grows and shrinks one malloc block whose pointer and length change together, so a null pointer
 * goes with length 0. Appending reallocates to the exact new size, and removing from the front
 * copies the remainder into a new block.
 */
#include "utils/Buffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>

RefBuffer::~RefBuffer()
{
    DestoryData();
}

int RefBuffer::AppendData(const void *data, int64_t count)
{
    // The limit is tested by subtraction because length_ + count itself could overflow.
    if (data == nullptr || count <= 0 || count > std::numeric_limits<int64_t>::max() - length_)
        return 0;
    const int64_t newLength = length_ + count;
    if (static_cast<uint64_t>(newLength) > std::numeric_limits<size_t>::max())
        return 0;
    auto *grown = static_cast<unsigned char *>(std::realloc(data_, static_cast<size_t>(newLength)));
    // A failed realloc leaves the old block allocated, so data_ is replaced only after this test.
    if (grown == nullptr)
        return 0;
    std::memcpy(grown + length_, data, static_cast<size_t>(count));
    data_ = grown;
    length_ = newLength;
    return 1;
}

int RefBuffer::DeleteLeft(int64_t count)
{
    if (count <= 0 || length_ == 0 || count > length_)
        return 0;
    // Removing everything avoids malloc(0), which may return null and would look like a failure.
    if (count == length_) {
        DestoryData();
        return 1;
    }
    const int64_t rest = length_ - count;
    auto *block = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(rest)));
    if (block == nullptr)
        return 0;
    std::memcpy(block, data_ + count, static_cast<size_t>(rest));
    std::free(data_);
    data_ = block;
    length_ = rest;
    return 1;
}

unsigned char *RefBuffer::DetachDataBuffer()
{
    unsigned char *block = data_;
    data_ = nullptr;
    length_ = 0;
    return block;
}

void RefBuffer::DestoryData()
{
    std::free(data_);
    data_ = nullptr;
    length_ = 0;
}
