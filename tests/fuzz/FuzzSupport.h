#pragma once
// Shared by the fuzz targets: the process set-up every target needs once (an offscreen Qt application, the
// engine's fonts and cryptographic providers, silent Qt messages) and the conversion of an input to bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marvane::fuzz {

// Starts what the engines expect of a running program: a QGuiApplication on the offscreen platform (fonts and
// painting need one), the OFD engine's services, and a Qt message handler that drops warnings, which damaged
// input produces in masses. Call once from LLVMFuzzerInitialize.
void startEngines();

inline std::vector<unsigned char> toBytes(const uint8_t *data, size_t size)
{
    return std::vector<unsigned char>(data, data + size);
}

inline std::string toText(const uint8_t *data, size_t size)
{
    return std::string(reinterpret_cast<const char *>(data), size);
}

}  // namespace marvane::fuzz
