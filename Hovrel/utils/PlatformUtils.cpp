/*
 * Compares texts without regard to case, and copies or fills memory within a stated destination
 * size. In the comparisons a null text sorts before a non-null one.
 */
#include "utils/PlatformUtils.h"

#include <cstring>
#include <cwctype>
#include <strings.h>

int PlatformUtils::Stricmp(const char *a, const char *b)
{
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    return strcasecmp(a, b);
}

int PlatformUtils::Wcsicmp(const wchar_t *a, const wchar_t *b)
{
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    for (;; ++a, ++b) {
        const long left = static_cast<long>(std::towlower(static_cast<wint_t>(*a)));
        const long right = static_cast<long>(std::towlower(static_cast<wint_t>(*b)));
        // Testing only a for the end is enough: if b alone had ended, the two values would already
        // differ.
        if (left != right || *a == L'\0')
            return static_cast<int>(left - right);
    }
}

int PlatformUtils::Memcpy_s(void *dest, size_t destSize, const void *src, size_t count)
{
    if (dest == nullptr || src == nullptr)
        return kInvalidArgument;
    if (destSize >= count) {
        // memmove allows the two ranges to overlap, which memcpy does not.
        std::memmove(dest, src, count);
        return 0;
    }
    // With room for 4 bytes and a count of 6, nothing is copied: the 4 bytes become zero.
    if (destSize != 0)
        std::memset(dest, 0, destSize);
    return kRangeError;
}

int PlatformUtils::Memset_s(void *dest, size_t destSize, int value, size_t count)
{
    if (dest == nullptr)
        return kInvalidArgument;
    if (destSize >= count) {
        std::memset(dest, value, count);
        return 0;
    }
    if (destSize != 0)
        std::memset(dest, 0, destSize);
    return kRangeError;
}
