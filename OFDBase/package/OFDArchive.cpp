/*
 * Returns plain ZipArchive objects, not OFDArchive ones; the signature call does nothing.
 */
#include "package/OFDArchive.h"

namespace ofd {

std::shared_ptr<ZipArchive> OFDArchive::getOFDArchive()
{
    return std::make_shared<ZipArchive>();
}

bool OFDArchive::generateSignaturesFile(const std::shared_ptr<Signatures> &)
{
    return true;
}

}  // namespace ofd
