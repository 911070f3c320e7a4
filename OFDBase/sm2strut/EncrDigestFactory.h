#pragma once
// The process-wide table from algorithm identifier text (an OID, or "SM3", "SM2", "MD5") to algorithm
// objects. Built once, only read afterwards, so lookups from several threads need no lock.

#include "Singleton.h"
#include "sm2strut/EncrDigest.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ofd {

class EncrDigestFactory : public Singleton<EncrDigestFactory> {
public:
    EncrDigestFactory();
    ~EncrDigestFactory() override = default;

    // A new object for the exact text (case and blanks matter), its identifier set to the text; null for
    // a text without an entry. "1.2.156.10197.1.401.2" (SM3 with a key) has none: it is not plain SM3.
    std::unique_ptr<EncrDigest> getSignatureAlgorithm(const std::string &name) const;

private:
    std::map<std::string, std::function<std::unique_ptr<EncrDigest>()>> m_makers;
};

}  // namespace ofd
