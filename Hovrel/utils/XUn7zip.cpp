/*
 * Reads a 7z archive through libarchive in one pass, copying each file entry into an item in
 * memory, and serves later queries from those copies. The handle functions wrap this for callers
 * that hold only an opaque pointer: an open function fills a cell with a fresh reader, the query
 * functions look through the cell, and the close function frees both. Member results are turned
 * into the handle functions' own success and failure codes on the way out.
 */
#include "utils/XUn7zip.h"

#include <QFile>
#include <QString>
#include <archive.h>
#include <archive_entry.h>
#include <cstring>
#include <new>

namespace {

struct ArchiveFree {
    void operator()(archive *reader) const { archive_read_free(reader); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

// Only the 7z format is enabled, so other archive kinds are not recognised even though libarchive
// could read them.
ArchivePtr newReader()
{
    ArchivePtr reader(archive_read_new());
    if (reader)
        archive_read_support_format_7zip(reader.get());
    return reader;
}

// Prefers the wide name and falls back to UTF-8; if neither can be had, the name is just the zero
// unit, with a length of 1.
std::vector<uint16_t> utf16Name(archive_entry *entry)
{
    QString name;
    if (const wchar_t *wide = archive_entry_pathname_w(entry))
        name = QString::fromWCharArray(wide);
    else if (const char *utf8 = archive_entry_pathname_utf8(entry))
        name = QString::fromUtf8(utf8);
    std::vector<uint16_t> units(name.utf16(), name.utf16() + name.size());
    units.push_back(0);
    return units;
}

// The handle points to this cell rather than to the reader, so the reader can be replaced by
// another open while the caller's handle keeps its value.
struct Cell {
    TUn7zip *reader = nullptr;
};

TUn7zip *readerOf(void *handle)
{
    return handle == nullptr ? nullptr : static_cast<Cell *>(handle)->reader;
}

int handleResult(int memberResult)
{
    return memberResult == TUn7zip::kOk ? 0 : kUn7zipFailed;
}

// Any earlier reader in a given cell is deleted before the new open is tried, so a failed reopen
// loses the old items too. On failure a cell made here is deleted, but a given one stays allocated
// with a null reader: it still belongs to the caller, who can reuse it or close it.
template <typename OpenFn>
void *openInto(void *given, uint64_t memoryBound, OpenFn open)
{
    Cell *cell = given != nullptr ? static_cast<Cell *>(given) : new (std::nothrow) Cell;
    if (cell == nullptr)
        return nullptr;
    delete cell->reader;
    cell->reader = new (std::nothrow) TUn7zip(memoryBound);
    if (cell->reader != nullptr && open(*cell->reader))
        return cell;
    delete cell->reader;
    cell->reader = nullptr;
    if (given == nullptr)
        delete cell;
    return nullptr;
}

}  // namespace

TUn7zip::TUn7zip(uint64_t memoryBound) : memoryBound_(memoryBound) {}

TUn7zip::~TUn7zip() = default;

bool TUn7zip::Open7zU(const char *path)
{
    if (path == nullptr)
        return false;
    // This trial open separates a file that cannot be read, which is false, from one that
    // libarchive does not accept, which is true with no items.
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    ArchivePtr reader = newReader();
    if (!reader)
        return false;
    // libarchive recognises the format while opening: a readable file that is no 7z archive has no items.
    if (archive_read_open_filename(reader.get(), path, 64 * 1024) != ARCHIVE_OK)
        return true;
    return readArchive(reader.get(), Source::File);
}

bool TUn7zip::Open7zU(const wchar_t *path)
{
    if (path == nullptr)
        return false;
    return Open7zU(QFile::encodeName(QString::fromWCharArray(path)).constData());
}

// The bytes need to stay valid only during this call, because the items hold their own copies by
// the time it returns.
bool TUn7zip::Open7zU(const void *data, size_t length)
{
    if (data == nullptr || length == 0)
        return false;
    ArchivePtr reader = newReader();
    if (!reader || archive_read_open_memory(reader.get(), data, length) != ARCHIVE_OK)
        return false;
    return readArchive(reader.get(), Source::Memory);
}

// Returning true does not mean the whole archive was read: the damage and memory exits also return
// true and keep the items stored so far. An item is inserted only once it is complete, so the
// entry being read at such an exit is dropped with its unique_ptr.
bool TUn7zip::readArchive(archive *reader, Source source)
{
    for (uint32_t index = 0;; ++index) {
        archive_entry *entry = nullptr;
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF)
            return true;
        // Warnings still deliver a usable entry and go on; only results worse than a warning stop
        // the loop.
        if (status < ARCHIVE_WARN) {
            // Nothing readable at all: the bytes are not a 7z archive (a file still opened). Later: damage.
            return index > 0 || source == Source::File;
        }
        // The loop still advances the index here, so a folder followed by two files gives items
        // with indexes 1 and 2.
        if (archive_entry_filetype(entry) == AE_IFDIR)
            continue;

        auto item = std::make_unique<HandleData>();
        item->index = index;
        item->name = utf16Name(entry);
        item->nameLength = static_cast<uint32_t>(item->name.size());
        // Cannot wrap below zero, since each item is checked against the remainder before its size
        // is added to the used total.
        const uint64_t left = memoryBound_ - memoryUsed_;
        // A declared size over the remaining bound stops the reading before any memory is reserved
        // for it.
        if (archive_entry_size_is_set(entry) && static_cast<uint64_t>(archive_entry_size(entry)) > left)
            return true;
        try {
            if (archive_entry_size_is_set(entry))
                item->data.reserve(static_cast<size_t>(archive_entry_size(entry)));
            char block[64 * 1024];
            for (;;) {
                const la_ssize_t got = archive_read_data(reader, block, sizeof block);
                if (got < 0)
                    return true;
                if (got == 0)
                    break;
                // The declared size may be absent or wrong, so the bound is checked for each block
                // too. With 100 bytes left and 70 already held, a block of 40 exceeds the
                // remaining 30 and ends the reading.
                if (static_cast<uint64_t>(got) > left - item->data.size())
                    return true;
                item->data.insert(item->data.end(), block, block + got);
            }
        } catch (const std::bad_alloc &) {
            return true;
        }
        // Data shorter or longer than declared counts as damage, so a truncated item is never
        // offered.
        if (archive_entry_size_is_set(entry) &&
            item->data.size() != static_cast<uint64_t>(archive_entry_size(entry)))
            return true;
        item->size = item->data.size();
        memoryUsed_ += item->size;
        InsertItem(std::move(item));
    }
}

// Searches by stored index because folders leave gaps, so an index is not a position in the
// vector.
const TUn7zip::HandleData *TUn7zip::itemAt(uint32_t index) const
{
    for (const auto &item : items_) {
        if (item->index == index)
            return item.get();
    }
    return nullptr;
}

int TUn7zip::Get7zItem(uint32_t index, uint64_t *size) const
{
    const HandleData *item = itemAt(index);
    if (item == nullptr)
        return kNoItem;
    if (size != nullptr)
        *size = item->size;
    return kOk;
}

// The match is exact, case included, and the length must count the terminating zero: "a.txt" is
// looked up with 6 units. The first of several equal names wins, and the outputs are written only
// on a match.
int TUn7zip::Find7zItem(const uint16_t *name, uint32_t nameLength, uint32_t *index, uint64_t *size) const
{
    if (name == nullptr)
        return kNoItem;
    for (const auto &item : items_) {
        if (item->nameLength == nameLength &&
            std::memcmp(item->name.data(), name, nameLength * sizeof(uint16_t)) == 0) {
            if (index != nullptr)
                *index = item->index;
            if (size != nullptr)
                *size = item->size;
            return kOk;
        }
    }
    return kNoItem;
}

int TUn7zip::Find7zItemFileNameSize(uint32_t index, uint32_t &nameLength) const
{
    const HandleData *item = itemAt(index);
    if (item == nullptr)
        return kNoItem;
    nameLength = item->nameLength;
    return kOk;
}

int TUn7zip::Un7zItem(uint32_t index, void *dest) const
{
    const HandleData *item = itemAt(index);
    // An empty item needs no destination, so null is accepted for it, and the copy below is
    // skipped.
    if (item == nullptr || (dest == nullptr && item->size > 0))
        return kNoItem;
    if (item->size > 0)
        std::memcpy(dest, item->data.data(), item->data.size());
    return kOk;
}

int TUn7zip::Un7zItem(uint32_t index, void *dest, uint16_t *nameBuffer) const
{
    const HandleData *item = itemAt(index);
    if (item == nullptr || nameBuffer == nullptr)
        return kNoItem;
    const int result = Un7zItem(index, dest);
    // The name is copied, with its terminating zero, only after the data copy succeeded.
    if (result == kOk)
        std::memcpy(nameBuffer, item->name.data(), item->name.size() * sizeof(uint16_t));
    return result;
}

void TUn7zip::InsertItem(std::unique_ptr<HandleData> item)
{
    if (item)
        items_.push_back(std::move(item));
}

void *Open7zipU(const void *data, uint32_t length, void *cell, uint64_t memoryBound)
{
    return openInto(cell, memoryBound, [&](TUn7zip &reader) { return reader.Open7zU(data, length); });
}

void *Open7zipA(const char *path, void *cell, uint64_t memoryBound)
{
    return openInto(cell, memoryBound, [&](TUn7zip &reader) { return reader.Open7zU(path); });
}

void *Open7zipW(const wchar_t *path, void *cell, uint64_t memoryBound)
{
    if (path == nullptr)
        return nullptr;
    // The array form of unique_ptr matches the new[] inside the conversion function; the text is
    // needed only until the open returns.
    std::unique_ptr<char[]> local(GetAnsiFileName(path));
    return Open7zipA(local.get(), cell, memoryBound);
}

// Counts items, not entries, so it is no upper limit for indexes: a folder followed by two files
// gives 2, yet the last index is 2.
int Get7zipCount(void *handle, unsigned long *count)
{
    TUn7zip *reader = readerOf(handle);
    if (reader == nullptr || count == nullptr)
        return kUn7zipFailed;
    *count = static_cast<unsigned long>(reader->GetItemsCount());
    return 0;
}

int Get7zipItem(void *handle, int index, uint64_t *size)
{
    TUn7zip *reader = readerOf(handle);
    // Negative indexes are refused before the cast, which would turn -1 into 4294967295.
    if (reader == nullptr || index < 0)
        return kUn7zipFailed;
    return handleResult(reader->Get7zItem(static_cast<uint32_t>(index), size));
}

int Find7zipItemFileNameSize(void *handle, int index, uint32_t &nameLength)
{
    TUn7zip *reader = readerOf(handle);
    if (reader == nullptr || index < 0)
        return kUn7zipFailed;
    return handleResult(reader->Find7zItemFileNameSize(static_cast<uint32_t>(index), nameLength));
}

int Un7zipItem(void *handle, int index, void *dest)
{
    TUn7zip *reader = readerOf(handle);
    if (reader == nullptr || index < 0)
        return kUn7zipFailed;
    return handleResult(reader->Un7zItem(static_cast<uint32_t>(index), dest));
}

int Un7zipItem(void *handle, int index, void *dest, uint16_t *nameBuffer)
{
    TUn7zip *reader = readerOf(handle);
    if (reader == nullptr || index < 0)
        return kUn7zipFailed;
    return handleResult(reader->Un7zItem(static_cast<uint32_t>(index), dest, nameBuffer));
}

int Find7zipItemW(void *handle, const wchar_t *name, unsigned long *index, uint64_t *size)
{
    TUn7zip *reader = readerOf(handle);
    if (reader == nullptr || name == nullptr)
        return kUn7zipFailed;
    const QString text = QString::fromWCharArray(name);
    std::vector<uint16_t> units(text.utf16(), text.utf16() + text.size());
    // Stored names end in a zero unit that their length counts, so the searched name needs one as
    // well or nothing would match.
    units.push_back(0);
    uint32_t found = 0;
    const int result = reader->Find7zItem(units.data(), static_cast<uint32_t>(units.size()), &found, size);
    if (result == TUn7zip::kOk && index != nullptr)
        *index = found;
    return handleResult(result);
}

int Find7zipItemA(void *handle, const char *name, unsigned long *index, uint64_t *size)
{
    if (readerOf(handle) == nullptr || name == nullptr)
        return kUn7zipFailed;
    std::unique_ptr<wchar_t[]> wide(GetUnicodeFileName(name));
    return Find7zipItemW(handle, wide.get(), index, size);
}

// Frees the reader with its items and then the cell, so the handle must not be used again. A cell
// left without a reader by a failed open can be closed too.
int Close7zipU(void *handle)
{
    if (handle == nullptr)
        return kUn7zipFailed;
    auto *cell = static_cast<Cell *>(handle);
    if (cell->reader != nullptr)
        cell->reader->Close7zU();
    delete cell->reader;
    delete cell;
    return 0;
}

char *GetAnsiFileName(const wchar_t *text)
{
    if (text == nullptr)
        return nullptr;
    const QByteArray local = QString::fromWCharArray(text).toLocal8Bit();
    auto *copy = new char[static_cast<size_t>(local.size()) + 1];
    // The extra byte copies the terminating zero that QByteArray keeps after its data.
    std::memcpy(copy, local.constData(), static_cast<size_t>(local.size()) + 1);
    return copy;
}

wchar_t *GetUnicodeFileName(const char *text)
{
    if (text == nullptr)
        return nullptr;
    const std::wstring wide = QString::fromLocal8Bit(text).toStdWString();
    auto *copy = new wchar_t[wide.size() + 1];
    std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    return copy;
}
