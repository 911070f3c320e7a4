// The real program on a real X server with a four-page OFD: F11 shows the first page filling 95 % of the
// screen's height, centred, with the page's ink; Right shows the second page; Escape brings the main window
// with its tab back. Each page shown is compared with the engine's own render of that page at that size. The
// screenshots are kept as test output.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "Engineer.h"
#include "PageShot.h"
#include "ProgramSandbox.h"
#include "TestSupport.h"

namespace {

// The least share of differing pixels between the page shown and the engine's render of `page` at the shown
// width or a pixel either side (an edge pixel may be lighter than paper).
double bestMismatch(Engineer &document, int page, const QImage &shown)
{
    const QSizeF units = document.pageSize(page);
    double best = 1.0;
    for (int width = shown.width() - 1; width <= shown.width() + 1; ++width) {
        const QSize size(width, qRound(width * units.height() / units.width()));
        RenderOptions options;
        options.renderFlags = RenderOptions::DrawAnnotations;
        const QImage rendered = document.render(page, size, options);
        if (rendered.isNull())
            continue;
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(Qt::white);  // the view draws the page on white paper
        QPainter(&expected).drawImage(0, 0, rendered);
        best = std::min(best, marvane::test::mismatch(shown, expected, 48));
    }
    return best;
}

TEST(Program, FullScreenShowsPagesFillingTheScreenAndGivesTheWindowBack)
{
    marvane::test::ProgramSandbox sandbox;
    ASSERT_TRUE(sandbox.prepare(QStringLiteral(MARVANE_BIN_DIR)));
    const QString file = marvane::test::corpusPath("ofd/multi_page.ofd");
    ASSERT_EQ(sandbox.runDriver(QStringLiteral(MARVANE_DRIVER), {sandbox.program(), file, sandbox.out()}), 0);

    const auto results = sandbox.results();
    QDir(QStringLiteral(MARVANE_TEST_OUTPUT_DIR)).mkpath(".");
    for (const char *name : {"tab", "fullscreen-page1", "fullscreen-page2", "fullscreen-back"})
        QFile::copy(sandbox.path(QString("out/%1.png").arg(name)),
                    QStringLiteral(MARVANE_TEST_OUTPUT_DIR "/program-%1.png").arg(name));

    ASSERT_EQ(results.value("tab"), "1") << "the document's first page in its tab within 60 s";
    EXPECT_EQ(results.value("focus"), "1");
    EXPECT_EQ(results.value("f11_sent"), "1");
    ASSERT_EQ(results.value("page1"), "1") << "a page with ink over the whole screen after F11";
    EXPECT_EQ(results.value("page2"), "1") << "another page after Right";
    EXPECT_EQ(results.value("back"), "1") << "the main window with its tab after Escape";
    EXPECT_EQ(results.value("exit"), "0") << "a clean exit";
#if defined(__SANITIZE_THREAD__)
    // The driver was started from this process (QProcess) while its threads ran. ThreadSanitizer cannot follow
    // Qt's way of starting a child from a process with threads: afterwards it no longer records this thread's
    // locks, so the engine's render below, handed to a pool thread under a mutex, is reported as racing.
    GTEST_SKIP() << "ThreadSanitizer loses this thread's locks after a multi-threaded fork";
#endif

    // The screen is 1600 x 1000: a portrait page is 950 pixels high (95 %), in the middle.
    auto document = Engineer::makeEngineer(file);
    ASSERT_NE(document, nullptr);
    const struct {
        const char *name;
        int page;
    } shots[] = {{"page1", 0}, {"page2", 1}};
    for (const auto &shot : shots) {
        SCOPED_TRACE(shot.name);
        const QRect rect = marvane::test::parseRect(results.value(QString(shot.name) + "_page"));
        EXPECT_NEAR(rect.height(), 950, 2);
        EXPECT_NEAR(rect.center().x(), 800, 2);
        EXPECT_NEAR(rect.center().y(), 500, 2);
        const QImage screen(sandbox.path(QString("out/fullscreen-%1.png").arg(shot.name)));
        ASSERT_FALSE(screen.isNull());
        const QImage shown = screen.copy(rect).convertToFormat(QImage::Format_RGB32);
        EXPECT_LT(bestMismatch(*document, shot.page, shown), 0.01) << "share of pixels unlike the engine's page";
    }
}

}  // namespace
