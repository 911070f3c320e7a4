#pragma once
// A four-part version (major.minor.increment.build). Each part is held in 8 bits: a number above 255
// keeps its low 8 bits (1952 is held as 160), and comparisons use the held values. Published rules rely on
// this, so 1.1.7.1952 equals 1.1.7.160.

#include <cstdint>
#include <string>

class CVersion {
public:
    CVersion() = default;
    CVersion(uint8_t major, uint8_t minor, uint8_t increment, uint8_t build);
    explicit CVersion(const std::wstring &text);
    CVersion(const CVersion &) = default;
    virtual ~CVersion() = default;
    CVersion &operator=(const CVersion &) = default;
    CVersion &operator=(const std::wstring &text);

    // Reads "a.b.c.d" (or "a,b,c,d" when the text holds a comma) into this version; parts not read are 0.
    // Answers the number of parts read.
    int Convert(const std::wstring &text);

    uint8_t Major() const { return major_; }
    uint8_t Minor() const { return minor_; }
    uint8_t Increment() const { return increment_; }
    uint8_t Build() const { return build_; }

    bool operator>(const CVersion &other) const;
    bool operator==(const CVersion &other) const;

    // "major.minor.increment" (the build is not shown).
    std::wstring StringValue() const;
    // "major.minor".
    std::wstring ShortStringValue() const;
    operator std::wstring() const { return StringValue(); }

private:
    uint8_t major_ = 0;
    uint8_t minor_ = 0;
    uint8_t increment_ = 0;
    uint8_t build_ = 0;
};
