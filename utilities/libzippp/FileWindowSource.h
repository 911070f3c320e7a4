#pragma once
// A read-only libzip source over a file, read with pread through a window of the bytes read last. libzip's
// own file source seeks its stdio stream before each entry's header and data, and a seek is a system call
// however near the bytes are: an archive of 100,000 small entries read one after the other then makes some
// 400,000 of them. Entries lying side by side are read here from one window, a call for every 64 KB; a read
// longer than the window goes straight into its caller's memory. Reading at offsets keeps the file
// descriptor's own position out of it, and a file that shrinks under the archive gives short reads, which
// libzip reports as a damaged entry.

#include <cstdint>

#include <zip.h>

namespace libzippp {

// A source reading `path`, for zip_open_from_source; null with `error` set when the file does not open.
zip_source_t *fileWindowSource(const char *path, zip_error_t *error);

}  // namespace libzippp
