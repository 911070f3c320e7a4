#pragma once
// What the seal checks and the status record need of an X.509 certificate: display names and validity.

#include <openssl/x509.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ofd {

// The name's common name, else its first organisation, else its first organisational unit (UTF-8); empty
// for a null name or one without these entries.
std::string displayName(const X509_NAME *name);

struct CertificateValidity {
    std::optional<std::int64_t> notBefore;
    std::optional<std::int64_t> notAfter;
    // Whether the time lies inside both bounds; false when a bound is unreadable.
    bool contains(std::int64_t time) const;
};
CertificateValidity validityOf(const X509 *certificate);

}  // namespace ofd
