#include "common/DecodedCertificates.h"

namespace ofd {

std::shared_ptr<const Certificate> DecodedCertificates::of(const std::vector<unsigned char> &der)
{
    std::shared_ptr<const Certificate> &certificate = known[der];
    if (!certificate)
        certificate = std::make_shared<const Certificate>(der);
    return certificate;
}

}  // namespace ofd
