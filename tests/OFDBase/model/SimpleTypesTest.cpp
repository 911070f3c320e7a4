/*
 * Pins down how the basic OFD value types and the path and offset helpers turn text into values
 * and back, mostly with tables of inputs and results run through one loop. Numbers come first,
 * then the types that read them, then OFDUitls, and last the choice of a page's effective box.
 * Many rows record what damaged input yields, such as a half-filled box or a zero, so a parser
 * change that looks harmless can fail here. The tests share no fixture; the numeric locale is
 * process-wide, and the test that changes it puts it back.
 */
#include "basicStructure/CT_PageArea.h"
#include "basicStructure/OFDUitls.h"
#include "basicStructure/ST_Array.h"
#include "basicStructure/ST_Box.h"
#include "basicStructure/ST_Loc.h"
#include "basicStructure/ST_Pos.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using ofd::OFDUitls;
using ofd::ST_Array;
using ofd::ST_Box;
using ofd::ST_Loc;
using ofd::ST_Pos;
using ofd::ST_TID;
using Strings = std::vector<std::string>;

TEST(NumberRule, PrintsTheThreeForms)
{
    // Whole values print without decimals and others with three, but small ones get enough
    // decimals for three significant digits: 0.05 gives 0.0500 and 0.000012345 gives 0.0000123.
    // Rounding up to a whole value leaves 1.0, and the tiny values 1e-10 and -1e-10 print
    // differently.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {297, "297"},          {210.0, "210"},          {-2, "-2"},
        {-0.0, "0"},           {0, "0"},                {1.5, "1.500"},
        {12.3456789, "12.346"}, {0.5, "0.500"},         {0.123456, "0.123"},
        {0.05, "0.0500"},      {0.000012345, "0.0000123"}, {-0.25, "-0.250"},
        {0.999999999, "1.0"},  {1e-10, "0"},            {-1e-10, "-0.00000000"},
        {-12.5, "-12.500"},    {1e20, "100000000000000000000.000"},  // beyond the 64-bit range
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto &c : cases) {
        // Both formatters run over the same table, so neither can change its output without the
        // other.
        EXPECT_EQ(ofd::ST_Base::fmt(c.value), c.text) << c.value;
        EXPECT_EQ(OFDUitls::fmt(c.value), c.text) << c.value;
    }
}

