// The application's style sheet from the resources, put on the application and looked at.
#include "ThemesStyle.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "MarvaneResources.h"

namespace {

const QString kMainQss = QStringLiteral(":/Qss/themes/qss/main.qss");

// The sheet belongs to the one application object that the tests share, so each test saves it
// first and puts it back; otherwise its look would leak into the next test.
class ThemesStyleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initMarvaneResources(); }
    void SetUp() override { m_before = qApp->styleSheet(); }
    void TearDown() override { qApp->setStyleSheet(m_before); }

    static QByteArray mainQssBytes()
    {
        QFile file(kMainQss);
        // ASSERT cannot be used in a function that returns a value. If opening fails, the empty
        // result stops the first test at its own check.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QString m_before;
};

TEST_F(ThemesStyleTest, MainStyleSheetGoesOnTheApplication)
{
    const QByteArray bytes = mainQssBytes();
    ASSERT_FALSE(bytes.isEmpty());
    // Where char is signed, a byte from 0x80 up would be negative and pass the comparison, hence
    // the cast.
    for (char byte : bytes)
        ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << "the style sheet is plain ASCII";

    ThemesStyle style;
    EXPECT_EQ(style.qssFiles(), QStringList{kMainQss});
    style.loadThemesStyles();
    EXPECT_EQ(qApp->styleSheet(), QString::fromLatin1(bytes) + "\n");

    // What it looks like: a thin bar with a light grey handle on the area's background colour.
    QScrollArea area;
    auto *content = new QWidget;
    // Content taller than the 300 pixel area forces a vertical bar.
    content->setFixedSize(100, 2000);
    area.setWidget(content);
    area.resize(200, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QScrollBar *bar = area.verticalScrollBar();
    EXPECT_EQ(bar->width(), 6);
    const QImage shot = bar->grab().toImage();
    // x 3 is the middle of the 6 pixel bar. The view is scrolled to the top, so the handle is at
    // the upper end and the lower end shows bare groove.
    EXPECT_EQ(shot.pixelColor(3, 8), QColor(220, 220, 220)) << "the handle is Gainsboro";
    EXPECT_EQ(shot.pixelColor(3, shot.height() - 8), QColor(0xf5, 0xf5, 0xf7)) << "the groove";
}

TEST_F(ThemesStyleTest, UnreadableSheetsAddNothing)
{
    const QString own = QStringLiteral("QWidget { color: #123456; }");
    qApp->setStyleSheet(own);
    ThemesStyle({":/Qss/themes/qss/none.qss", "/no/such/folder/main.qss"}).loadThemesStyles();
    EXPECT_EQ(qApp->styleSheet(), own) << "nothing readable: the application keeps its sheet";

    // The unreadable file adds neither text nor a newline, and the application's previous sheet is
    // replaced.
    ThemesStyle({":/Qss/themes/qss/none.qss", kMainQss}).loadThemesStyles();
    EXPECT_EQ(qApp->styleSheet(), QString::fromLatin1(mainQssBytes()) + "\n");
}

}  // namespace
