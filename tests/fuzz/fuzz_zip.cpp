// The zip layer alone: the archive wrapper over bytes lists its entries and reads each one whole (up to a
// bound) and in chunks; the package layer opens the same bytes and reads every listed entry through its
// lookups and its size cap.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "libzippp/LIBZipArchive.h"
#include "package/ZipArchive.h"

namespace {

// Whole reads are bounded here; the chunked read stops after this much too, so that one input stays fast.
constexpr std::uint64_t kReadBound = std::uint64_t(1) << 20;

std::vector<std::string> listAndRead(const uint8_t *data, size_t size)
{
    std::vector<std::string> names;
    libzippp::LIBZipArchive *archive = libzippp::LIBZipArchive::fromBuffer(data, static_cast<unsigned int>(size));
    if (archive == nullptr)
        return names;
    archive->setErrorHandlerCallback([](const std::string &, const std::string &) {});
    (void)archive->getComment();
    for (const libzippp::ZipEntry &entry : archive->getEntries()) {
        names.push_back(entry.getName());
        if (!entry.isFile())
            continue;
        delete[] static_cast<char *>(archive->readEntry(entry, true, libzippp::State::Current, kReadBound));
        std::uint64_t streamed = 0;
        archive->readEntry(entry, [&streamed](const void *, std::uint64_t length) {
            streamed += length;
            return streamed < kReadBound;
        });
    }
    libzippp::LIBZipArchive::free(archive);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<std::string> names = listAndRead(data, size);
    auto package = std::make_shared<ofd::ZipArchive>();
    if (!package->openZipStream(marvane::fuzz::toBytes(data, size), ofd::ZipArchive::ReadOnly))
        return 0;
    for (const std::string &name : names) {
        (void)package->fetchRaw(name);
        (void)package->getRealFile(name);
    }
    (void)package->fetchString("OFD.xml");
    return 0;
}
