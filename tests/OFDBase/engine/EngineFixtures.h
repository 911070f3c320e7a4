#pragma once
// Small OFD packages for the engine tests, built from a map of entry names to bytes.

#include <memory>
#include <string>
#include <vector>

#include "Engine/OFDFileHandler.h"
#include "basicStructure/PartWeight.h"
#include "TestSupport.h"

namespace marvane::test {

// "OFD.xml" naming one document at Doc_0/Document.xml (and its signature list when signatures is set).
std::string ofdRoot(const std::vector<std::string> &docRoots = {"Doc_0/Document.xml"},
                    const std::vector<std::string> &signatures = {});
// A document root with the given CommonData children and one "ofd:Page" per page location (IDs 1, 2, ...).
std::string documentRoot(const std::string &commonData, const std::vector<std::string> &pageLocations);
// A content part: an "ofd:Page" holding the given children.
std::string pageContent(const std::string &children);
// A content part with one layer holding the given page objects.
std::string layerPage(const std::string &objects);

// The bound on a document's model lowered for as long as it lives.
struct ModelBound {
    explicit ModelBound(size_t bytes) { ofd::PartWeights::setModelByteLimit(bytes); }
    ~ModelBound() { ofd::PartWeights::setModelByteLimit(ofd::PartWeights::kMaxModelBytes); }
    ModelBound(const ModelBound &) = delete;
    ModelBound &operator=(const ModelBound &) = delete;
};

// A handler that opened the entries from memory; the test fails when the open fails.
std::unique_ptr<ofd::OFDFileHandler> openEntries(const ZipEntries &entries);
// The same for the bytes of a zip.
std::unique_ptr<ofd::OFDFileHandler> openZip(const std::string &zip);
// The open result alone.
bool opens(const ZipEntries &entries);

}  // namespace marvane::test
