#include "CNumeric.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace cnumeric {
namespace {

// One "C" locale object for the whole process, made on first use and never changed.
locale_t classicLocale()
{
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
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
    if (text == nullptr)
        return fallback;
    char *end = nullptr;
    const int savedErrno = errno;
    errno = 0;
    const double value = strtod_l(text, &end, classicLocale());
    const bool outOfRange = errno == ERANGE;
    errno = savedErrno;
    if (end == text || outOfRange || !std::isfinite(value))
        return fallback;
    return value;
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
