/*
 * Parses, compares and prints four-part versions. Both the text constructor and the text
 * assignment go through Convert, which overwrites all four parts, so nothing of an earlier value
 * survives. The comparisons and the printed forms work on the 8-bit parts that Convert stored.
 */
#include "Rule/Version.h"

#include "StrC.h"

#include <cwctype>
#include <tuple>

CVersion::CVersion(uint8_t major, uint8_t minor, uint8_t increment, uint8_t build)
    : major_(major), minor_(minor), increment_(increment), build_(build)
{
}

CVersion::CVersion(const std::wstring &text)
{
    Convert(text);
}

CVersion &CVersion::operator=(const std::wstring &text)
{
    Convert(text);
    return *this;
}

int CVersion::Convert(const std::wstring &text)
{
    // Reads like swscanf with "%hu<sep>%hu<sep>%hu<sep>%hu": blanks before a number are skipped, a sign is
    // allowed, the number wraps to 16 bits, and reading stops at the first mismatch.
    const wchar_t separator = text.find(L',') != std::wstring::npos ? L',' : L'.';
    uint8_t *parts[] = {&major_, &minor_, &increment_, &build_};
    for (uint8_t *part : parts)
        *part = 0;
    size_t pos = 0;
    int read = 0;
    for (uint8_t *part : parts) {
        // A separator is required before every part except the first; a wrong character ends the
        // reading and keeps the parts already read.
        if (read > 0) {
            if (pos >= text.size() || text[pos] != separator)
                break;
            ++pos;
        }
        while (pos < text.size() && std::iswspace(static_cast<wint_t>(text[pos])))
            ++pos;
        bool negative = false;
        if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-'))
            negative = text[pos++] == L'-';
        if (pos >= text.size() || text[pos] < L'0' || text[pos] > L'9')
            break;
        uint16_t value = 0;
        while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9')
            value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(text[pos++] - L'0'));
        // "-1" wraps to 65535, of which the low 8 bits, 255, are stored.
        if (negative)
            value = static_cast<uint16_t>(0u - value);
        *part = static_cast<uint8_t>(value);
        ++read;
    }
    return read;
}

bool CVersion::operator>(const CVersion &other) const
{
    return std::tie(major_, minor_, increment_, build_) >
           std::tie(other.major_, other.minor_, other.increment_, other.build_);
}

bool CVersion::operator==(const CVersion &other) const
{
    return std::tie(major_, minor_, increment_, build_) ==
           std::tie(other.major_, other.minor_, other.increment_, other.build_);
}

std::wstring CVersion::StringValue() const
{
    return StrC::Format(std::wstring(L"%hu.%hu.%hu"), static_cast<unsigned short>(major_),
                        static_cast<unsigned short>(minor_), static_cast<unsigned short>(increment_));
}

std::wstring CVersion::ShortStringValue() const
{
    return StrC::Format(std::wstring(L"%hu.%hu"), static_cast<unsigned short>(major_),
                        static_cast<unsigned short>(minor_));
}
