#pragma once
// A growable block of bytes from malloc. It owns the block until DetachDataBuffer hands it to the caller
// (who frees it with free). No terminating zero is added.

#include <cstdint>

class RefBuffer {
public:
    RefBuffer() = default;
    ~RefBuffer();
    RefBuffer(const RefBuffer &) = delete;
    RefBuffer &operator=(const RefBuffer &) = delete;

    // Appends count bytes: 1, or 0 (and nothing changes) for null bytes, a count of 0 or no memory.
    int AppendData(const void *data, int64_t count);
    // Removes count bytes from the front: 1, or 0 for a count that is not positive or exceeds the length.
    int DeleteLeft(int64_t count);

    unsigned char *GetDataBuffer() const { return data_; }
    int64_t GetTotalBufferLen() const { return length_; }
    // Forgets the block without freeing it and becomes empty.
    unsigned char *DetachDataBuffer();
    // Frees the block and becomes empty.
    void DestoryData();

private:
    unsigned char *data_ = nullptr;
    int64_t length_ = 0;
};
