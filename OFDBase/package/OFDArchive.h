#pragma once
// Makes the package archives of the engine.

#include <memory>

#include "package/ZipArchive.h"

namespace ofd {

class Signatures;

class OFDArchive : public ZipArchive {
public:
    // A new archive, not yet open.
    static std::shared_ptr<ZipArchive> getOFDArchive();
    // Writing signature lists is not offered by this reader: always true, nothing written.
    static bool generateSignaturesFile(const std::shared_ptr<Signatures> &signatures);
};

}  // namespace ofd
