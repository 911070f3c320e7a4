#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "AccountSettings.h"
#include "GuiTestSupport.h"
#include "UpdDlg.h"

namespace {

Response offered(const QString &log = "更新内容")
{
    return Response{"1.1.8", log, true};
}

int pixelsOf(const QImage &image, QColor color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == color.rgb() ? 1 : 0;
    return count;
}

TEST(UpdDlg, OfferedUpdateRunsToCompletion)
{
    business::AccountSettings::reset();  // no update server: the click starts nothing in the library
    UpdDlg dialog(offered());
    dialog.show();
    EXPECT_EQ(dialog.buttonText(), "立即更新");
    EXPECT_TRUE(dialog.buttonEnabled());
    EXPECT_TRUE(dialog.versionText().contains("1.1.8"));

    dialog.onUpdateButtonClicked();
    EXPECT_FALSE(dialog.buttonVisible());
    EXPECT_EQ(dialog.statusText(), "正在检查更新....");

    // Signals of the update manager reach the dialog queued.
    emit business::update::UpdateManager::getInstance()->onUpdateProgress(50.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.progressValue() == 50; }, 5000));
    const QImage half = marvane::test::grabImage(dialog);
    EXPECT_GT(pixelsOf(half, QColor("#2371F3")), 150);  // the bar's blue fill, half of 400 x 10

    dialog.onUpdateProgress(99.9);
    EXPECT_EQ(dialog.progressValue(), 99);
    EXPECT_EQ(dialog.statusText(), "正在更新,进度:99%");
    dialog.onUpdateProgress(std::nan(""));  // not a number: ignored
    EXPECT_EQ(dialog.progressValue(), 99);

    dialog.onUpdateCompleted();
    EXPECT_EQ(dialog.progressValue(), 100);
    EXPECT_EQ(dialog.statusText(), "新版本下载更新完成");
    EXPECT_EQ(dialog.buttonText(), "下载完成");
    dialog.onUpdateProgress(10);   // late progress changes nothing
    dialog.onUpdateCompleted();    // nor does a second completion
    EXPECT_EQ(dialog.progressValue(), 100);
    EXPECT_EQ(dialog.statusText(), "新版本下载更新完成");
}

TEST(UpdDlg, WithoutAnUpdateTheButtonIsDisabled)
{
    UpdDlg dialog(Response{});
    EXPECT_EQ(dialog.buttonText(), "无需更新");
    EXPECT_FALSE(dialog.buttonEnabled());
    EXPECT_TRUE(dialog.versionText().contains("1.1.7.1952"));
    dialog.onUpdateButtonClicked();
    EXPECT_TRUE(dialog.buttonVisible());
}

TEST(UpdDlg, AnEmptyLogShowsNoBox)
{
    UpdDlg dialog(offered(""));
    bool boxSeen = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            boxSeen = true;
            modal->close();
        }
    });
    closer.start(50);
    dialog.onUpdateLogClicked("#");
    EXPECT_FALSE(boxSeen);

    UpdDlg withLog(offered("日志"));
    withLog.onUpdateLogClicked("#");  // returns once the timer closed the box
    EXPECT_TRUE(boxSeen);
}

TEST(UpdDlg, AnUpdateWithoutAnySignGivesUp)
{
    business::AccountSettings::reset();
    UpdDlg dialog(offered());
    dialog.setStallTimeoutForTesting(200);
    dialog.onUpdateButtonClicked();
    dialog.onUpdateProgress(40);  // then nothing more
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.statusText() == QString("更新未完成，请稍后重试"); }, 5000));
    EXPECT_TRUE(dialog.buttonVisible());
    EXPECT_TRUE(dialog.buttonEnabled());
    EXPECT_EQ(dialog.buttonText(), "立即更新");

    // The second try shows a fresh start: the status line and the bar are reset, the button hides again.
    dialog.onUpdateButtonClicked();
    EXPECT_EQ(dialog.statusText(), "正在检查更新....");
    EXPECT_EQ(dialog.progressValue(), 0);
    EXPECT_FALSE(dialog.buttonVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.statusText() == QString("更新未完成，请稍后重试"); }, 5000));
}

TEST(UpdDlg, AVersionThatLooksLikeMarkupIsShownAsText)
{
    UpdDlg dialog(Response{"<b>9</b>", "", true});
    EXPECT_TRUE(dialog.versionText().contains("&lt;b&gt;9&lt;/b&gt;"));
}

// The dialog in each of its states shows every text whole: offered, not needed, updating, given up, done.
// The same test runs at a device-pixel ratio of 2.
TEST(UpdDlg, NoTextIsCutOffInAnyState)
{
    business::AccountSettings::reset();
    auto clipped = [](UpdDlg &dialog) {
        QApplication::processEvents();
        return marvane::test::clippedTexts(dialog).join(" | ").toStdString();
    };
    UpdDlg none(Response{});
    none.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&none));
    EXPECT_EQ(clipped(none), "") << "no update, device-pixel ratio " << none.devicePixelRatioF();

    UpdDlg dialog(offered());
    dialog.setStallTimeoutForTesting(200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(clipped(dialog), "") << "offered";
    dialog.onUpdateButtonClicked();
    EXPECT_EQ(clipped(dialog), "") << "checking";
    dialog.onUpdateProgress(99.9);
    EXPECT_EQ(clipped(dialog), "") << "updating";
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.statusText() == QString("更新未完成，请稍后重试"); }, 5000));
    EXPECT_EQ(clipped(dialog), "") << "given up";
    dialog.onUpdateButtonClicked();
    dialog.onUpdateCompleted();
    EXPECT_EQ(clipped(dialog), "") << "done";
}

}  // namespace
