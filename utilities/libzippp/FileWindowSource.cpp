/*
 * Serves a regular file to libzip as a seekable callback source. fileWindowSource opens the file
 * and records its size, and sourceOver hands the state to libzip, which then drives it through
 * command. Reads are answered from the buffered window where possible and otherwise by pread at
 * the tracked position. The descriptor stays open from creation until ZIP_SOURCE_FREE, so libzip
 * can open and close the source repeatedly in between.
 */
#include "libzippp/FileWindowSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace libzippp {

namespace {

constexpr zip_uint64_t kWindowBytes = 64 * 1024;

// All state of one source. The position is kept here and not in the descriptor, so seeking is a
// mere assignment.
struct FileWindow {
    int descriptor = -1;
    zip_uint64_t size = 0;
    zip_uint64_t position = 0;
    zip_uint64_t windowStart = 0;
    zip_uint64_t windowBytes = 0;  // what the window holds from windowStart
    // Allocated without throwing; with no window, reads still work, each going directly to the
    // file.
    std::unique_ptr<unsigned char[]> window{new (std::nothrow) unsigned char[kWindowBytes]};
    zip_error_t error{};

    ~FileWindow()
    {
        if (descriptor >= 0)
            ::close(descriptor);
        zip_error_fini(&error);
    }

    // Reads `length` bytes at `offset` into `out` with as many calls as it takes; the bytes read (fewer at
    // the file's end), or -1 with the error set.
    zip_int64_t readAt(zip_uint64_t offset, unsigned char *out, zip_uint64_t length)
    {
        zip_uint64_t done = 0;
        while (done < length) {
            const ssize_t n = ::pread(descriptor, out + done, length - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                zip_error_set(&error, ZIP_ER_READ, errno);
                return -1;
            }
            if (n == 0)
                break;
            done += static_cast<zip_uint64_t>(n);
        }
        return static_cast<zip_int64_t>(done);
    }

    // Advances the position by what was read and gives that count, 0 at the end or -1 on error.
    // The count can be less than asked, as for bytes past the recorded size.
    zip_int64_t read(unsigned char *out, zip_uint64_t length)
    {
        length = std::min(length, size > position ? size - position : 0);
        if (length == 0)
            return 0;
        zip_int64_t got = 0;
        // The whole request has to lie in the window: with 65,536 bytes held from 1000, a read of
        // 100 at 66,400 fits (up to 66,500 of 66,536), while one of 200 refills from 66,400.
        if (position >= windowStart && position + length <= windowStart + windowBytes) {
            std::memcpy(out, window.get() + (position - windowStart), length);
            got = static_cast<zip_int64_t>(length);
        } else if (length >= kWindowBytes || !window) {
            got = readAt(position, out, length);
        } else {
            // Fills the window from the current position on, beyond what was asked, so that
            // following reads find their bytes there.
            const zip_int64_t filled = readAt(position, window.get(), kWindowBytes);
            if (filled < 0)
                return -1;
            windowStart = position;
            windowBytes = static_cast<zip_uint64_t>(filled);
            got = static_cast<zip_int64_t>(std::min(length, windowBytes));
            std::memcpy(out, window.get(), static_cast<size_t>(got));
        }
        if (got > 0)
            position += static_cast<zip_uint64_t>(got);
        return got;
    }
};

zip_int64_t command(void *state, void *data, zip_uint64_t length, zip_source_cmd_t cmd)
{
    auto *file = static_cast<FileWindow *>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // The window is kept on reopening, as its offsets are absolute in the file.
        file->position = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return file->read(static_cast<unsigned char *>(data), length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &file->error);
        if (stat == nullptr)
            return -1;
        zip_stat_init(stat);
        stat->size = file->size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&file->error, data, length);
    case ZIP_SOURCE_FREE:
        delete file;
        return 0;
    case ZIP_SOURCE_SEEK: {
        // libzip works out the target from the start, current position or end, and rejects one
        // outside the file.
        const zip_int64_t offset = zip_source_seek_compute_offset(file->position, file->size, data, length, &file->error);
        if (offset < 0)
            return -1;
        file->position = static_cast<zip_uint64_t>(offset);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(file->position);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&file->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The source over `file`, which it then owns; null with `error` set when libzip makes none.
zip_source_t *sourceOver(std::unique_ptr<FileWindow> file, zip_error_t *error)
{
    zip_source_t *source = zip_source_function_create(command, file.get(), error);
    if (source != nullptr)
        file.release();  // the source frees it (ZIP_SOURCE_FREE)
    return source;
}

}  // namespace

zip_source_t *fileWindowSource(const char *path, zip_error_t *error)
{
    auto file = std::make_unique<FileWindow>();
    zip_error_init(&file->error);
    file->descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (file->descriptor < 0 || ::fstat(file->descriptor, &status) != 0) {
        // A missing file gets its own code, so callers can tell it from one that exists but cannot
        // be opened.
        zip_error_set(error, errno == ENOENT ? ZIP_ER_NOENT : ZIP_ER_OPEN, errno);
        return nullptr;
    }
    // Folders, pipes and devices are refused, since the source relies on a known size and on reads
    // at offsets.
    if (!S_ISREG(status.st_mode)) {
        zip_error_set(error, ZIP_ER_OPEN, 0);
        return nullptr;
    }
    file->size = static_cast<zip_uint64_t>(status.st_size);
    return sourceOver(std::move(file), error);
}

}  // namespace libzippp
