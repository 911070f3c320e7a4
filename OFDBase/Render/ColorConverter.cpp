/*
 * Converts a colour's component texts to one ARGB word. toArgb takes the components from the
 * palette or the colour's own value, has component parse each, scales them to fractions of the
 * space's maximum, and mixes them by the space's type.
 */
#include "Render/ColorConverter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ColorUtil.h"

namespace ofd {

namespace {

unsigned argb(unsigned red, unsigned green, unsigned blue)
{
    return ColorUtil::SkColorSetARGBInline(255, (unsigned char)red, (unsigned char)green, (unsigned char)blue);
}

}  // namespace

long ColorConverter::component(const std::string &token)
{
    if (!token.empty() && token[0] == '#')
        return long(std::min<unsigned long>(ColorUtil::parseHexColor(token), 0x7fffffffUL));
    // strtol sets errno on overflow but does not clear it on success. An overflow becomes -1 or
    // the largest value, which toArgb clamps to either end of the range.
    errno = 0;
    const long value = std::strtol(token.c_str(), nullptr, 10);
    return errno == ERANGE ? (value < 0 ? -1 : 0x7fffffffL) : value;
}

unsigned ColorConverter::toArgb(const CT_Color &color, const CT_ColorSpace *space)
{
    // A palette index (counted from 0) names the colour; one past the palette falls back to the Value.
    ST_Array value = color.getValue();
    if (space && color.getIndex() >= 0) {
        const ST_Array entry = space->getPalette().getCVByIndex(color.getIndex());
        if (entry.size() > 0)
            value = entry;
    }
    if (value.size() == 0)
        return 0;
    OFD_ColorSpace::Type type = OFD_ColorSpace::Type::RGB;
    int bits = 8;
    if (space && space->getType() != OFD_ColorSpace::Type::UNKNOWN) {
        type = space->getType();
        bits = int(space->getBitsPerComponent());
    }
    // Keeps the shift in range and the maximum above 0, as it is divided by.
    if (bits < 1 || bits > 16)
        bits = 8;
    // With 4 bits the maximum is 15, so a component of 5 becomes 1/3 and then byte 85.
    const double maximum = double((1L << bits) - 1);

    std::vector<double> fractions;  // each component as 0..1
    value.forEach([&](std::string_view token) {
        fractions.push_back(std::clamp(double(component(std::string(token))), 0.0, maximum) / maximum);
    });
    auto at = [&fractions](std::size_t i) { return i < fractions.size() ? fractions[i] : 0.0; };
    auto byte = [](double fraction) { return unsigned(std::lround(fraction * 255)); };

    switch (type) {
    case OFD_ColorSpace::Type::GRAY: {
        const unsigned gray = byte(at(0));
        return argb(gray, gray, gray);
    }
    case OFD_ColorSpace::Type::CMYK: {
        // Black dims all three: at 8 bits, "0 255 0 51" gives white 0.8 and so red 204, green 0,
        // blue 204.
        const double white = 1 - at(3);
        return argb(byte((1 - at(0)) * white), byte((1 - at(1)) * white), byte((1 - at(2)) * white));
    }
    default:
        return argb(byte(at(0)), byte(at(1)), byte(at(2)));
    }
}

}  // namespace ofd
