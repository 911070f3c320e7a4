#pragma once
// libzip flags and numbers shared by the archive's source files (not part of the wrapper's interface).

#include <cstdint>

#include <zip.h>

#include "libzippp/ZipEntry.h"

namespace libzippp {

// libzip 1.7 has no constant for Zstandard: the zip format's method number, which libzip then refuses.
constexpr std::uint16_t kZstdMethod = 93;
// libzip's "default method" marker as stored in an entry.
constexpr std::uint16_t kDefaultMethod = 0xFFFF;

inline zip_flags_t stateFlags(State state)
{
    return state == State::Unchanged ? (ZIP_FL_UNCHANGED | ZIP_FL_ENC_RAW) : 0;
}

// The method argument libzip's calls take (the default marker is -1 there).
inline zip_int32_t methodArgument(std::uint16_t method)
{
    return method == kDefaultMethod ? ZIP_CM_DEFAULT : static_cast<zip_int32_t>(method);
}

}  // namespace libzippp
