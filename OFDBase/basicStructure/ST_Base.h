#pragma once
// Simple types of OFD attribute values: the empty base ST_Base with the one rule for printing numbers into
// OFD text, and the object identifier ST_TID.

#include <charconv>
#include <string>

namespace ofd {

class ST_Base {
public:
    // Integers as integers ("210"); between -1 and 1 three significant digits ("0.0500"); otherwise three
    // decimals ("12.346"). Always with a '.' decimal point.
    static std::string fmt(double value);
};

// An object identifier or a reference to one; 0 means "none". The model uses ST_TID (64-bit unsigned).
template <typename T>
class BasicST_TID : public ST_Base {
public:
    BasicST_TID(T number = 0) : value(number) {}
    // Reads a decimal number from the start of the text, as a C++ stream in the classic locale reads one
    // (leading blanks and a sign skipped, a minus wrapping around); 0 when it does not start with one or it
    // does not fit. Without a stream: a resource file may hold hundreds of thousands of IDs.
    explicit BasicST_TID(const std::string &text)
    {
        const char *at = text.data();
        const char *const end = at + text.size();
        while (at < end && (*at == ' ' || (*at >= '\t' && *at <= '\r')))
            ++at;
        const bool negative = at < end && *at == '-';
        if (at < end && (*at == '+' || *at == '-'))
            ++at;
        if (std::from_chars(at, end, value).ec != std::errc())
            value = 0;
        else if (negative)
            value = T(0) - value;
    }

    bool operator==(const BasicST_TID &other) const { return value == other.value; }
    bool operator!=(const BasicST_TID &other) const { return value != other.value; }
    bool operator<(const BasicST_TID &other) const { return value < other.value; }

    T value = 0;
};

using ST_TID = BasicST_TID<unsigned long long>;

}  // namespace ofd
