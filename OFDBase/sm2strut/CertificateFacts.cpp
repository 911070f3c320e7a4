/*
 * Reads two things from an OpenSSL certificate: a printable name out of a subject or issuer, and
 * the two validity bounds.
 */
#include "sm2strut/CertificateFacts.h"

#include "sm2strut/SignTime.h"

#include <openssl/objects.h>

namespace ofd {

namespace {

std::string entryText(const X509_NAME *name, int nid)
{
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0)
        return {};
    const ASN1_STRING *value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char *utf8 = nullptr;
    // OpenSSL allocates the converted text and returns its length, negative on failure. The copy
    // goes by that length, so a NUL byte inside the text does not cut it short, and the buffer has
    // to be released with OPENSSL_free.
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    if (length < 0 || utf8 == nullptr)
        return {};
    std::string text(reinterpret_cast<char *>(utf8), static_cast<size_t>(length));
    OPENSSL_free(utf8);
    return text;
}

}  // namespace

std::string displayName(const X509_NAME *name)
{
    if (name == nullptr)
        return {};
    for (const int nid : {NID_commonName, NID_organizationName, NID_organizationalUnitName}) {
        std::string text = entryText(name, nid);
        if (!text.empty())
            return text;
    }
    return {};
}

bool CertificateValidity::contains(std::int64_t time) const
{
    // Both bounds are inclusive: a time equal to notBefore or notAfter is inside.
    return notBefore && notAfter && *notBefore <= time && time <= *notAfter;
}

CertificateValidity validityOf(const X509 *certificate)
{
    if (certificate == nullptr)
        return {};
    return {readAsn1Time(X509_get0_notBefore(certificate)), readAsn1Time(X509_get0_notAfter(certificate))};
}

}  // namespace ofd
