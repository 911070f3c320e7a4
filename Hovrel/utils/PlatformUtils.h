#pragma once
// Bounds-checked copy and fill, and case-blind comparisons, with the results of the classic C runtime's
// "_s" and "i" functions (22 for a null pointer, 34 for a destination that is too small).

#include <cstddef>

class PlatformUtils {
public:
    static constexpr int kInvalidArgument = 22;  // EINVAL
    static constexpr int kRangeError = 34;       // ERANGE

    // strcasecmp; with a null text 0 only when both are null.
    static int Stricmp(const char *a, const char *b);
    // Compares wide texts after mapping every character to lower case (towlower, so letters beyond
    // Latin-1 compare case-blind as well); with a null text 0 only when both are null.
    static int Wcsicmp(const wchar_t *a, const wchar_t *b);
    // Copies count bytes when they fit; otherwise zeroes the destination and answers kRangeError.
    static int Memcpy_s(void *dest, size_t destSize, const void *src, size_t count);
    // Fills count bytes when they fit; otherwise zeroes the destination and answers kRangeError.
    static int Memset_s(void *dest, size_t destSize, int value, size_t count);
};
