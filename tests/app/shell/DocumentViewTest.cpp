// The real program on a real X server shows an opened document: an OFD from the command line, then a PDF
// handed over by a second launch. Each first page appears as a white page with ink on the canvas; the PDF's
// visible part is what the PDF engine renders of that page at that size; both files enter the history; the
// program ends cleanly. The screenshots are kept as test output.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "Engineer.h"
#include "PageShot.h"
#include "ProgramSandbox.h"
#include "TestSupport.h"

namespace {

TEST(Program, ShowsTheFirstPageOfAnOfdAndOfAHandedOverPdf)
{
    marvane::test::ProgramSandbox sandbox;
    ASSERT_TRUE(sandbox.prepare(QStringLiteral(MARVANE_BIN_DIR)));
    const QString ofd = marvane::test::corpusPath("ofd/helloworld.ofd");
    const QString pdf = marvane::test::corpusPath("pdf/four_pages.pdf");
    ASSERT_EQ(sandbox.runDriver(QStringLiteral(MARVANE_DRIVER), {"pages", sandbox.program(), ofd, pdf, sandbox.out()}), 0);

    const auto results = sandbox.results();
    QDir(QStringLiteral(MARVANE_TEST_OUTPUT_DIR)).mkpath(".");
    const QImage first(sandbox.path("out/first.png"));
    const QImage second(sandbox.path("out/second.png"));
    first.save(QStringLiteral(MARVANE_TEST_OUTPUT_DIR "/document-view-ofd.png"));
    second.save(QStringLiteral(MARVANE_TEST_OUTPUT_DIR "/document-view-pdf.png"));

    EXPECT_EQ(results.value("first"), "1") << "the OFD's page with ink within 60 s";
    EXPECT_EQ(results.value("second_exit"), "0");
    EXPECT_EQ(results.value("second"), "1") << "the handed-over PDF's page with ink within 60 s";
    EXPECT_EQ(results.value("first_exit"), "0") << "a clean exit";

    // The PDF's visible part against the engine's own render of page 1 at the width shown. The measured
    // width may be a pixel off (a light edge pixel), so the best of three neighbouring widths counts.
    const QRect page = marvane::test::parseRect(results.value("second_page"));
    ASSERT_GE(page.width(), 100);
    ASSERT_FALSE(second.isNull());
    const QImage shown = second.copy(page).convertToFormat(QImage::Format_RGB32);
    auto document = Engineer::makeEngineer(pdf);
    ASSERT_NE(document, nullptr);
    const QSizeF size = document->pageSize(0);
    double best = 1.0;
    for (int width = page.width() - 1; width <= page.width() + 1; ++width) {
        const QSize imageSize(width, qRound(width * size.height() / size.width()));
        RenderOptions options;
        options.renderFlags = RenderOptions::DrawAnnotations;
        const QImage rendered = document->render(0, imageSize, options);
        ASSERT_FALSE(rendered.isNull());
        // The canvas draws the image on white paper.
        QImage expected(imageSize, QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter(&expected).drawImage(0, 0, rendered);
        best = std::min(best, marvane::test::mismatch(shown, expected, 48));
    }
    EXPECT_LT(best, 0.01) << "share of pixels that differ from the engine's render";

    // The program's start-up made the facade record opened files in the start page's history.
    const QStringList history = sandbox.historyPaths();
    for (const QString &file : {ofd, pdf})
        EXPECT_TRUE(history.contains(QFileInfo(file).canonicalFilePath())) << history.join(", ").toStdString();
}

}  // namespace
