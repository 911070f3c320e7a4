#include "common/DecodedCertificates.h"

namespace ofd {

std::shared_ptr<const Certificate> DecodedCertificates::of(const std::vector<unsigned char> &der)
{
    if (const auto found = known.find(der); found != known.end())
        return found->second;
    if (stopNow()) {
        static const std::shared_ptr<const Certificate> notLoaded = std::make_shared<const Certificate>();
        return notLoaded;
    }
    auto certificate = std::make_shared<const Certificate>(der);
    ++decoded;
    const std::size_t charge = der.size() + kDecodedBytes;
    if (kept <= kMaxKeptBytes && charge <= kMaxKeptBytes - kept) {
        kept += charge;
        known.emplace(der, certificate);
    }
    return certificate;
}

}  // namespace ofd