TEST(NumberRule, IgnoresADecimalCommaLocale)
{
    // With a null argument setlocale() only reports the current locale. Its result may be
    // overwritten by the next call, so it is copied into a string before the locale changes.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale() leaves the locale as it was, so skipping here needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is missing (scripts/setup-deps generates it)";
    // Under this locale the C library writes 0.5 with a comma and stops reading at a point, so
    // formatting or parsing that followed the locale would fail the checks below.
    EXPECT_EQ(ofd::ST_Base::fmt(0.5), "0.500");
    EXPECT_EQ(ofd::ST_Base::fmt(12.3456789), "12.346");
    EXPECT_EQ(ST_Pos("0.5 297", " ").toString(), "0.500 297");
    EXPECT_EQ(ST_Array({"210", "1.5"}).toString(), "210.00 1.5");
    const ST_Box box("0.5 0 210.25 297", " ");
    EXPECT_DOUBLE_EQ(box.x, 0.5);
    EXPECT_DOUBLE_EQ(box.width, 210.25);
    EXPECT_EQ(ST_Array("1.5 2.25", " ").getDoubles(), (std::vector<double>{1.5, 2.25}));
    EXPECT_EQ(OFDUitls::parseDelta(ST_Array("0.5 g 2 1.25", " ")), (std::vector<double>{0.5, 1.25, 1.25}));
    // A failed EXPECT lets the test run on to this line. An ASSERT placed above would return early
    // and leave the comma locale set for later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ST_TID, ReadsUnsignedNumbersAndOrdersByValue)
{
    // Zero is both the default and the result for unreadable text, so a value of 0 does not tell
    // the two apart.
    EXPECT_EQ(ST_TID().value, 0u);
    EXPECT_EQ(ST_TID(std::string("42")).value, 42u);
    EXPECT_EQ(ST_TID(std::string(" 7abc")).value, 7u);
    EXPECT_EQ(ST_TID(std::string("abc")).value, 0u);
    EXPECT_EQ(ST_TID(std::string("")).value, 0u);
    EXPECT_EQ(ST_TID(std::string("18446744073709551615")).value, 18446744073709551615ULL);
    // Read as a stream reads an unsigned number: blanks and a sign skipped, a minus wrapping around, a number
    // too large for 64 bits none.
    EXPECT_EQ(ST_TID(std::string("\t\n+9")).value, 9u);
    EXPECT_EQ(ST_TID(std::string("-1")).value, 18446744073709551615ULL);
    // One sign is accepted; a second one leaves no number to read.
    EXPECT_EQ(ST_TID(std::string("+-1")).value, 0u);
    EXPECT_EQ(ST_TID(std::string("18446744073709551616")).value, 0u);
    // Reading is decimal: the leading 0 is taken and the x ends the number.
    EXPECT_EQ(ST_TID(std::string("0x10")).value, 0u);
    EXPECT_EQ(ST_TID(5), ST_TID(std::string("5")));
    EXPECT_NE(ST_TID(5), ST_TID(6));
    // The larger key is inserted first, so finding 1 at the front shows that the order comes from
    // the value.
    std::map<ST_TID, int> byId{{ST_TID(3), 3}, {ST_TID(1), 1}};
    EXPECT_EQ(byId.begin()->second, 1);
}

TEST(ST_Loc, KeepsTheTextAndResolvesAgainstABase)
{
    ST_Loc loc("/Doc_0/Pages/Page_0/Content.xml");
    EXPECT_TRUE(loc.isValid());
    EXPECT_EQ(loc.getOriginalLocPath(), "/Doc_0/Pages/Page_0/Content.xml");
    EXPECT_EQ(loc.getTrimLeadingSlash(), "Doc_0/Pages/Page_0/Content.xml");
    // The root name is the folder directly above the file, not the first segment, hence Page_0 and
    // not Doc_0. It is empty when no folder stands above the file, as with /a.xml below.
    EXPECT_EQ(loc.getRootName(), "Page_0");
    loc = "";  // an empty text changes nothing
    EXPECT_EQ(loc.getOriginalLocPath(), "/Doc_0/Pages/Page_0/Content.xml");
    EXPECT_FALSE(ST_Loc().isValid());
    EXPECT_FALSE(ST_Loc("").isValid());
    // Just one leading slash is removed, so a doubled one still leaves a path that starts with a
    // slash.
    EXPECT_EQ(ST_Loc("//a").getTrimLeadingSlash(), "/a");

    const struct {
        const char *loc;
        const char *rootName;
    } roots[] = {{"Doc_0/Document.xml", "Doc_0"}, {"Document.xml", ""}, {"/a.xml", ""}};
    for (const auto &c : roots)
        EXPECT_EQ(ST_Loc(c.loc).getRootName(), c.rootName) << c.loc;

    // A leading slash makes the location ignore the base and keep its slash. Dot segments are
    // resolved, and steps above the top are dropped: from Doc_0 the first .. of ../../../x.xml
    // removes Doc_0 and the other two have nothing left to remove.
    const struct {
        const char *loc;
        const char *base;
        const char *resolved;
    } cases[] = {
        {"Pages/Page_0/Content.xml", "Doc_0", "Doc_0/Pages/Page_0/Content.xml"},
        {"../Res/a.png", "Doc_0/Pages", "Doc_0/Res/a.png"},
        {"/Doc_0/Res/a.png", "Doc_0/Pages", "/Doc_0/Res/a.png"},
        {"./a/./b.xml", "Doc_0", "Doc_0/a/b.xml"},
        {"../../../x.xml", "Doc_0", "x.xml"},
        {"a.xml", "", "a.xml"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ST_Loc(c.loc).toPath(c.base), std::filesystem::path(c.resolved)) << c.loc;
        EXPECT_EQ(ST_Loc(c.loc).getRelativePathByString(c.base), c.resolved) << c.loc;
    }
    // A non-empty text gives a default location its path, whereas the empty assignment above left
    // the old path in place.
    ST_Loc assigned;
    assigned = std::string("Doc_0/Signs/Signatures.xml");
    EXPECT_EQ(assigned.getRelativePath("x"), std::filesystem::path("x/Doc_0/Signs/Signatures.xml"));
}

TEST(ST_Box, ReadsFourNumbers)
{
    // Two steps decide the result. The text must split at the separator into exactly four
    // non-empty pieces, or the box stays as it was; then numbers are read in a row until one
    // fails. In "5 6 7x 8" the width still takes 7, the x fails the next read, and the height is
    // 0.
    const struct {
        const char *text;
        ST_Box box;
    } cases[] = {
        {"0 0 210 297", {0, 0, 210, 297}},
        {"  1.5  2 3e1 -4 ", {1.5, 2, 30, -4}},
        {"0 0 a 297", {0, 0, 0, 0}},          // reading stops at the bad piece
        {"5 6 7x 8", {5, 6, 7, 0}},
        {"0 0 210", {0, 0, 0, 0}},            // wrong count: unchanged
        {"1 2 3 4 5", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"   ", {0, 0, 0, 0}},
        {"+1 .5 -.5 5.", {1, 0.5, -0.5, 5}},
        {"\t1 2 3 4\n", {1, 2, 3, 4}},       // tabs and line breaks stay inside pieces
        {"1\t2 3 4 5", {1, 2, 3, 4}},         // four pieces, the first "1\t2": read as one stream
        {"0x10 2 3 4", {0, 0, 0, 0}},          // the stream reads hexadecimal as 0 and stops
    };
    for (const auto &c : cases) {
        // From an attribute's text, and from a string as other readers pass it: the same box.
        for (const ST_Box &box : {ST_Box(c.text, " "), ST_Box(std::string(c.text), std::string(" "))}) {
            EXPECT_DOUBLE_EQ(box.x, c.box.x) << c.text;
            EXPECT_DOUBLE_EQ(box.y, c.box.y) << c.text;
            EXPECT_DOUBLE_EQ(box.width, c.box.width) << c.text;
            EXPECT_DOUBLE_EQ(box.height, c.box.height) << c.text;
        }
    }
    // Starting from nines shows what a zero box would hide: the read that fails stores 0 in its
    // own field, and the fields after it are not touched. The text gives 1, 2, 0 and 9.
    ST_Box kept(9, 9, 9, 9);
    kept.setBox("1 2 bad 4", " ");
    EXPECT_DOUBLE_EQ(kept.x, 1);
    EXPECT_DOUBLE_EQ(kept.width, 0);
    EXPECT_DOUBLE_EQ(kept.height, 9);  // after the bad piece values keep what they held

    // A decimal too long for a double reads as the largest one and stops the reading, like a bad piece.
    ST_Box huge(9, 9, 9, 9);
    // A one followed by 400 zeros is far above the largest double, about 1.8e308. The width
    // staying 9 shows that no further read is tried after the overflow.
    huge.setBox("-1.25 1" + std::string(400, '0') + " 3 4", " ");
    EXPECT_EQ(huge.x, -1.25);
    EXPECT_EQ(huge.y, std::numeric_limits<double>::max());
    EXPECT_EQ(huge.width, 9);
    EXPECT_EQ(huge.height, 9);
    // Another separator than a blank reads the joined text as one stream too: "1,2,3,4" stops after 1.
    ST_Box commas(9, 9, 9, 9);
    // Splitting at commas gives four pieces, so the count check passes. The reading then meets the
    // comma itself, which stores 0 in y and leaves width at 9.
    commas.setBox("1,2,3,4", ",");
    EXPECT_EQ(commas.x, 1);
    EXPECT_EQ(commas.y, 0);
    EXPECT_EQ(commas.width, 9);
}

TEST(ST_Box, MalformedBytesDoNotThrow)
{
    // These bytes are not valid UTF-8, so the test fails if setBox() ever gains a text conversion
    // that throws on them.
    const std::string damaged = "0 \xFF 210 \xC3 297 \xED\xA0\x80";
    ST_Box box(1, 1, 1, 1);
    EXPECT_NO_THROW(box.setBox(damaged, " "));
    EXPECT_DOUBLE_EQ(box.x, 1);  // six pieces: unchanged
    ST_Box four;
    // Here the damaged byte is one of exactly four pieces, so the count check passes and the
    // number reader itself has to cope with it.
    EXPECT_NO_THROW(four.setBox("0 0 \xFF 1", " "));
    EXPECT_DOUBLE_EQ(four.width, 0);
}

TEST(ST_Pos, ReadsAndPrints)
{
    EXPECT_TRUE(ST_Pos("", " ").isNull());
    // A lone number sets x and leaves y at 0; no error is raised for the missing one.
    const ST_Pos five("5", " ");
    EXPECT_DOUBLE_EQ(five.x, 5);
    EXPECT_DOUBLE_EQ(five.y, 0);
    // Repeated blanks are skipped and numbers after the second are ignored, so the 9 has no
    // effect.
    const ST_Pos both("  1.5  -2 9", " ");
    EXPECT_DOUBLE_EQ(both.x, 1.5);
    EXPECT_DOUBLE_EQ(both.y, -2);
    EXPECT_EQ(ST_Pos(0.5, 297).toString(), "0.500 297");
    // Unlike ST_Box, a position reports a bad number by throwing, so callers that read file text
    // have to be ready for both exception types.
    EXPECT_THROW(ST_Pos("x 1", " "), std::invalid_argument);
    EXPECT_THROW(ST_Pos("1 y", " "), std::invalid_argument);
    EXPECT_THROW(ST_Pos("1e999 1", " "), std::out_of_range);
    ST_Pos unfinished(7, 7);
    // x is stored before y is parsed and is not rolled back when y fails, so a caller that catches
    // the exception holds a mix of new and old: 3 from the text and the earlier 7.
    EXPECT_THROW(unfinished.set("3 bad", " "), std::invalid_argument);
    EXPECT_DOUBLE_EQ(unfinished.x, 3);
    EXPECT_DOUBLE_EQ(unfinished.y, 7);
    // A single non-zero coordinate is enough for a position not to be null.
    EXPECT_FALSE(ST_Pos(0, 1).isNull());
}

TEST(ST_Array, ReadsTokensFromText)
{
    // The text is a std::string because the last row holds a NUL. Its length of 8 counts the 1, a
    // blank, a, NUL, b, two blanks and the 2; built from the bare literal it would end at the NUL.
    const struct {
        std::string text;
        Strings tokens;
    } cases[] = {
        {"1  2 ", {"1", "2"}},
        {"", {}},
        {"  ", {}},
        {"1 0 0 1 10.5 20", {"1", "0", "0", "1", "10.5", "20"}},
        {"a\tb c", {"a\tb", "c"}},
        {"1 \xFF 2", {"1", "\xFF", "2"}},  // bytes from a file are kept, never converted
        {" \t 1\n2   3\r", {"\t", "1\n2", "3\r"}},  // only blanks separate
        {std::string("1 a\0b  2", 8), {"1", std::string("a\0b", 3), "2"}},
    };
    for (const auto &c : cases) {
        ST_Array array(c.text, " ");
        EXPECT_EQ(array.getArray(), c.tokens) << c.text;
        EXPECT_EQ(array.size(), static_cast<int>(c.tokens.size()));
        // Read straight from an attribute's text: the same tokens.
        EXPECT_EQ(ST_Array::fromBlankSeparated(c.text).getArray(), c.tokens) << c.text;
        // And read in two pieces cut next to any blank.
        for (size_t cut = 0; cut <= c.text.size(); ++cut) {
            // Each append starts a new token, so a cut inside a token would turn it into two. Cuts
            // without a blank on either side are therefore skipped: for "1  2 " cut 0 is left out
            // and cuts 1 to 5 run.
            if ((cut == 0 || c.text[cut - 1] != ' ') && (cut == c.text.size() || c.text[cut] != ' '))
                continue;
            ST_Array pieces = ST_Array::fromBlankSeparated(std::string_view(c.text).substr(0, cut));
            pieces.appendBlankSeparated(std::string_view(c.text).substr(cut));
            EXPECT_EQ(pieces.getArray(), c.tokens) << c.text << " cut at " << cut;
        }
    }
    ST_Array kept("1 2", " ");
    // An empty text leaves the tokens already held in place; it does not clear the array.
    kept.setElement("", " ");
    EXPECT_EQ(kept.getArray(), (Strings{"1", "2"}));
    // getArray() hands out the array's own tokens, so a change made through it shows up in
    // toString().
    kept.getArray().push_back("3");
    EXPECT_EQ(kept.toString(), "1 2 3");
    EXPECT_EQ(ST_Array().toString(), "");
    EXPECT_EQ(ST_Array("1 \xFF 2", " ").toString(), "1 \xFF 2");
    // A token that is no number becomes 0 and is not dropped, so the values keep the same
    // positions as the tokens.
    EXPECT_EQ(ST_Array("1 x 2.5 -3", " ").getDoubles(), (std::vector<double>{1, 0, 2.5, -3}));
}

TEST(ST_Array, PackedAndUnpackedTokensReadTheSame)
{
    // Tokens stay packed until getArray() is asked for; every reader sees the same tokens either way, and a
    // copy keeps what was changed through getArray().
    const auto tokensOf = [](const ST_Array &array) {
        Strings seen;
        array.forEach([&seen](std::string_view token) { seen.emplace_back(token); });
        return seen;
    };
    // Splitting at the bar gives x, an empty piece, " 2.5", an empty piece, a single blank, "y z"
    // and an empty piece. The empty ones and the one that is just a blank are dropped, while
    // blanks inside a kept token stay.
    ST_Array packed("x|| 2.5|| |y z|", "|");
    EXPECT_EQ(tokensOf(packed), (Strings{"x", " 2.5", "y z"}));
    EXPECT_EQ(packed.size(), 3);
    // The blank in front of 2.5 does not matter to the number reader, while x and "y z" each count
    // as 0.
    EXPECT_EQ(packed.getDoubles(), (std::vector<double>{0, 2.5, 0}));
    const ST_Array copied = packed;
    EXPECT_EQ(tokensOf(copied), tokensOf(packed));

    ST_Array changed = packed;
    // This unpacks the copy alone; the checks below compare it with the array it came from.
    changed.getArray().erase(changed.getArray().begin());
    changed.getArray().push_back("7");
    const ST_Array changedCopy = changed;
    EXPECT_EQ(tokensOf(changedCopy), (Strings{" 2.5", "y z", "7"}));
    // The first token begins with a blank, as the check above shows, yet the joined text does not,
    // so toString() is not an exact join of the tokens.
    EXPECT_EQ(changedCopy.toString(), "2.5 y z 7");
    EXPECT_EQ(changedCopy.size(), 3);
    EXPECT_EQ(tokensOf(packed), (Strings{"x", " 2.5", "y z"}));  // the source is untouched

    // Reading new text after an unpack starts over from that text.
    changed.setElement("4 5", " ");
    EXPECT_EQ(changed.getArray(), (Strings{"4", "5"}));
    // A token holding a NUL byte is kept whole.
    const ST_Array withNul({std::string("a\0b", 3), "c"});
    EXPECT_EQ(tokensOf(withNul), (Strings{std::string("a\0b", 3), "c"}));
    EXPECT_EQ(withNul.size(), 2);
}

TEST(ST_Array, BuildsFromAListOfTexts)
{
    // A text of digits alone is rewritten with two decimals, so 210 becomes 210.00. The others
    // pass through as written, and the empty text leaves no extra blank.
    EXPECT_EQ(ST_Array({"210", "1.5", "", "a"}).toString(), "210.00 1.5 a");
    // The empty list is spelled out with its type because bare braces could select another
    // constructor, and the default one gives an empty array without throwing.
    EXPECT_THROW(ST_Array(std::initializer_list<std::string>{}), std::invalid_argument);
    // This block checks the message alone. It would pass silently if nothing were thrown, which
    // the EXPECT_THROW above rules out.
    try {
        ST_Array(std::initializer_list<std::string>{});
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "argument error");
    }
    const ST_Array array;
    // A number here means one or more digits and nothing else, so a sign or a decimal point
    // disqualifies the text. formatNumber() accepts more, as 2.345 below shows.
    EXPECT_TRUE(array.isNumber("0123"));
    EXPECT_FALSE(array.isNumber(""));
    EXPECT_FALSE(array.isNumber("-1"));
    EXPECT_FALSE(array.isNumber("1.5"));
    EXPECT_EQ(array.formatNumber("3"), "3.00");
    EXPECT_EQ(array.formatNumber("2.345"), "2.35");
    EXPECT_THROW(array.formatNumber("abc"), std::invalid_argument);
}

