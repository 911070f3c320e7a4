#include "CNumeric.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace cnumeric {
namespace {

// One "C" locale object for the whole process, made on first use and never changed.
locale_t classicLocale()
{
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

// Reads [first, last) whole with std::from_chars, which rounds as strtod does (both give the nearest double)
// at a fraction of its cost. Only a result strtod gives without complaint is taken: a normal number, or a
// zero written with zero digits; anything else (out of range, too small, inf, nan, a '+' before a sign) is
// false and left to strtod.
bool readWholeFast(const char *first, const char *last, double &value)
{
    if (first != last && *first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+'))
            return false;
    }
    double read = 0;
    const std::from_chars_result result = std::from_chars(first, last, read);
    if (result.ec != std::errc() || result.ptr != last)
        return false;
    if (read == 0) {
        for (const char *c = first; c != last && *c != 'e' && *c != 'E'; ++c)
            if (*c >= '1' && *c <= '9')
                return false;
    } else if (!std::isnormal(read)) {
        return false;
    }
    value = read;
    return true;
}

// A short plain decimal (an optional sign, at most 18 digits with at most one '.' among them) read exactly:
// when its digits as a whole number are at most 2^53 and it has at most 22 decimals, both that number and
// the power of ten are exact doubles, and one division rounds to the nearest double, as strtod does. Most
// numbers of a document ("10.5", "-3.175", "297") are such numbers. False for any other text, value untouched.
bool readShortDecimal(const char *first, const char *last, double &value) noexcept
{
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '-' || *first == '+'))
        ++first;
    std::uint64_t digits = 0;  // wraps for more than 19 digits, which are refused below
    const char *point = nullptr;
    for (const char *c = first; c != last; ++c) {
        const auto digit = static_cast<unsigned>(*c - '0');
        if (digit < 10)
            digits = digits * 10 + digit;
        else if (*c == '.' && point == nullptr)
            point = c;
        else
            return false;
    }
    const std::ptrdiff_t count = (last - first) - (point != nullptr ? 1 : 0);
    const std::ptrdiff_t decimals = point != nullptr ? last - point - 1 : 0;
    if (count == 0 || count > 18 || digits > (std::uint64_t(1) << 53) || decimals > 22)
        return false;
    const double magnitude =
        decimals > 0 ? static_cast<double>(digits) / kPowersOfTen[decimals] : static_cast<double>(digits);
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

double toDouble(const std::string &text, std::size_t *index)
{
    const char *begin = text.c_str();
    char *end = nullptr;
    const int savedErrno = errno;
    errno = 0;
    const double value = strtod_l(begin, &end, classicLocale());
    if (end == begin) {
        errno = savedErrno;
        throw std::invalid_argument("stod");
    }
    if (errno == ERANGE) {
        errno = savedErrno;
        throw std::out_of_range("stod");
    }
    errno = savedErrno;
    if (index != nullptr)
        *index = static_cast<std::size_t>(end - begin);
    return value;
}

double readDouble(const char *text, double fallback) noexcept
{
    // A missing attribute reads as an empty text: nothing to convert.
    if (text == nullptr || *text == '\0')
        return fallback;
    double fast = 0;
    const char *end = text + std::strlen(text);
    if (readShortDecimal(text, end, fast) || readWholeFast(text, end, fast))
        return fast;
    char *stop = nullptr;
    const int savedErrno = errno;
    errno = 0;
    const double value = strtod_l(text, &stop, classicLocale());
    const bool outOfRange = errno == ERANGE;
    errno = savedErrno;
    if (stop == text || outOfRange || !std::isfinite(value))
        return fallback;
    return value;
}

bool readPlainDecimal(std::string_view text, double &value) noexcept
{
    if (readShortDecimal(text.data(), text.data() + text.size(), value))
        return true;
    size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    if (!digits)
        return false;
    if (readWholeFast(text.data(), text.data() + text.size(), value))
        return true;
    const double read = readDouble(std::string(text).c_str(), std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(read))
        return false;
    value = read;
    return true;
}

Scope::Scope()
{
    previous_ = uselocale(static_cast<locale_t>(nullptr));
    locale_t copy = duplocale(previous_);
    if (copy == static_cast<locale_t>(nullptr))
        return;
    numericC_ = newlocale(LC_NUMERIC_MASK, "C", copy);
    if (numericC_ == static_cast<locale_t>(nullptr)) {
        freelocale(copy);
        return;
    }
    uselocale(numericC_);
}

Scope::~Scope()
{
    if (numericC_ == static_cast<locale_t>(nullptr))
        return;
    uselocale(previous_);
    freelocale(numericC_);
}

}  // namespace cnumeric
