// The download progress window: it starts nothing by itself and reports what the download manager says.
#include "DownloadProgressDlg.h"

#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTest>

TEST(DownloadProgressDlgTest, StartsNothingAndReportsWhyADownloadDidNotStart)
{
    DownloadProgressDlg window;
    EXPECT_EQ(window.statusText(), "正在下载，请稍候...");  // no download of its own

    struct Case {
        const char *url, *path, *status;
    };
    const std::vector<Case> cases{
        {"", "/tmp/a.bin", "URL or file path is empty"},
        {"https://127.0.0.1:9/a.bin", "", "URL or file path is empty"},
        {"https://127.0.0.1:9/a.bin", "/tmp/a.bin", "Failed to start download"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        window.startDownload(c.url, c.path);
        EXPECT_EQ(window.statusText(), c.status);
        EXPECT_EQ(window.progress(), 0);
    }
}

// What a person sees: the status line over the empty grey bar on white.
TEST(DownloadProgressDlgTest, ShowsTheStatusOverAnEmptyBar)
{
    DownloadProgressDlg window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shown = marvane::test::grabImage(window);
    auto *bar = window.findChild<QProgressBar *>();
    const QPoint barMiddle = bar->mapTo(&window, bar->rect().center());
    EXPECT_EQ(shown.pixelColor(barMiddle), QColor("#EEEEEE"));
    auto *label = window.findChild<QWidget *>("statusLabel");
    int ink = 0;
    const QRect area(label->mapTo(&window, QPoint(0, 0)), label->size());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(shown.pixel(x, y)) < 200;
    EXPECT_GT(ink, 10);
}
