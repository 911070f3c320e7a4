/*
 * Pins down how ColorUtil packs colour components and how its three parsers differ on bad text.
 * parseHexColor keeps the digits it could read or gives 0, parseRgbColor gives black, and
 * parseColor throws std::invalid_argument. Exchanging one for another therefore changes what a
 * caller sees on bad input.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ColorUtil.h"

namespace {

TEST(ColorUtil, PacksArgbComponents)
{
    EXPECT_EQ(ColorUtil::SkColorSetARGBInline(255, 0x12, 0x34, 0x56), 0xFF123456u);
    EXPECT_EQ(ColorUtil::SkColorSetARGBInline(0, 0, 0, 0), 0u);
    EXPECT_EQ(ColorUtil::SkColorSetARGBInline(0x80, 0xFF, 0, 0x01), 0x80FF0001u);
}

TEST(ColorUtil, ParsesHexColoursWithoutEverThrowing)
{
    // Reading stops at the first character that is no hex digit, so "#12zz" gives 0x12. The two
    // longest texts assume an unsigned long of 64 bits.
    const std::pair<const char *, unsigned long> cases[] = {
        {"#FF8800", 0xFF8800},
        {"FF8800", 0xFF8800},
        {"", 0},
        {"#", 0},
        {"#12zz", 0x12},
        {"##ab", 0xAB},
        {"  0x1F", 0x1F},
        {"#80FF8800", 0x80FF8800},                    // more than six digits: the whole value
        {"#FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFul},  // the largest value that fits
        {"#1FFFFFFFFFFFFFFFF", 0},                    // too large for 64 bits
        {"zz", 0},
    };
    for (const auto &[text, expected] : cases) {
        // Starts at 1 so that an expected 0 has to come from the call and not from the initial
        // value.
        unsigned long value = 1;
        EXPECT_NO_THROW(value = ColorUtil::parseHexColor(text)) << text;
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(ColorUtil, ReadsRgbComponentsOfSixDigitTexts)
{
    const ColorUtil::RgbColor color = ColorUtil::parseRgbColor("#FF8800");
    EXPECT_EQ(color.red, 255);
    EXPECT_EQ(color.green, 136);
    EXPECT_EQ(color.blue, 0);
    EXPECT_EQ(ColorUtil::parseColor_R("#0a1B2c"), 0x0A);
    EXPECT_EQ(ColorUtil::parseColor_G("#0a1B2c"), 0x1B);
    EXPECT_EQ(ColorUtil::parseColor_B("#0a1B2c"), 0x2C);

    // Anything else is black rather than a failure.
    for (const char *text : {"", "#", "FF8800", "#FF880", "#FF88000", "FF88000", "#GG8800"}) {
        const ColorUtil::RgbColor bad = ColorUtil::parseRgbColor(text);
        EXPECT_EQ(bad.red + bad.green + bad.blue, 0) << text;
    }
}

TEST(ColorUtil, ParsesColourTextsByDigitCount)
{
    // Without spaces the digit count decides: one digit serves all three components, two fill red
    // only, four fill red and green. In a list the first character of each word is dropped
    // whatever it is, so "xF x8 x0" gives 0F, 08, 00.
    const std::pair<const char *, unsigned long> cases[] = {
        {"#FF8800", 0xFF8800},
        {"#F80", 0x0F0800},  // one digit per component, not doubled
        {"#A", 0x0A0A0A},
        {"#FF", 0xFF0000},
        {"#FF88", 0xFF8800},
        {"#FF #88 #00", 0xFF8800},    // a list: each word without its first character
        {" #12\t#34\n#56 ", 0x123456},
        {" #ABCDEF ", 0xABCDEF},
        {"xF x8 x0", 0x0F0800},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ColorUtil::parseColor(text), expected) << text;
}

TEST(ColorUtil, ReportsUnreadableColourTexts)
{
    // Five and eight digits fail by their count, "#F8Q" by its last digit, and one bad word fails
    // the whole list.
    for (const char *text : {"#GG8800", "#Z", "#F8Q", "", "#", "#FF880", "#FF8800AA", "#FF #88 #0Z"})
        EXPECT_THROW(ColorUtil::parseColor(text), std::invalid_argument) << text;
}

}  // namespace
