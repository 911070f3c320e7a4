#include "basicStructure/AbbreviatedData.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include <QPainterPath>
#include <QTemporaryDir>

#include "NanoLog.h"
#include "RegexPathParse.h"
#include "Render/OutlineBuilder.h"
#include "TestSupport.h"

namespace {

using ofd::AbbreviatedData;
using ofd::OptVal;
using Numbers = std::vector<double>;

// The log lines written since the previous call (the logging kit starts once per process, in a temporary
// folder that lives until exit).
std::string newLogLines()
{
    static QTemporaryDir dir;
    static size_t seen = 0;
    static const bool started = [] {
        nanolog::initialize(nanolog::GuaranteedLogger(), dir.path().toStdString() + "/", "Applog", 1);
        return true;
    }();
    (void)started;
    nanolog::flush();
    const std::string all = marvane::test::readFileBytes(dir.filePath("Applog.1.txt"));
    const std::string fresh = all.size() > seen ? all.substr(seen) : std::string();
    seen = all.size();
    return fresh;
}

struct Op {
    std::string opt;
    Numbers values;
};

std::vector<Op> operationsOf(const std::string &text)
{
    std::vector<Op> ops;
    for (const OptVal &op : AbbreviatedData::parse(text))
        ops.push_back({op.getOpt(), op.getValues()});
    return ops;
}

TEST(AbbreviatedData, ParsesOperatorStrings)
{
    const struct {
        const char *text;
        std::vector<Op> ops;
    } cases[] = {
        {"M 10 10 L 20 10 C", {{"M", {10, 10}}, {"L", {20, 10}}, {"C", {}}}},
        {"5 6 M 1 2", {{"M", {5, 6, 1, 2}}}},      // numbers before the first operator go to it
        {" M 1 2", {{"M", {1, 2}}}},               // leading blanks separate nothing
        {"M 1 2 \n", {{"M", {1, 2}}}},
        {"1 2 3", {}},                             // no operator: numbers dropped
        {"m 1 2", {}},                             // lower case is not an operator
        {"M 1 l 2 3", {{"M", {1, 0, 2, 3}}}},
        {"M\t1\n2  CM Q 1 2 3 4 A 1 1 0 1 0 5 5 B 1 2 3 4 5 6 S 0 0",
         {{"M", {1, 2}}, {"CM", {}}, {"Q", {1, 2, 3, 4}}, {"A", {1, 1, 0, 1, 0, 5, 5}}, {"B", {1, 2, 3, 4, 5, 6}},
          {"S", {0, 0}}}},
        {"M 1 2 3 4 5", {{"M", {1, 2, 3, 4, 5}}}},  // parsing counts nothing
        {"MM 1 C", {{"C", {0, 1}}}},  // unknown words are numbers (0) of the next operator
        {"", {}},
    };
    for (const auto &c : cases) {
        const std::vector<Op> ops = operationsOf(c.text);
        ASSERT_EQ(ops.size(), c.ops.size()) << c.text;
        for (size_t i = 0; i < ops.size(); ++i) {
            EXPECT_EQ(ops[i].opt, c.ops[i].opt) << c.text;
            EXPECT_EQ(ops[i].values, c.ops[i].values) << c.text;
        }
    }
}

// The tokenizer splits exactly where the regular expression "\\s+" does: at runs of the six blanks of the C
// locale and nowhere else, with no empty token for leading or trailing blanks.
TEST(AbbreviatedData, TokensAgreeWithTheRegularExpressionSplit)
{
    std::vector<std::string> texts = {
        "", " ", "\t\n", "M", "M 1 2", "  M 1 2", "M 1 2  ", " \r\n M\f1\v2 \t", "M\u00a01 2", "M 1\x85 2",
        "M 1 2 C M 3 4 CM", "CMM 1", "M1 2", "M -1e308 1e309 nan inf 0x10 1,5 .5 5. +3", "C C C",
        std::string("M 1\0 2", 7), "5 6 M 1 2", "M 1 l 2 3", "A 1 1 0 1 0 5 5 B 1 2 3 4 5 6 Q 1 2 3 4 S 0 0 L",
    };
    // Every byte between two tokens: the blanks split, nothing else does.
    for (int byte = 0; byte < 256; ++byte)
        texts.push_back("M 1" + std::string(1, char(byte)) + "2 L" + std::string(1, char(byte)) + "3 4");
    for (const std::string &text : texts)
        EXPECT_TRUE(marvane::test::sameOperations(AbbreviatedData::parse(text), marvane::test::regexPathParse(text)))
            << "[" << text << "]";
}

// Path data as producers write it: on a line of its own and indented, with tabs, Windows line ends or
// trailing blanks. Every text means the same box from (100, 150) to (200, 250), and is drawn as that box.
TEST(AbbreviatedData, ReadsIndentedPathDataAtThePointsItMeans)
{
    const std::vector<Op> box = {{"M", {100, 150}}, {"L", {200, 150}}, {"L", {200, 250}}, {"L", {100, 250}}, {"C", {}}};
    QPainterPath drawn;
    drawn.moveTo(100, 150);
    drawn.lineTo(200, 150);
    drawn.lineTo(200, 250);
    drawn.lineTo(100, 250);
    drawn.closeSubpath();
    for (const std::string text : {
             "M 100 150 L 200 150 L 200 250 L 100 250 C",
             "\n    M 100 150 L 200 150 L 200 250 L 100 250 C",
             "\n\t\tM 100 150\n\t\tL 200 150\n\t\tL 200 250\n\t\tL 100 250\n\t\tC\n\t",
             "\r\n  M 100 150\r\n  L 200 150\r\n  L 200 250\r\n  L 100 250\r\n  C\r\n",
             "M 100 150 L 200 150 L 200 250 L 100 250 C   \n",
             " \f\v\tM  100\t150 L 200 150 L 200 250 L 100 250 C",
         }) {
        std::vector<Op> read;
        AbbreviatedData::readOperations(text, [&read](std::string_view name, const Numbers &numbers) {
            read.push_back({std::string(name), numbers});
        });
        ASSERT_EQ(read.size(), box.size()) << "[" << text << "]";
        for (size_t i = 0; i < box.size(); ++i) {
            EXPECT_EQ(read[i].opt, box[i].opt) << "[" << text << "]";
            EXPECT_EQ(read[i].values, box[i].values) << "[" << text << "]";
        }
        EXPECT_EQ(operationsOf(text).size(), box.size()) << "[" << text << "]";
        EXPECT_EQ(ofd::OutlineBuilder::build(text), drawn) << "[" << text << "]";
    }
}

// A draw keeps no more numbers than the operator uses, however many the text gives it: one operator followed
// by a million numbers, or a million numbers before the first operator.
TEST(AbbreviatedData, ReadingKeepsOnlyTheNumbersAnOperatorUses)
{
    std::string million;
    for (int i = 0; i < 1000000; ++i)
        million += "7 ";
    const struct {
        std::string text;
        Op expected;
    } cases[] = {
        {"L " + million, {"L", {7, 7}}},
        {"A " + million, {"A", {7, 7, 7, 7, 7, 7, 7}}},
        {"C " + million, {"C", {}}},
        {million + "M 1 2", {"M", {7, 7}}},  // numbers before the first operator are its first ones
        {"5 M 1 2 3", {"M", {5, 1}}},
        {"B 1 2 3", {"B", {1, 2, 3}}},  // fewer than it uses: handed over as read
    };
    for (const auto &c : cases) {
        std::vector<Op> read;
        size_t largestHeld = 0;
        AbbreviatedData::readOperations(c.text, [&](std::string_view name, const Numbers &numbers) {
            read.push_back({std::string(name), numbers});
            largestHeld = std::max(largestHeld, numbers.capacity());
        });
        const std::string shown = c.text.substr(0, 12);
        ASSERT_EQ(read.size(), 1u) << shown;
        EXPECT_EQ(read[0].opt, c.expected.opt) << shown;
        EXPECT_EQ(read[0].values, c.expected.values) << shown;
        EXPECT_LE(largestHeld, 16u) << shown;
    }
}

TEST(AbbreviatedData, PrintsBackInPathSyntax)
{
    const struct {
        const char *text;
        const char *printed;
    } cases[] = {
        {"M 10 10 L 20 10 C", "M 10 10 L 20 10 C"},
        {"M 0.5 1 B 1 2 3 4 5 6", "M 0.500 1 B 1 2 3 4 5 6"},
        {"M 1", "M 1 0"},
        {"Q 1 2", "Q 1 2 0 0"},
        {"A 1 1 0 1 0 5 5 9", "A 1 1 0 1 0 5 5"},  // extra numbers are not printed
        {"S 1 2 CM M 3 4", "S 1 2  M 3 4"},        // CM prints as nothing
        {"C 5", "C"},
    };
    for (const auto &c : cases) {
        const AbbreviatedData path(c.text);
        EXPECT_EQ(path.toString(), c.printed) << c.text;
        EXPECT_EQ(path.getOpt(), c.text);
        EXPECT_TRUE(path.getValues().empty());
    }
}

TEST(AbbreviatedData, ExpectedValuesAreFilledForDrawing)
{
    const struct {
        const char *opt;
        Numbers values;
        Numbers expected;
    } cases[] = {
        {"M", {1}, {1, 0}},
        {"Q", {1, 2}, {1, 2, 0, 0}},
        {"B", {}, {0, 0, 0, 0, 0, 0}},
        {"A", {1, 2}, {1, 2, 0, 0, 0, 0, 0}},
        {"S", {5, 6, 1, 2}, {5, 6, 1, 2}},
        {"L", {1, 2}, {1, 2}},
        {"C", {1, 2}, {}},
        {"CM", {}, {}},
        {"x", {3}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OptVal(c.opt, c.values).expectValues(), c.expected) << c.opt;
    EXPECT_EQ(OptVal::filling({1, 2, 3}, 2), (Numbers{1, 2, 3}));
    EXPECT_EQ(OptVal::filling({}, 0), Numbers{});
    EXPECT_EQ(OptVal::filling({}, -1), Numbers{});
    EXPECT_EQ(OptVal("L", std::vector<std::string>{"1.5", "x"}).getValues(), (Numbers{1.5, 0}));
    EXPECT_EQ(OptVal("x", Numbers{1}).toString(), "");

    const std::unique_ptr<OptVal> clone(OptVal("B", Numbers{1, 2}).clone());
    EXPECT_EQ(clone->getOpt(), "B");
    EXPECT_TRUE(clone->getValues().empty());
}

TEST(AbbreviatedData, BuildersAppendOperations)
{
    AbbreviatedData path;
    path.defineStart(0, 0);
    path.s(ofd::ST_Pos(1, 1));
    path.moveTo(1, 2);
    path.M(ofd::ST_Pos(3, 4));
    path.lineTo(0.5, 0);
    path.L(ofd::ST_Pos(1, 1));
    path.quadraticBezier(1, 2, 3, 4);
    path.Q(ofd::ST_Pos(1, 1), ofd::ST_Pos(2, 2));
    path.cubicBezier(1, 2, 3, 4, 5, 6);
    path.B(ofd::ST_Pos(1, 1), ofd::ST_Pos(2, 2), ofd::ST_Pos(3, 3));
    path.arc(10, 5, 30, 1, 0, 20, 0);
    path.A(1, 1, 0, 0, 1, ofd::ST_Pos(2, 2));
    path.close();
    path.C();
    EXPECT_EQ(path.size(), 14);
    const std::string printed = path.toString();
    EXPECT_EQ(printed,
              "S 0 0 S 1 1 M 1 2 M 3 4 L 0.500 0 L 1 1 Q 1 2 3 4 Q 1 1 2 2 B 1 2 3 4 5 6 B 1 1 2 2 3 3 "
              "A 10 5 30 1 0 20 0 A 1 1 0 0 1 2 2 C C");
    // What is printed parses back to the same operations.
    EXPECT_EQ(AbbreviatedData(printed).toString(), printed);

    path.undo();
    EXPECT_EQ(path.size(), 13);
    AbbreviatedData single;
    single.moveTo(1, 2);
    single.undo();
    EXPECT_EQ(single.size(), 0);
    single.undo();  // nothing left: no effect
    EXPECT_EQ(single.size(), 0);
}

TEST(AbbreviatedData, AppendTakesOverTheOtherPathsOperations)
{
    AbbreviatedData path("M 1 1 L 2 2");
    path.append(AbbreviatedData("M 5 5"));
    EXPECT_EQ(path.toString(), "M 5 5");
    path.append(path);
    EXPECT_EQ(path.toString(), "M 5 5");
    path.flush();
    EXPECT_EQ(path.getRawOptVal().size(), 1u);
}

TEST(AbbreviatedData, ReportsEmptyPathsAndBadArcFlags)
{
    newLogLines();
    EXPECT_EQ(AbbreviatedData().toString(), "");
    std::string lines = newLogLines();
    EXPECT_NE(lines.find("[INFO]"), std::string::npos) << lines;
    EXPECT_NE(lines.find("AbbreviatedData 不能为空"), std::string::npos) << lines;

    AbbreviatedData path;
    path.arc(1, 1, 0, 2, 0, 5, 5);
    EXPECT_EQ(path.toString(), "A 1 1 0 2 0 5 5");
    lines = newLogLines();
    EXPECT_NE(lines.find("large 只接受 0 或 1"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("sweep"), std::string::npos) << lines;

    path.A(1, 1, 0, -1, 3, 5, 5);
    lines = newLogLines();
    EXPECT_NE(lines.find("large 只接受 0 或 1"), std::string::npos) << lines;
    EXPECT_NE(lines.find("sweep 只接受 0 或 1"), std::string::npos) << lines;
    EXPECT_EQ(path.size(), 2);

    path.arc(1, 1, 0, 1, 0, 5, 5);
    EXPECT_EQ(newLogLines(), "");
}

}  // namespace
