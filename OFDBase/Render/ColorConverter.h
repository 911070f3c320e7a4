#pragma once
// Colours of page objects as 32-bit ARGB words. Components are integers from 0 to 2^BitsPerComponent - 1 of
// the colour's space (GRAY, RGB or CMYK; RGB with 8 bits when the space is unknown), written in decimal or
// as "#" and hexadecimal digits. Out-of-range components are clamped; missing ones count as 0.

#include "basicStructure/CT_Color.h"
#include "basicStructure/CT_ColorSpace.h"

namespace ofd {

class ColorConverter {
public:
    // Opaque ARGB of the colour; 0 for a colour without components. A null space means RGB, 8 bits.
    static unsigned toArgb(const CT_Color &color, const CT_ColorSpace *space);
    // One component text as an integer: "#hex", else the leading decimal number ("0.5" gives 0).
    static long component(const std::string &token);
};

}  // namespace ofd
