#pragma once
// A read-only libzip source over a file, read with pread through a window of the bytes read last. libzip's
// own file source seeks its stdio stream before each entry's header and data, and a seek is a system call
// however near the bytes are: an archive of 100,000 small entries read one after the other then makes some
// 400,000 of them. Entries lying side by side are read here from one window, a call for every 64 KB; a read
// longer than the window goes straight into its caller's memory. Reading at offsets keeps the file
// descriptor's own position out of it, and a file that shrinks under the archive gives short reads, which
// libzip reports as a damaged entry.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <zip.h>

namespace libzippp {

// Asked before each read while `stopped` is set: a read it stops fails, and `refused` then says so. libzip
// reads a directory too large for its first read an entry at a time, so an open of thousands of entries
// hears it between entries.
struct ReadStop {
    std::function<bool()> stopped;
    bool refused = false;
};

// The archive's bytes from `from` on given as `bytes` instead (the source ends with them): an archive whose
// central directory is replaced by one of a single record, so that libzip opens one entry without reading the
// directory of all. None when `from` is past the end.
struct ReplacedTail {
    std::uint64_t from = UINT64_MAX;
    std::string bytes;
};

// A source reading `path`, for zip_open_from_source; null with `error` set when the file does not open.
zip_source_t *fileWindowSource(const char *path, zip_error_t *error, std::shared_ptr<ReadStop> stop = {},
                               ReplacedTail tail = {});
// A source reading the `size` bytes at `data` in place (they must outlive it), asking `stop` as a file's does.
zip_source_t *memorySource(const void *data, zip_uint64_t size, zip_error_t *error, std::shared_ptr<ReadStop> stop,
                           ReplacedTail tail = {});

}  // namespace libzippp
