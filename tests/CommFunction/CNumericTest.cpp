#include "CNumeric.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The index is the count of characters consumed, leading spaces included: in "  -2.25mm" two
// spaces and five characters of number give 7. A comma ends the number, so "7,5" reads as 7 with
// index 1.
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

// The second argument comes back for missing, non-numeric, infinite and NaN texts, and for numbers
// too large or too small, subnormal 1e-310 among them. Trailing text after a number is no failure.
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

TEST(CNumeric, PlainDecimalsReadBitForBitAsTheCLibraryReadsThem)
{
    // Short decimals are read by dividing their digits by a power of ten; every digit count and decimal
    // count around the limits of that reading must give exactly what strtod gives, sign of zero included.
    std::vector<std::string> texts = {"-0", "-0.0", "+0", "0", ".5", "5.", "-.25", "9007199254740992",
                                      "9007199254740993", "900719925474099.3", "123456789012345678",
                                      "1234567890123456789", "0.1", "0.3", "2.675", "1.0000000000000000000001",
                                      "0.0000000000000000000001", "0.00000000000000000000001"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 20);
        std::string text = (random() % 3 == 0) ? "-" : "";
        // A point of 0 or of the full digit count writes no dot and leaves a whole number; 3
        // digits with point 1 give the form d.dd.
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(text);
    }
    for (const std::string &text : texts) {
        const double expected = std::strtod(text.c_str(), nullptr);
        double plain = 42;
        ASSERT_TRUE(cnumeric::readPlainDecimal(text, plain)) << text;
        const double read = cnumeric::readDouble(text.c_str());
        // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
        ASSERT_EQ(std::memcmp(&plain, &expected, sizeof expected), 0) << text << " read " << plain;
        ASSERT_EQ(std::memcmp(&read, &expected, sizeof expected), 0) << text << " read " << read;
    }
    // A refused text must leave the output as it was, hence the starting value of 42.
    double untouched = 42;
    for (const char *text : {"", "+", "-", ".", "1.2.3", "1e5", " 1", "1 ", "--1", "+-1", "0x1"})
        EXPECT_FALSE(cnumeric::readPlainDecimal(text, untouched)) << text;
    EXPECT_EQ(untouched, 42);
}

TEST(CNumeric, ToDoubleAndScopeIgnoreADecimalCommaLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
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
    // Once the Scope is gone, the comma must be back: it may change the locale for its own
    // lifetime only.
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    EXPECT_STREQ(text, "0,5");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
