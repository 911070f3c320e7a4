#include "common/DecodedCertificates.h"

namespace ofd {

std::shared_ptr<const Certificate> DecodedCertificates::of(const std::vector<unsigned char> &der)
{
    // A certificate decoded before is charged as if decoded again: each signature that names it pays for it
    // alike, whatever the signatures before it asked.
    const bool stop = stopNow(Work{0, 1});
    if (const auto found = known.find(der); found != known.end())
        return found->second;
    if (stop) {
        static const std::shared_ptr<const Certificate> notLoaded = std::make_shared<const Certificate>();
        return notLoaded;
    }
    std::shared_ptr<const Certificate> certificate = Certificate::forCheck(der);
    ++decoded;
    const std::size_t charge = der.size() + kDecodedBytes;
    if (kept <= kMaxKeptBytes && charge <= kMaxKeptBytes - kept) {
        kept += charge;
        known.emplace(der, certificate);
    }
    return certificate;
}

}  // namespace ofd
