// The conversion launcher: every function tells the user it is unsupported, and its tool table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FunctionExecutor.h"
#include "BoxAnswerer.h"

namespace {

using marvane::test::BoxAnswerer;

// These tests check the launcher from four sides: the refusal box for each requested function, the
// table of external tools, the lookup of a tool on disk and the type code of a function. They
// reach the launcher through getInstance, so a setting made in one test can still be there in the
// next, and the test that sets an application folder resets it at its end. The BoxAnswerer has to
// exist before executeFunction runs, since the test reads each box from its record.
TEST(FunctionExecutorTest, EveryFunctionShowsOneUnsupportedBox)
{
    BoxAnswerer answerer;
    FunctionExecutor *launcher = FunctionExecutor::getInstance();
    for (int value : {0, 1, 4, 5, 10, 16, 17, 19, 20, 21, -1}) {
        SCOPED_TRACE(value);
        // Boxes pile up over the loop, so each pass compares with the count before its own call;
        // the ASSERT also keeps last() from running on an empty list.
        const int before = answerer.boxes.size();
        EXPECT_FALSE(launcher->executeFunction(ConversionFunction(value), QString(), QString()));
        ASSERT_EQ(answerer.boxes.size(), before + 1);
        const BoxAnswerer::Seen &seen = answerer.boxes.last();
        EXPECT_EQ(seen.title, "不支持该系统");
        EXPECT_EQ(seen.text, "当前使用的功能，不支持该系统，请等待后期支持。");
        EXPECT_EQ(seen.buttons, QStringList({"Ok"}));
    }
    // Each call answered its own box: none is left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(FunctionExecutorTest, ToolTableFetchesNothing)
{
    const auto &tools = FunctionExecutor::getInstance()->tools();
    // Functions 0 to 16 give 17 entries and the four named below bring the table to 21. An absent
    // key would yield a default tool with an empty program.
    ASSERT_EQ(tools.size(), 21);
    for (int f = 0; f <= 16; ++f)
        EXPECT_EQ(tools.value(ConversionFunction(f)).program, "Tools//Pravelin.exe") << f;
    EXPECT_EQ(tools.value(ConversionFunction::RecoverData).program, "Tools//Lomvary.exe");
    EXPECT_EQ(tools.value(ConversionFunction::RepairDocument).program, "Tools//Quistelle.exe");
    EXPECT_EQ(tools.value(ConversionFunction::CompareText).program, "Tools//Navrosk.exe");
    EXPECT_EQ(tools.value(ConversionFunction::CaptureScreen).program, "Feldwick.exe");
    EXPECT_TRUE(tools.value(ConversionFunction::CaptureScreen).arguments.isEmpty());
    for (const ConversionTool &tool : tools) {
        EXPECT_TRUE(tool.downloadUrl.isEmpty()) << tool.program.toStdString();
        if (tool.program != "Feldwick.exe")
            EXPECT_EQ(tool.arguments, "--open=%1 --type=%2");
    }
}

TEST(FunctionExecutorTest, InstalledMeansTheToolLiesInTheApplicationFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FunctionExecutor *launcher = FunctionExecutor::getInstance();
    launcher->setApplicationFolder(folder.path());
    // Asked before and after the file appears, so the second answer has to come from the folder's
    // present state. An empty file is enough.
    EXPECT_FALSE(launcher->isSoftwareInstalled(ConversionFunction::CaptureScreen));
    QFile tool(folder.filePath("Feldwick.exe"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.close();
    EXPECT_TRUE(launcher->isSoftwareInstalled(ConversionFunction::CaptureScreen));
    // A folder of that name is no program.
    EXPECT_FALSE(launcher->isSoftwareInstalled(ConversionFunction::PdfToWord));
    ASSERT_TRUE(QDir(folder.path()).mkpath("Tools/Pravelin.exe"));
    EXPECT_FALSE(launcher->isSoftwareInstalled(ConversionFunction::PdfToWord));
    EXPECT_FALSE(launcher->isSoftwareInstalled(ConversionFunction(21)));
    launcher->setApplicationFolder(QString());
}

TEST(FunctionExecutorTest, ConversionTypeCodes)
{
    // The position is the function's number: function 4 has code "6" and function 5 has "21".
    // Codes are not unique, as 0, 9 and 10 share "0".
    const QStringList codes{"0", "1", "2", "3", "6", "21", "18", "19", "20", "0", "0"};
    for (int f = 0; f < codes.size(); ++f)
        EXPECT_EQ(FunctionExecutor::getConvertTypeString(ConversionFunction(f)), codes[f]) << f;
    EXPECT_EQ(FunctionExecutor::getConvertTypeString(ConversionFunction::CaptureScreen), "0");
    EXPECT_EQ(FunctionExecutor::getConvertTypeString(ConversionFunction(-3)), "0");
}

}  // namespace
