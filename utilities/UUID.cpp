/*
 * Fills 128 bits from the system's random device and spells them as hexadecimal digits around the
 * fixed dashes and version digit.
 */
#include "UUID.h"

#include <cstdint>
#include <random>

UUID::UUID() : text_(randomUUID()) {}

std::string UUID::randomUUID() const
{
    // 128 bits straight from the device, never a generator seeded from a few of them.
    std::random_device device("/dev/urandom");
    std::uint32_t words[4];
    for (std::uint32_t &word : words)
        word = device();

    static const char hex[] = "0123456789abcdef";
    int nibble = 0;
    // Takes four bits at a time, lowest first: nibble 9 is words[1] >> 4.
    const auto next = [&]() { const int n = nibble++; return (words[n / 8] >> ((n % 8) * 4)) & 0xF; };

    std::string text(36, '-');
    for (int i = 0; i < 36; ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            continue;
        // The digit at 19 carries the variant, so it is one of 8, 9, a or b.
        if (i == 14)
            text[i] = '4';
        else if (i == 19)
            text[i] = hex[(next() & 3) | 8];
        else
            text[i] = hex[next()];
    }
    return text;
}
