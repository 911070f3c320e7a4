/*
 * Wraps an OpenSSL name that each object owns, decoded from DER or duplicated from another name.
 * Whole-name text goes through nameOneLine(), and the single fields go through entryText(), which
 * picks an entry by its OpenSSL NID.
 */
#include "common/X500Name.h"

#include "NanoLog.h"

#include <openssl/crypto.h>

#include <stdexcept>

namespace ofd {

std::string nameOneLine(const X509_NAME *name)
{
    // With a null buffer OpenSSL allocates the text itself, so it has to be released with
    // OPENSSL_free.
    char *text = X509_NAME_oneline(name, nullptr, 0);
    if (text == nullptr)
        return {};
    std::string result(text);
    OPENSSL_free(text);
    return result;
}

std::shared_ptr<X500Name> X500Name::getInstance(const std::vector<unsigned char> &der)
{
    if (der.empty())
        return nullptr;
    return std::make_shared<X500Name>(der);
}

X500Name::X500Name(const std::vector<unsigned char> &der)
{
    parseName(der);
}

// Duplicated, so the caller keeps ownership of its own name.
X500Name::X500Name(const X509_name_st *name) : name(name ? X509_NAME_dup(name) : nullptr) {}

X500Name::~X500Name()
{
    X509_NAME_free(name);
}

void X500Name::parseName(const std::vector<unsigned char> &der)
{
    // Frees the name of an earlier parse, since this may be called again on the same object.
    X509_NAME_free(name);
    name = nullptr;
    const unsigned char *cursor = der.data();
    if (!der.empty())
        name = d2i_X509_NAME(nullptr, &cursor, static_cast<long>(der.size()));
    if (name == nullptr) {
        LOG_INFO << "Failed to parse X509_NAME from DER data";
        setOriginalDer({});
        return;
    }
    // d2i_X509_NAME moved the cursor past the name it read, so bytes trailing it are left out: a
    // 40-byte name in a 50-byte buffer keeps 40.
    setOriginalDer(std::vector<unsigned char>(der.data(), cursor));
}

std::string X500Name::toString() const
{
    return nameOneLine(name);
}

std::string X500Name::getName() const
{
    return nameOneLine(name);
}

std::string X500Name::entryText(int nid) const
{
    if (name == nullptr)
        return {};
    // -1 starts the search at the first entry; a negative result means no match.
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0)
        return {};
    // Points into the name, so it is not freed here.
    ASN1_STRING *value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char *utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    if (length < 0)
        throw std::length_error("name entry cannot be converted to UTF-8");
    // Built from the length, so a zero byte inside the value does not cut the text short.
    std::string text(reinterpret_cast<char *>(utf8), static_cast<size_t>(length));
    OPENSSL_free(utf8);
    return text;
}

std::string X500Name::getCommonName() const
{
    return entryText(NID_commonName);
}

std::string X500Name::getOrganization() const
{
    return entryText(NID_organizationName);
}

std::string X500Name::getCountry() const
{
    return entryText(NID_countryName);
}

}  // namespace ofd
