/*
 * Pins down the text helpers of StrC: conversions between UTF-8 and two wide forms, numbers to and
 * from text, formatting, trimming, comparing, searching, splitting, wildcards and paths. Most
 * tests run a table of inputs through a function and, where a wide twin exists, feed it the same
 * row converted by StrToWStr. The tables are chosen for the edges, such as malformed bytes, empty
 * texts, embedded NULs and overflow, because callers can depend on exactly how each is answered.
 * One test changes the process locale and has to put it back for those that follow.
 */
#include "StrC.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale>
#include <regex>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;
constexpr size_t npos = std::string::npos;

// UTF-8 -> code-point form, and the prefix-keeping UTF-16 form, over well-formed and malformed texts.
TEST(StrC, Utf8ValidityRulesInBothConversions)
{
    struct Case {
        const char *label;
        std::string utf8;
        bool valid;
        std::wstring validPrefixUtf16;  // what FromUTF8Str keeps
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // "\xFFb" would be read as one oversized character, not as a bad byte and a letter.
    const Case cases[] = {
        {"ascii", "abc", true, L"abc"},
        {"empty", "", true, L""},
        {"two-byte", "\xC3\xA9", true, L"\u00E9"},
        {"three-byte CJK", "\xE4\xB8\xAD", true, L"\u4E2D"},
        {"byte-order mark kept", "\xEF\xBB\xBFx", true, L"\uFEFFx"},
        {"largest code point", "\xF4\x8F\xBF\xBF", true, std::wstring{wchar_t(0xDBFF), wchar_t(0xDFFF)}},
        {"invalid byte", "a\xFF" "b", false, L"a"},
        {"stray continuation", "a\x80", false, L"a"},
        {"overlong slash", "a\xC0\xAF", false, L"a"},
        {"overlong three-byte", "a\xE0\x80\xAF", false, L"a"},
        {"overlong four-byte", "a\xF0\x80\x80\xAF", false, L"a"},
        {"encoded surrogate", "a\xED\xA0\x80z", false, L"a"},
        {"above U+10FFFF", "a\xF4\x90\x80\x80", false, L"a"},
        {"five-byte lead", "a\xF8\x88\x80\x80\x80", false, L"a"},
        {"cut-off at end", "ab\xE4\xB8", false, L"ab"},
        {"cut-off before ascii", "ab\xE4" "c", false, L"ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Both pairs of functions must bring valid text back unchanged. On malformed text they
        // part ways: StrToWStr throws, while FromUTF8Str returns what came before the first bad
        // sequence. In "ab\xE4" followed by "c", the c is dropped too, although it is fine by
        // itself.
        if (c.valid) {
            EXPECT_EQ(StrC::Unicode2Ascii(StrC::StrToWStr(c.utf8)), c.utf8);
            EXPECT_EQ(StrC::ToUTF8Str(StrC::FromUTF8Str(c.utf8)), c.utf8);
        } else {
            EXPECT_THROW(StrC::StrToWStr(c.utf8), std::range_error);
        }
        EXPECT_EQ(StrC::FromUTF8Str(c.utf8), c.validPrefixUtf16);
        EXPECT_EQ(StrC::FromUTF8(c.utf8), c.utf8);  // always unchanged, valid or not
    }
}

// With the 32-bit wchar_t of Linux, StrToWStr yields one element per code point, while FromUTF8Str
// yields UTF-16 units. For U+1D11E, subtracting 0x10000 leaves 0xD11E; its upper ten bits, 0x34,
// give 0xD834 and its lower ten, 0x11E, give 0xDD1E.
TEST(StrC, CharactersAboveBmpDifferBetweenTheTwoWideForms)
{
    const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E
    const std::wstring utf16 = StrC::FromUTF8Str(clef);
    ASSERT_EQ(utf16.size(), 2u);
    EXPECT_EQ(utf16[0], wchar_t(0xD834));
    EXPECT_EQ(utf16[1], wchar_t(0xDD1E));
    EXPECT_EQ(StrC::ToUTF8Str(utf16), clef);
    // Unicode2Ascii expects code points, so it rejects surrogates even when they form a proper
    // pair. The output of FromUTF8Str has to go back through ToUTF8Str.
    EXPECT_THROW(StrC::Unicode2Ascii(utf16), std::range_error);
    EXPECT_EQ(StrC::StrToWStr(clef), std::wstring(1, wchar_t(0x1D11E)));
    EXPECT_THROW(StrC::Unicode2Ascii(std::wstring(1, wchar_t(0x110000))), std::range_error);
}

// Nothing is thrown here: the text before the bad element is returned and all that follows it is
// lost, valid letters included. Code points above 0xFFFF held in a single element are accepted
// beside surrogate pairs.
TEST(StrC, ToUtf8StrStopsAtAnUnpairedSurrogate)
{
    const struct {
        std::wstring utf16;
        std::string utf8;
    } cases[] = {
        {std::wstring{L'a', wchar_t(0xD834)}, "a"},                      // high surrogate at the end
        {std::wstring{L'a', wchar_t(0xD834), L'b', L'c'}, "a"},          // high surrogate without low
        {std::wstring{L'a', wchar_t(0xDD1E), L'b'}, "a"},                // lone low surrogate
        {std::wstring{L'a', wchar_t(0x1D11E), L'b'}, "a\xF0\x9D\x84\x9E" "b"},  // a code point is still written
        {std::wstring{L'a', wchar_t(0x110000), L'b'}, "a"},              // not a character at all
        {L"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrC::ToUTF8Str(c.utf16), c.utf8);
}

// The integer readers skip leading spaces, take a sign and ignore what follows the digits. They
// throw when there is no number or it does not fit: 3000000000 is past the 32-bit limit of
// 2147483647 but fits in 64 bits.
TEST(StrC, NumbersFromText)
{
    EXPECT_EQ(StrC::Convert2Int32("12px"), 12);
    EXPECT_EQ(StrC::Convert2Int32("  -7"), -7);
    EXPECT_EQ(StrC::Convert2Int32("+3"), 3);
    EXPECT_THROW(StrC::Convert2Int32("x"), std::invalid_argument);
    EXPECT_THROW(StrC::Convert2Int32(""), std::invalid_argument);
    EXPECT_THROW(StrC::Convert2Int32("3000000000"), std::out_of_range);
    EXPECT_EQ(StrC::Convert2Int64("3000000000"), 3000000000LL);
    EXPECT_THROW(StrC::Convert2Int64("99999999999999999999"), std::out_of_range);

    // Convert2Double does not throw for these texts: where no number can be read the result is 0,
    // and one too large becomes the largest double. An exponent without digits spoils the whole
    // text, so "1e" gives 0 and not 1, whereas a second dot merely ends the number.
    const struct {
        const char *text;
        double value;
    } doubles[] = {{"abc", 0}, {" 2.5kg", 2.5}, {"-1e3", -1000}, {"", 0}, {".5", 0.5}, {"7", 7},
                   {"1.", 1},   {"+5", 5},      {"00.50", 0.5},  {".", 0}, {"-", 0},    {"1.2.3", 1.2},
                   {"1e", 0},   {"1e400", std::numeric_limits<double>::max()}};
    for (const auto &c : doubles)
        EXPECT_DOUBLE_EQ(StrC::Convert2Double(c.text), c.value) << c.text;
    // A plain decimal too long for a double is read as the largest one, like one with an exponent.
    EXPECT_EQ(StrC::Convert2Double("1" + std::string(400, '0')), std::numeric_limits<double>::max());
    EXPECT_EQ(StrC::Convert2Double("-1" + std::string(400, '0')), -std::numeric_limits<double>::max());
    // The value 1e-401 lies below the smallest positive double, about 4.9e-324, and so becomes 0.
    EXPECT_EQ(StrC::Convert2Double("0." + std::string(400, '0') + "1"), 0);
}

TEST(StrC, NumbersToText)
{
    // Despite its name, ConvertFromString takes a number and returns its text.
    EXPECT_EQ(StrC::ConvertFromString(-42), "-42");
    // The smallest long long has no positive counterpart, so a conversion that began by negating
    // the value would overflow here.
    EXPECT_EQ(StrC::ConvertFromString(std::numeric_limits<long long>::min()), "-9223372036854775808");
    EXPECT_EQ(StrC::ConvertFromWString(1234567), L"1234567");
    EXPECT_EQ(StrC::ConvertFromWString(-5LL), L"-5");

    // Six significant digits are kept, as in a stream's default notation: 1234567 is rounded to
    // 1.23457e+06, and digits past the sixth cannot be recovered from the text.
    const struct {
        double value;
        const char *text;
    } doubles[] = {{0.5, "0.5"}, {1234567.0, "1.23457e+06"}, {1e-7, "1e-07"}, {2.0, "2"}, {-0.25, "-0.25"}};
    for (const auto &c : doubles) {
        EXPECT_EQ(StrC::ConvertStringFromDouble(c.value), c.text);
        EXPECT_EQ(StrC::Unicode2Ascii(StrC::ConvertFromDouble(c.value)), c.text);
    }

    std::stringstream stream;
    // Scientific notation is set first to show that the call replaces it with fixed notation;
    // otherwise the result would be 3.14e+00.
    stream << std::scientific;
    StrC::SetStringStreamPrecision(stream, 2);
    stream << 3.14159;
    EXPECT_EQ(stream.str(), "3.14");
}

TEST(StrC, Format)
{
    EXPECT_EQ(StrC::Format("%d-%s", 5, "x"), "5-x");
    EXPECT_EQ(StrC::Format(""), "");
    EXPECT_EQ(StrC::Format("plain"), "plain");
    EXPECT_EQ(StrC::Format("%.3f", 1.5), "1.500");
    EXPECT_EQ(StrC::Format("%ld", -2L), "-2");
    EXPECT_EQ(StrC::Format("a%cb", 0), "a");  // a NUL character ends the text
    EXPECT_EQ(StrC::Format("%s", ""), "");    // nothing written
    // With its brackets the result has 5002 characters, and it must come back whole, not cut to
    // the size of some buffer.
    const std::string longText(5000, 'z');
    EXPECT_EQ(StrC::Format("[%s]", longText.c_str()), "[" + longText + "]");

    // In a wide format %ls takes a wide string, while %s still takes a narrow one.
    EXPECT_EQ(StrC::Format(std::wstring(L"%d-%ls-%s"), 5, L"w", "n"), L"5-w-n");
    EXPECT_EQ(StrC::Format(std::wstring()), L"");
    // Long wide results are a case of their own: the C library's vswprintf only reports failure
    // when its buffer is too small, whereas vsnprintf returns the length it needs.
    const std::wstring longWide(3000, L'q');
    EXPECT_EQ(StrC::Format(std::wstring(L"<%ls>"), longWide.c_str()), L"<" + longWide + L">");
}

// Switches the process to a decimal-comma locale (C library and C++ global) for one test.
class DecimalCommaLocale {
public:
    // The name is copied before the switch, since the pointer from setlocale may not stay valid
    // after another call.
    DecimalCommaLocale() : savedNumeric_(std::setlocale(LC_NUMERIC, nullptr))
    {
        // A system without this locale leaves active_ false and the global C++ locale untouched;
        // constructing std::locale with a missing name would throw.
        active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        if (active_)
            savedGlobal_ = std::locale::global(std::locale("de_DE.UTF-8"));
    }
    ~DecimalCommaLocale()
    {
        if (active_)
            std::locale::global(savedGlobal_);
        // This comes last because setting a named global C++ locale also sets the C library's
        // locale in all categories and would override the restored LC_NUMERIC.
        std::setlocale(LC_NUMERIC, savedNumeric_.c_str());
    }
    bool active() const { return active_; }

private:
    std::string savedNumeric_;
    std::locale savedGlobal_;
    bool active_ = false;
};

// Once QApplication runs, LC_NUMERIC follows the environment; numbers must still read and print with '.'.
TEST(StrC, NumbersIgnoreADecimalCommaLocale)
{
    DecimalCommaLocale german;
    if (!german.active())
        GTEST_SKIP() << "the de_DE.UTF-8 locale is missing (scripts/setup-deps generates it)";
    char plain[16];
    std::snprintf(plain, sizeof plain, "%.1f", 0.5);
    // Without a comma here, the checks below would pass even for code that follows the locale.
    ASSERT_STREQ(plain, "0,5") << "the locale should print a decimal comma";

    EXPECT_EQ(StrC::Format("%.2f", 2.5), "2.50");
    EXPECT_EQ(StrC::Format(std::wstring(L"%.2f"), 2.5), L"2.50");
    EXPECT_DOUBLE_EQ(StrC::Convert2Double("0.5"), 0.5);
    EXPECT_EQ(StrC::ConvertStringFromDouble(1234.5), "1234.5");
    EXPECT_EQ(StrC::ConvertFromDouble(0.25), L"0.25");
    // Formatting switches only its own call: the C library still prints a comma afterwards.
    std::snprintf(plain, sizeof plain, "%.1f", 0.5);
    EXPECT_STREQ(plain, "0,5");
}

TEST(StrC, CaseMappingChangesAsciiLettersOnly)
{
    EXPECT_EQ(StrC::ToUpper("abc-\xC3\xA9z"), "ABC-\xC3\xA9Z");
    EXPECT_EQ(StrC::ToLower("ABC-\xC3\x89Z"), "abc-\xC3\x89z");
    EXPECT_EQ(StrC::ToUpper(std::wstring(L"doc_0")), L"DOC_0");
    EXPECT_EQ(StrC::ToLower(std::wstring(L"DOC_0")), L"doc_0");
}

// Tabs, line breaks and the wider Unicode spaces all count as text. In "\t a " the leading tab
// therefore shields the space behind it, and only the last space goes.
TEST(StrC, TrimRemovesOnlySpaces)
{
    const struct {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {"\t a ", "\t a"},
        {"", ""},
        {"   ", ""},
        {"  a b  ", "a b"},
        {"\xC2\xA0" "a\xE3\x80\x80", "\xC2\xA0" "a\xE3\x80\x80"},  // U+00A0 and U+3000 stay
        {"\na\n", "\na\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StrC::Trim(c.text), c.trimmed);
        EXPECT_EQ(StrC::Trim(StrC::StrToWStr(c.text)), StrC::StrToWStr(c.trimmed));
    }
    EXPECT_EQ(StrC::TrimLeft(std::wstring(L"  a ")), L"a ");
    EXPECT_EQ(StrC::TrimRight(std::wstring(L"  a ")), L"  a");
    // The narrow form also refuses malformed UTF-8, so callers trimming text of unknown encoding
    // must expect an exception.
    EXPECT_THROW(StrC::Trim(std::string(" \xFF ")), std::range_error);
}

TEST(StrC, CompareAndEqual)
{
    const struct {
        std::string a, b;
        bool ignoreCase;
        int sign;
    } cases[] = {
        {"Doc_0", "DOC_0", true, 0},  {"Doc_0", "DOC_0", false, 1}, {"abc", "abd", false, -1},
        {"ab", "abc", false, -1},     {"abc", "ab", false, 1},      {"", "", false, 0},
        {"ab", "ABC", true, -1},      {"b", "A", true, 1},          {"\xC3\xA9", "\xC3\x89", true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        const int narrow = StrC::Compare(c.a, c.b, c.ignoreCase);
        // Compare returns differences, not just -1, 0 or 1, so they are reduced to their sign. For
        // "Doc_0" and "DOC_0" with case respected, 'o' minus 'O' is 32, which becomes 1.
        EXPECT_EQ((narrow > 0) - (narrow < 0), c.sign);
        EXPECT_EQ(StrC::Equal(c.a, c.b, c.ignoreCase), c.sign == 0);
        const int wide = StrC::Compare(StrC::StrToWStr(c.a), StrC::StrToWStr(c.b), c.ignoreCase);
        if (c.a.find('\xC3') == npos) {
            EXPECT_EQ((wide > 0) - (wide < 0), c.sign);
        }
    }
    // The difference of the lowered characters and, after an equal run, of the lengths.
    EXPECT_EQ(StrC::Compare("ab", "ABCD", true), -2);
    EXPECT_EQ(StrC::Compare("a", "C", true), 'a' - 'c');
    EXPECT_TRUE(StrC::Equal(std::wstring(L"Page"), std::wstring(L"pAGE"), true));
}

// The ignoreCase flag changes the kind of search, not only the treatment of letters. In "abcd",
// the needle "dc" is found at 2 with case respected, because c belongs to the set, but not at all
// with case ignored, because "dc" never occurs as a whole. Flipping the flag at a call can
// therefore change its result even for lowercase text.
TEST(StrC, FindIsASetSearchWithCaseAndASubstringSearchWithout)
{
    const struct {
        std::string text;
        size_t pos;
        std::string needle;
        bool ignoreCase;
        size_t found;
    } cases[] = {
        {"abcd", 0, "dc", false, 2},   // first of any needle character
        {"abcd", 0, "dc", true, npos}, // the needle as a whole
        {"ABC", 0, "bc", true, 1},
        {"abcabc", 2, "AB", true, 3},
        {"abc", 1, "", true, 1},       // empty needle: pos itself
        {"abc", 3, "", true, npos},
        {"abc", 0, "", false, npos},
        {"abc", 3, "c", false, npos},
        {"abc", 9, "c", true, npos},
        {"abc", 2, "bc", true, npos},  // fewer elements left than the needle has
        {"xyz", 0, "q", false, npos},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text + " / " + c.needle);
        EXPECT_EQ(StrC::Find(c.text, c.pos, c.needle, c.ignoreCase), c.found);
        // The texts are plain ASCII, one byte to a character, so the narrow and wide forms must
        // report the same positions.
        EXPECT_EQ(StrC::Find(StrC::StrToWStr(c.text), c.pos, StrC::StrToWStr(c.needle), c.ignoreCase), c.found);
        if (c.pos == 0) {
            EXPECT_EQ(StrC::Find(c.text, c.needle, c.ignoreCase), c.found);
        }
    }
    EXPECT_EQ(StrC::Find(std::wstring(L"ab\u4E2Dcd"), std::wstring(L"\u4E2D"), true), 2u);
}

// Since inserted text is not searched, a replacement that contains the pattern cannot loop: in
// "aaa" each of the three letters turns into "aa" once, which gives six.
TEST(StrC, ReplaceAll)
{
    const struct {
        std::string text, pattern, replacement, result;
    } cases[] = {
        {"x#y", "#", "", "xy"},
        {"a\\b\\c.png", "\\", "/", "a/b/c.png"},
        {"aaa", "a", "aa", "aaaaaa"},  // inserted text is never searched again
        {"abab", "ab", "x", "xx"},
        {"abc", "", "x", "abc"},       // an empty pattern changes nothing
        {"", "a", "b", ""},
        {std::string("a#b\0#c", 6), "#", "-", "a-b"},  // the narrow form stops at the first NUL
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StrC::ReplaceStringA(c.text, c.pattern, c.replacement), c.result);
        // Stopping at a NUL is expected of the narrow form only, so that row is not run through
        // the wide one.
        if (c.text.find('\0') == npos) {
            EXPECT_EQ(StrC::ReplaceString(StrC::StrToWStr(c.text), StrC::StrToWStr(c.pattern),
                                          StrC::StrToWStr(c.replacement)),
                      StrC::StrToWStr(c.result));
        }
    }
}

// These overloads drop empty pieces, wherever they occur. Delimiters are matched from the left:
// "a--b---c" cut at "--" gives a, then b, and the third dash stays with the c. An empty delimiter
// returns the text whole.
TEST(StrC, SplitPlain)
{
    const struct {
        std::string text, delimiter;
        Strings pieces;
    } byString[] = {
        {",a,,b,", ",", {"a", "b"}},  {"a--b---c", "--", {"a", "b", "-c"}}, {"", ",", {}},
        {"abc", "", {"abc"}},         {"a-b", "--", {"a-b"}},                {"1  2 ", " ", {"1", "2"}},
        {"a<>", "<>", {"a"}},
    };
    for (const auto &c : byString)
        EXPECT_EQ(StrC::SplitString(c.text, c.delimiter), c.pieces) << c.text;

    EXPECT_EQ(StrC::SplitString(std::string(",a,,b,"), ','), (std::list<std::string>{"a", "b"}));
    EXPECT_EQ(StrC::SplitString(std::string(""), ','), std::list<std::string>{});
    EXPECT_EQ(StrC::SplitString(std::wstring(L";x;;y"), L';'), (std::list<std::wstring>{L"x", L"y"}));
    // Without a delimiter, any run of whitespace separates, including line breaks, form feeds and
    // vertical tabs.
    EXPECT_EQ(StrC::SplitString(std::string("  a \t b  ")), (Strings{"a", "b"}));
    EXPECT_EQ(StrC::SplitString(std::string("a\nb\r\fc\vd")), (Strings{"a", "b", "c", "d"}));
    EXPECT_EQ(StrC::SplitString(std::string(" ")), Strings{});
}

// Unlike SplitString, this keeps empty pieces at the front and in the middle and drops only the
// one after a final delimiter. Empty text gives one empty piece, not none, so code that counts
// pieces cannot swap one function for the other.
TEST(StrC, SplitByRegex)
{
    const struct {
        std::string text, pattern;
        Strings pieces;
    } cases[] = {
        {",a,,b,", ",", {"", "a", "", "b"}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {" M 1  2\n", "\\s+", {"", "M", "1", "2"}},
        {"a1b22c", "[0-9]+", {"a", "b", "c"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrC::SplitStringByRegex(c.text, c.pattern), c.pieces) << c.text;
    EXPECT_THROW(StrC::SplitStringByRegex("abc", "(unclosed"), std::regex_error);
}

// Patterns are separated by semicolons, and each becomes an anchored alternative in which * turns
// into .* and ? into a single dot, while other regex signs are escaped. Empty patterns vanish. A
// *.* anywhere reduces the whole list to .*, which also matches names without a dot.
TEST(StrC, WildcardsToRegex)
{
    const struct {
        std::wstring patterns, regex;
    } cases[] = {
        {L"*.txt;a?c", L"^.*\\.txt$|^a.c$"},
        {L"*.doc;*.*", L".*"},
        {L";;", L""},
        {L"a|b", L"^a|b$"},
        {L"x\\y(1)+[2]{3}/$^", L"^x\\\\y\\(1\\)\\+\\[2\\]\\{3\\}\\/\\$\\^$"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrC::WhilCard2Regex(c.patterns), c.regex);
    const std::wregex ofdFiles(StrC::WhilCard2Regex(L"*.ofd;*.pdf"));
    EXPECT_TRUE(std::regex_match(std::wstring(L"report.ofd"), ofdFiles));
    // The dot of the pattern is escaped, so no other character can stand in for it.
    EXPECT_FALSE(std::regex_match(std::wstring(L"reportxofd"), ofdFiles));
    EXPECT_TRUE(StrC::HasWhilCard(L"a?"));
    EXPECT_TRUE(StrC::HasWhilCard(L"*"));
    EXPECT_FALSE(StrC::HasWhilCard(L"a.b"));
}

TEST(StrC, PathAndByteHelpers)
{
    EXPECT_EQ(StrC::normalizePath("\\a"), "a");
    EXPECT_EQ(StrC::normalizePath("//a/b"), "a/b");
    EXPECT_EQ(StrC::normalizePath("//Doc_0/Signs//Sign_0/./Signature.xml"), "Doc_0/Signs/Sign_0/Signature.xml");
    // Backslashes count as separators, the ".." cancels b, and the trailing slash is dropped.
    EXPECT_EQ(StrC::normalizePath("a\\b/../c/"), "a/c");
    EXPECT_EQ(StrC::normalizePath("../a"), "../a") << "never leaves the package";
    // The first ".." cancels a; the second has nothing left to cancel and is kept.
    EXPECT_EQ(StrC::normalizePath("a/../../b"), "../b");
    EXPECT_EQ(StrC::normalizePath("/"), "");
    EXPECT_EQ(StrC::normalizePath(""), "");
    EXPECT_EQ(StrC::normalizePath("a/b"), "a/b");
    EXPECT_EQ(StrC::normalizePath("/Doc_0/Res/a.png"), "Doc_0/Res/a.png");
    EXPECT_EQ(StrC::normalizePath("a/./b"), "a/b");
    EXPECT_EQ(StrC::normalizePath("/a/b/.."), "a");
    // Only segments that are exactly "." or ".." are special; longer names starting with dots are
    // ordinary.
    EXPECT_EQ(StrC::normalizePath("a/.b/..c"), "a/.b/..c");
    // Blank means empty here: a single space already counts as content.
    EXPECT_FALSE(StrC::isBlank(" "));
    EXPECT_TRUE(StrC::isBlank(""));
    // Line feeds and NULs are removed, but the carriage return stays, so Windows line ends are
    // only half stripped.
    EXPECT_EQ(StrC::removeNewline(std::string("a\nb\r\n\0c", 7)), "ab\rc");
    // The suffix also occurs at the start, so taking the first match from the front would give the
    // wrong answer.
    EXPECT_TRUE(StrC::endsWith("abab", "ab"));
    EXPECT_TRUE(StrC::endsWith("abab", ""));
    EXPECT_FALSE(StrC::endsWith("ab", "abab"));
    EXPECT_FALSE(StrC::endsWith("abab", "ba"));
    EXPECT_FALSE(StrC::startsWith("ab", "abc"));
    EXPECT_TRUE(StrC::startsWith("abc", "ab"));
    EXPECT_TRUE(StrC::startsWith("", ""));
    // The length is passed explicitly, because a string built from the literal alone would end at
    // the NUL; all three bytes must survive the round trip.
    const std::string bytes("a\0b", 3);
    EXPECT_EQ(StrC::vectorCharToString(StrC::stringToVectorChar(bytes)), bytes);
    EXPECT_EQ(StrC::stringToVectorChar(bytes).size(), 3u);
}

}  // namespace
