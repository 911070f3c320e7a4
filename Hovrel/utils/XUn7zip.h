#pragma once
// 7z archives unpacked whole into memory (over libarchive), and the handle functions through which the
// controller takes the installer out. Items are the archive's files in entry order; the index of an item
// counts every entry of the archive, folders included, and folders give no item. Names are UTF-16 with a
// terminating zero unit, which the name length counts.
//
// A damaged entry (bad data, an encrypted entry, or more bytes than the opener's memory bound allows, or
// memory that cannot be had) ends the reading: the items before it stay.
//
// These functions stay inside the update library.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TUn7zip {
public:
    static constexpr int kOk = 0;
    static constexpr int kNoItem = 8;
    // All items together may hold at most this many bytes unless the opener sets another bound.
    static constexpr uint64_t kDefaultMemoryBound = uint64_t(1) << 30;

    struct HandleData {
        std::vector<uint16_t> name;  // UTF-16 with a terminating zero unit
        uint32_t nameLength = 0;     // units, the terminating zero included
        uint32_t index = 0;          // position among all entries, folders included
        std::vector<uint8_t> data;
        uint64_t size = 0;
    };

    explicit TUn7zip(uint64_t memoryBound = kDefaultMemoryBound);
    ~TUn7zip();
    TUn7zip(const TUn7zip &) = delete;
    TUn7zip &operator=(const TUn7zip &) = delete;

    // From a file (path in the local 8-bit encoding, or wide): false only when the file cannot be opened;
    // a file that is not a 7z archive gives no items.
    bool Open7zU(const char *path);
    bool Open7zU(const wchar_t *path);
    // From memory: false when the bytes are not a 7z archive.
    bool Open7zU(const void *data, size_t length);
    int Close7zU() { return kOk; }

    size_t GetItemsCount() const { return items_.size(); }
    int Get7zItem(uint32_t index, uint64_t *size) const;
    int Find7zItem(const uint16_t *name, uint32_t nameLength, uint32_t *index, uint64_t *size) const;
    int Find7zItemFileNameSize(uint32_t index, uint32_t &nameLength) const;
    // Copies the item's bytes to dest, which must hold its size (and its name to nameBuffer, which must hold
    // its name length).
    int Un7zItem(uint32_t index, void *dest) const;
    int Un7zItem(uint32_t index, void *dest, uint16_t *nameBuffer) const;
    void InsertItem(std::unique_ptr<HandleData> item);

private:
    enum class Source { File, Memory };
    bool readArchive(struct archive *reader, Source source);
    const HandleData *itemAt(uint32_t index) const;

    uint64_t memoryBound_;
    uint64_t memoryUsed_ = 0;
    std::vector<std::unique_ptr<HandleData>> items_;
};

// Handle functions: 0 for success, 65536 for failure (a null handle, or no such item). The open functions
// answer the handle (the given cell, or a new one) or null.
constexpr int kUn7zipFailed = 0x10000;

void *Open7zipU(const void *data, uint32_t length, void *cell = nullptr,
                uint64_t memoryBound = TUn7zip::kDefaultMemoryBound);
void *Open7zipA(const char *path, void *cell = nullptr, uint64_t memoryBound = TUn7zip::kDefaultMemoryBound);
void *Open7zipW(const wchar_t *path, void *cell = nullptr, uint64_t memoryBound = TUn7zip::kDefaultMemoryBound);
int Get7zipCount(void *handle, unsigned long *count);
int Get7zipItem(void *handle, int index, uint64_t *size);
int Find7zipItemFileNameSize(void *handle, int index, uint32_t &nameLength);
int Un7zipItem(void *handle, int index, void *dest);
int Un7zipItem(void *handle, int index, void *dest, uint16_t *nameBuffer);
int Find7zipItemW(void *handle, const wchar_t *name, unsigned long *index, uint64_t *size);
int Find7zipItemA(void *handle, const char *name, unsigned long *index, uint64_t *size);
int Close7zipU(void *handle);
// New arrays (delete[]) with the text converted to or from the local 8-bit encoding; null for null.
char *GetAnsiFileName(const wchar_t *text);
wchar_t *GetUnicodeFileName(const char *text);