TEST(OFDUitls, JoinsPaths)
{
    // A second path that starts with a slash replaces the first. A leading backslash does not
    // count as such a start: the paths are joined with a slash and the backslash becomes one too,
    // which gives the double slash in Doc_0//Res/a.png.
    const struct {
        const char *a, *b, *joined;
    } cases[] = {
        {"Doc_0", "Pages/Page_0/Content.xml", "Doc_0/Pages/Page_0/Content.xml"},
        {"Doc_0/", "Res/a.png", "Doc_0/Res/a.png"},
        {"Doc_0", "/Res/a.png", "/Res/a.png"},
        {"Doc_0", "\\Res\\a.png", "Doc_0//Res/a.png"},
        {"", "a.xml", "a.xml"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OFDUitls::joinPaths(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

// The package path check is a plain scan; the regular expression it replaces is kept here as the reference on
// short locations (on long ones the library's matcher recurses once a character and overflows the stack).
bool regexPathCheck(const std::string &path, const Strings &folders)
{
    // Joins the names with bars, as in Doc_|Res. They go in unescaped, so they must hold no
    // characters special to a regular expression. An empty list gives an empty group, which
    // accepts any first segment, and that is why "x" passes without folders.
    std::string alternatives;
    for (const std::string &folder : folders)
        alternatives += (alternatives.empty() ? "" : "|") + folder;
    // Matches an optional slash, a folder name, the rest of the first segment, then further
    // segments of at least one character each. A doubled or trailing slash leaves an empty segment
    // and fails, as does a backslash anywhere.
    return std::regex_match(path, std::regex("^(/)?(" + alternatives + ")[^/\\\\]*(/[^/\\\\]+)*$"));
}

TEST(OFDUitls, ChecksPackagePathsAsTheRegularExpressionDid)
{
    // isValidResFullPath() takes no list, so this one has to equal the names it applies itself;
    // the loop holds both checks to the same table.
    const Strings res = {"Doc_", "Res"};
    const struct {
        const char *path;
        bool valid;
    } cases[] = {
        {"/Doc_0/Res/img.png", true},
        {"Res/img.png", true},
        {"Doc_0", true},
        {"Doc_", true},
        {"Res", true},
        {"/Res", true},
        {"Resources/a.png", true},  // the first segment only starts with the folder name
        {"Doc_0/Pages/Page_0/Content.xml", true},
        {"Doc_0/a b/c", true},
        {"Doc_0/\xe5\x9b\xbe.png", true},
        {"Doc_0/.", true},
        {"Doc_0/..", true},
        {"Pages/x", false},
        {"res/x", false},  // letter case counts
        {"xDoc_0", false},
        {"Doc_0//x", false},
        {"Doc_0/", false},
        {"Doc_0/a/", false},
        {"Doc_0\\Res", false},
        {"Doc_0/a\\b", false},
        {"\\Doc_0", false},
        {"//Doc_0", false},
        {"/", false},
        {"", false},
        {" Doc_0", false},
        {"/Doc_0//", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // If the table and the expression disagree, the row itself is wrong and the two checks
        // after it would prove nothing, so the test stops here.
        ASSERT_EQ(regexPathCheck(c.path, res), c.valid) << "the table states the old rule";
        EXPECT_EQ(OFDUitls::isValidResFullPath(c.path), c.valid);
        EXPECT_EQ(OFDUitls::isValidFullPath(c.path, res), c.valid);
    }
    // These rows carry no expected value; the expression supplies it, which makes it easy to add a
    // folder list.
    const struct {
        const char *path;
        Strings folders;
    } others[] = {
        {"/Doc_0/Signs/Sign_0/Signature.xml", {"Doc_", "Signs"}}, {"Signs/x", {"Doc_", "Signs"}},
        {"Annots/x", {"Doc_", "Signs"}},  {"Annots/Page_0/Annotation.xml", {"Doc_", "Annots"}},
        {"Res/x", {"Doc_", "Annots"}},    {"Attachs/a.bin", {"Doc_", "Attachs"}},
        {"x", {}},                        {"Doc_0", {"Doc_"}},
    };
    for (const auto &c : others) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(OFDUitls::isValidFullPath(c.path, c.folders), regexPathCheck(c.path, c.folders));
    }
    EXPECT_TRUE(OFDUitls::isValidSignsFullPath("Signs/x"));
    EXPECT_FALSE(OFDUitls::isValidSignsFullPath("Annots/x"));
    EXPECT_TRUE(OFDUitls::isValidAnnotsFullPath("Annots/Page_0/Annotation.xml"));
    EXPECT_FALSE(OFDUitls::isValidAnnotsFullPath("Res/x"));
    // An inch is 25.4 millimetres, so 254 dots per inch are 10 per millimetre.
    EXPECT_DOUBLE_EQ(OFDUitls::dpiToPpm(254), 10);
    EXPECT_EQ(OFDUitls::getDpi(), 72);
}

// Locations of hundreds of thousands of characters, as a file may write them, are checked without running out
// of stack.
TEST(OFDUitls, ChecksLocationsOfAnyLength)
{
    const std::string name(100000, 'A');
    EXPECT_TRUE(OFDUitls::isValidResFullPath("Doc_" + name));
    EXPECT_TRUE(OFDUitls::isValidSignsFullPath("/Doc_0/" + name + "/" + name));
    // The fault sits behind the long name, so the scan has to get through all of it before it can
    // refuse the path.
    EXPECT_FALSE(OFDUitls::isValidResFullPath("Doc_" + name + "/"));
    EXPECT_FALSE(OFDUitls::isValidResFullPath("Doc_" + name + "\\x"));
    EXPECT_FALSE(OFDUitls::isValidResFullPath(name));
    // Here the length comes from 100000 short segments and not from one long name, so work that
    // recursed once per segment would show up as well.
    std::string segments = "Doc_0";
    for (int i = 0; i < 100000; ++i)
        segments += "/a";
    EXPECT_TRUE(OFDUitls::isValidResFullPath(segments));
}

TEST(OFDUitls, ExpandsDeltaGroups)
{
    // A group is g or G, a count and a value, and stands for the value repeated: "1 g 3 2.5 4"
    // gives 1, three times 2.5, then 4. A count of zero or less yields nothing but still uses up
    // its value, so "g -4 9 2" leaves just 2. Outside a group a token that is no number counts as
    // 0.
    const struct {
        const char *text;
        std::vector<double> offsets;
    } cases[] = {
        {"1 g 3 2.5 4", {1, 2.5, 2.5, 2.5, 4}},
        {"g 0 5 1", {1}},
        {"G 2 1", {1, 1}},
        {"g -4 9 2", {2}},
        {"1 x 3", {1, 0, 3}},
        {"1 g 2", {1}},    // a cut-off group reads nothing beyond the tokens
        {"1 g", {1}},
        {"1 g x", {1}},     // nor is its count read
        {"", {}},
        {"  2   g  2  1  ", {2, 1, 1}},
        {"g 2 x", {0, 0}},  // a value that is not a number repeats 0
        {"g 2 g", {0, 0}},
        {"1e1 g 2 .5 -3", {10, 0.5, 0.5, -3}},
        {"g 1 1 g 2 2", {1, 2, 2}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OFDUitls::parseDelta(ST_Array(c.text, " ")), c.offsets) << c.text;
    // With a value token present the count is parsed, and a bad one throws; in "1 g g 1" the
    // second g stands where the count belongs. This differs from the cut-off "1 g x" above, whose
    // count is never read.
    EXPECT_THROW(OFDUitls::parseDelta(ST_Array("g x 1", " ")), std::invalid_argument);
    EXPECT_THROW(OFDUitls::parseDelta(ST_Array("1 g g 1", " ")), std::invalid_argument);
    EXPECT_THROW(OFDUitls::parseDelta(ST_Array("g 99999999999 1", " ")), std::out_of_range);
}

TEST(OFDUitls, HostileRepeatCountIsCapped)
{
    // The first group alone reaches the cap, so the result is 3 followed by ones, and neither the
    // second group nor the 7 adds anything. Expanded in full, one such group would need 16 GB at 8
    // bytes a value.
    const std::vector<double> offsets = OFDUitls::parseDelta(ST_Array("3 g 2000000000 1 g 2000000000 2 7", " "));
    ASSERT_EQ(offsets.size(), OFDUitls::kMaxDeltaValues);
    EXPECT_EQ(offsets.front(), 3);
    EXPECT_EQ(offsets.back(), 1);
    // Real texts stay far below the cap and are expanded whole.
    const std::vector<double> real = OFDUitls::parseDelta(ST_Array("g 1000 3.5 1", " "));
    EXPECT_EQ(real.size(), 1001u);
    EXPECT_EQ(real.back(), 1);
}

TEST(OFDUitls, ADeltaListCutWhereItsCountSaysHoldsEveryOffsetAReaderStepsTo)
{
    // Each list is cut after the item at which DeltaCount(wanted) says it is enough: the cut list gives the
    // first `wanted` offsets of the whole, or the error the whole gives before them.
    const char *const lists[] = {
        "1 g 3 2.5 4 7", "g 0 5 1 2", "g -4 9 2 3", "1 g 2", "1 x 3 g 2 1 5", "g 2 g 1 6",
        "1 g 99999999999 1 2", "1 g x 1 2", "g 70000 1 2", "",
    };
    // Turns an exception into an empty optional, so a failed list can be told apart from a list
    // that has no offsets.
    const auto offsetsOf = [](const ST_Array &list) -> std::optional<std::vector<double>> {
        try {
            return OFDUitls::parseDelta(list);
        } catch (const std::exception &) {
            return std::nullopt;
        }
    };
    for (const char *text : lists) {
        const ST_Array whole(text, " ");
        const auto all = offsetsOf(whole);
        // The small values can make the cut fall before, inside or after a group, 10 asks for more
        // than the short lists hold, and 70000 reaches into the list with the large count.
        for (const size_t wanted : {0, 1, 2, 3, 4, 6, 10, 70000}) {
            // take() is fed the tokens in order and carries its progress between calls, so each
            // cut needs a fresh counter.
            OFDUitls::DeltaCount count(wanted);
            ST_Array cut;
            bool enough = false;
            whole.forEach([&](std::string_view token) {
                if (enough)
                    return;
                // The token is added before the counter is asked, so the item that makes the list
                // long enough is kept. Even wanted 0 keeps one item, which is why the cut list is
                // empty only when the whole one is.
                cut.appendBlankSeparated(token);
                enough = count.take(token);
            });
            const auto kept = offsetsOf(cut);
            const std::string what = std::string(text) + " wanted " + std::to_string(wanted);
            EXPECT_EQ(cut.size() == 0, whole.size() == 0) << what;
            if (!all) {
                // The items after the error are left out only when the offsets before it are enough.
                if (kept)
                    EXPECT_GE(kept->size(), wanted) << what;
                continue;
            }
            ASSERT_TRUE(kept) << what;
            // The whole list may hold fewer offsets than wanted, and parsing stops at the cap, so
            // only offsets that can exist are compared.
            const size_t steps = std::min({wanted, all->size(), OFDUitls::kMaxDeltaValues});
            // This has to be an ASSERT: std::equal() below takes no end for the second range and
            // would read past a shorter one.
            ASSERT_GE(kept->size(), steps) << what;
            EXPECT_TRUE(std::equal(all->begin(), all->begin() + std::ptrdiff_t(steps), kept->begin())) << what;
        }
    }
}

TEST(CT_PageArea, ChoosesTheEffectiveBox)
{
    // The effective box is the physical one if set, then the application box, then the content
    // box. Each pair below sets a lower-ranked box as well, to show that it does not win.
    ofd::CT_PageArea physical(0, 0, 210, 297);
    physical.setApplicationBox(1, 1, 1, 1);
    EXPECT_DOUBLE_EQ(physical.getBox().height, 297);

    ofd::CT_PageArea application;
    application.setApplicationBox(ST_Box(0, 0, 100, 50));
    application.setContentBox(0, 0, 1, 1);
    EXPECT_DOUBLE_EQ(application.getBox().width, 100);

    ofd::CT_PageArea content;
    content.setContentBox(0, 0, 100, 100);
    EXPECT_DOUBLE_EQ(content.getBox().width, 100);

    // A bleed box never stands in for the others: getBox() gives a zero box although the bleed box
    // itself can be read back.
    ofd::CT_PageArea bleedOnly;
    bleedOnly.setBleedBox(0, 0, 5, 5);
    EXPECT_TRUE(bleedOnly.getBox().isZero());
    EXPECT_DOUBLE_EQ(bleedOnly.getBleedBox().width, 5);

    // The copy has its own ID, so changing it leaves the source at the default 0.
    ofd::CT_PageArea copy = physical;
    copy.setObjID(7);
    EXPECT_EQ(copy.getObjID(), ST_TID(7));
    EXPECT_EQ(physical.getObjID(), ST_TID(0));
}

}  // namespace
