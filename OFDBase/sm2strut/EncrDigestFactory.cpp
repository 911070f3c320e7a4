/*
 * Maps algorithm identifier text to a function that makes a fresh algorithm object. The
 * constructor fills the table; a lookup then only reads it, calls the function found and sets the
 * requested text on the new object.
 */
#include "sm2strut/EncrDigestFactory.h"

namespace ofd {

namespace {

// The table holds makers and not finished objects because the identifier is set per object: "SM3"
// and "1.2.156.10197.1.401" give the same class but report different texts from getOid().
template <typename Digest>
std::function<std::unique_ptr<EncrDigest>()> maker()
{
    return [] { return std::make_unique<Digest>(); };
}

}  // namespace

EncrDigestFactory::EncrDigestFactory()
{
    m_makers = {
        {"1.2.156.10197.1.401", maker<EncrDigest_SM3>()},    // SM3
        {"SM3", maker<EncrDigest_SM3>()},
        {"1.2.156.10197.1.301", maker<EncrDigest_SM2>()},    // SM2
        {"1.2.156.10197.1.501", maker<EncrDigest_SM2>()},    // SM2 signature with SM3
        {"SM2", maker<EncrDigest_SM2>()},
        {"1.3.14.3.2.26", maker<EncrDigest_SHA1>()},         // SHA-1
        {"2.16.840.1.101.3.4.2.1", maker<EncrDigest_256Hash>()},
        {"2.16.840.1.101.3.4.2.2", maker<EncrDigest_384Hash>()},
        {"2.16.840.1.101.3.4.2.3", maker<EncrDigest_512Hash>()},
        {"1.2.840.113549.2.5", maker<EncrDigest_MD5>()},     // MD5
        {"MD5", maker<EncrDigest_MD5>()},
    };
}

std::unique_ptr<EncrDigest> EncrDigestFactory::getSignatureAlgorithm(const std::string &name) const
{
    const auto entry = m_makers.find(name);
    if (entry == m_makers.end())
        return nullptr;
    std::unique_ptr<EncrDigest> digest = entry->second();
    digest->setOid(name);
    return digest;
}

}  // namespace ofd
