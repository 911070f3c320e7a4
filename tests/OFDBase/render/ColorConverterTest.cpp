// Colour components to ARGB words in every colour space, scaled by bits per component and clamped.
#include <gtest/gtest.h>

#include "Render/ColorConverter.h"

using ofd::BitsPerComponent;
using ofd::ColorConverter;
using ofd::CT_Color;
using ofd::CT_ColorSpace;
using Type = ofd::OFD_ColorSpace::Type;

// Each row builds its own colour and colour space, and the expected word reads as 0xAARRGGBB with
// alpha ff in every row, so a wrong byte points at the component that went wrong.
TEST(ColorConverter, ConvertsEachSpaceScaledByItsBits)
{
    struct Case {
        const char *value;
        Type type;  // UNKNOWN: no colour space
        BitsPerComponent bits;
        unsigned expected;
    };
    // With 4 bits the top value is 15, so 8 becomes 8 x 255 / 15 = 136 (0x88). With 16 bits, 32768
    // x 255 / 65535 is just over 127.5 and has to round up to 128 (0x80). 300 and -5 clamp to 255
    // and 0, RGB components left out count as 0, and a CMYK black of 128 leaves 255 - 128 = 127
    // (0x7f).
    const Case cases[] = {
        {"255 0 0", Type::UNKNOWN, BitsPerComponent::Bits8, 0xffff0000u},
        {"300 -5 128", Type::RGB, BitsPerComponent::Bits8, 0xffff0080u},
        {"15 0 8", Type::RGB, BitsPerComponent::Bits4, 0xffff0088u},
        {"0.0 0.5 128", Type::RGB, BitsPerComponent::Bits8, 0xff000080u},
        {"#FF #80 #0", Type::RGB, BitsPerComponent::Bits8, 0xffff8000u},
        {"12", Type::RGB, BitsPerComponent::Bits8, 0xff0c0000u},
        {"#80", Type::GRAY, BitsPerComponent::Bits8, 0xff808080u},
        {"32768", Type::GRAY, BitsPerComponent::Bits16, 0xff808080u},
        {"1", Type::GRAY, BitsPerComponent::Bits1, 0xffffffffu},
        {"0 0 0 0", Type::CMYK, BitsPerComponent::Bits8, 0xffffffffu},
        {"0 0 0 255", Type::CMYK, BitsPerComponent::Bits8, 0xff000000u},
        {"255 0 0 0", Type::CMYK, BitsPerComponent::Bits8, 0xff00ffffu},
        {"0 255 255 0", Type::CMYK, BitsPerComponent::Bits8, 0xffff0000u},
        {"1 0 0 0", Type::CMYK, BitsPerComponent::Bits1, 0xff00ffffu},
        {"0 0 0 128", Type::CMYK, BitsPerComponent::Bits8, 0xff7f7f7fu},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.value);
        const CT_Color color(ofd::ST_Array(each.value, " "));
        CT_ColorSpace space(each.type);
        space.setBitsPerComponent(each.bits);
        // An UNKNOWN row passes a null space, so its components are read as 8-bit RGB whatever was
        // set on the space.
        EXPECT_EQ(ColorConverter::toArgb(color, each.type == Type::UNKNOWN ? nullptr : &space), each.expected);
    }
}

// The result is 0, fully transparent, and not opaque black (0xff000000), with or without a space.
TEST(ColorConverter, AColourWithoutComponentsIsNoColour)
{
    EXPECT_EQ(ColorConverter::toArgb(CT_Color(), nullptr), 0u);
    CT_ColorSpace gray(Type::GRAY);
    EXPECT_EQ(ColorConverter::toArgb(CT_Color(), &gray), 0u);
}

TEST(ColorConverter, ReadsComponentTexts)
{
    EXPECT_EQ(ColorConverter::component("#80"), 128);
    EXPECT_EQ(ColorConverter::component("##1f"), 31);
    EXPECT_EQ(ColorConverter::component("#"), 0);
    EXPECT_EQ(ColorConverter::component("0.0"), 0);
    EXPECT_EQ(ColorConverter::component("77abc"), 77);
    EXPECT_EQ(ColorConverter::component("abc"), 0);
    // More digits than fit saturate at 2^31 - 1 and do not wrap.
    EXPECT_EQ(ColorConverter::component("99999999999999999999999"), 0x7fffffffL);
}
