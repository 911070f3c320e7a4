#include "CNumeric.h"

#include <clocale>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(CNumeric, ToDoubleReadsLikeStodWithADot)
{
    const struct {
        const char *text;
        double value;
        size_t index;
    } cases[] = {{"0.5", 0.5, 3}, {"  -2.25mm", -2.25, 7}, {"1e3 x", 1000, 3}, {"7,5", 7, 1}};
    for (const auto &c : cases) {
        size_t index = 0;
        EXPECT_DOUBLE_EQ(cnumeric::toDouble(c.text, &index), c.value) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
    }
    EXPECT_THROW(cnumeric::toDouble("x1"), std::invalid_argument);
    EXPECT_THROW(cnumeric::toDouble(""), std::invalid_argument);
    EXPECT_THROW(cnumeric::toDouble("1e999"), std::out_of_range);
}

TEST(CNumeric, ReadDoubleFallsBackInsteadOfThrowing)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {{"10.5", 10.5},  {" -0.25", -0.25}, {"3.7mm", 3.7},   {"7,5", 7},   {"", -1},
                 {"abc", -1},     {nullptr, -1},     {"1e999", -1},    {"nan", -1},  {"-inf", -1},
                 // Whole numbers are read by a faster reader; these are the ones it must leave to the C library.
                 {"+5", 5},       {"+-5", -1},       {"0x10", 16},     {"1e-400", -1}, {"-0e3", 0},
                 {"2.5e-1", 0.25}, {"1e-310", -1},   {"infinity", -1}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(cnumeric::readDouble(c.text, -1), c.value) << (c.text ? c.text : "null");
    EXPECT_DOUBLE_EQ(cnumeric::readDouble(""), 0);
    // The nearest double, as the C library finds it, for numbers with many digits.
    for (const char *digits : {"0.1", "123456.789012345678901234", "9007199254740993", "-3.0000000000000004441"})
        EXPECT_EQ(cnumeric::readDouble(digits), std::strtod(digits, nullptr)) << digits;
}

TEST(CNumeric, ToDoubleAndScopeIgnoreADecimalCommaLocale)
{
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is missing (scripts/setup-deps generates it)";
    EXPECT_DOUBLE_EQ(cnumeric::toDouble("0.5"), 0.5);
    EXPECT_DOUBLE_EQ(cnumeric::readDouble("10.5"), 10.5);
    {
        cnumeric::Scope numbersWithDot;
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        EXPECT_STREQ(text, "0.5");
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    EXPECT_STREQ(text, "0,5");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
