#pragma once
// Owning holder of one OpenSSL ASN.1 value: a string-like value (INTEGER, BIT STRING, OCTET STRING, the text
// and time types) or an OBJECT IDENTIFIER. A null holder means the value is absent. Holders are moved, never
// copied; copy() makes an independent duplicate.

#include <openssl/asn1.h>
#include <openssl/objects.h>

#include <utility>

namespace ofd {

// Frees a string value; the release function of every ASN1Ptr<asn1_string_st>.
void releaseAsn1String(asn1_string_st *value);

namespace asn1ptr_detail {
inline void release(asn1_string_st *value) { releaseAsn1String(value); }
inline void release(asn1_object_st *value) { ASN1_OBJECT_free(value); }
inline asn1_string_st *duplicate(const asn1_string_st *value) { return ASN1_STRING_dup(value); }
inline asn1_object_st *duplicate(const asn1_object_st *value) { return OBJ_dup(value); }
}  // namespace asn1ptr_detail

template <typename T>
class ASN1Ptr {
public:
    ASN1Ptr() = default;
    // Takes over `value`.
    explicit ASN1Ptr(T *value) : m_value(value) {}
    ~ASN1Ptr() { reset(); }

    ASN1Ptr(const ASN1Ptr &) = delete;
    ASN1Ptr &operator=(const ASN1Ptr &) = delete;
    ASN1Ptr(ASN1Ptr &&other) noexcept : m_value(std::exchange(other.m_value, nullptr)) {}
    ASN1Ptr &operator=(ASN1Ptr &&other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_value, nullptr));
        return *this;
    }

    // A holder of a private duplicate of `value` (null stays null).
    static ASN1Ptr copyOf(const T *value) { return ASN1Ptr(value ? asn1ptr_detail::duplicate(value) : nullptr); }
    ASN1Ptr copy() const { return copyOf(m_value); }

    T *get() const { return m_value; }
    explicit operator bool() const { return m_value != nullptr; }

    // Frees the held value and takes over `value`.
    void reset(T *value = nullptr)
    {
        if (value == m_value)
            return;
        if (m_value != nullptr)
            asn1ptr_detail::release(m_value);
        m_value = value;
    }

    // Hands the value over to the caller; the holder is then null.
    T *release() { return std::exchange(m_value, nullptr); }

private:
    T *m_value = nullptr;
};

}  // namespace ofd
