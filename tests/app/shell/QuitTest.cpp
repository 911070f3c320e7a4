// The real program on a real X server quits cleanly after what used to crash its exit: a document drawn with
// the fonts embedded in it, and a search with its progress tip. Its end must be the ordinary one, the services
// released in order, not the early exit the program takes when an engine operation is still running at quit
// (which logs a line of its own).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "ProgramSandbox.h"
#include "TestSupport.h"

namespace {

TEST(Program, QuitsCleanlyAfterEmbeddedFontsAndASearch)
{
    marvane::test::ProgramSandbox sandbox;
    ASSERT_TRUE(sandbox.prepare(QStringLiteral(MARVANE_BIN_DIR)));
    // Every page of this file is drawn with the fonts it embeds, and its text holds the digit searched for.
    const QString file = marvane::test::corpusPath("ofd/eleven_pages_font.ofd");
    ASSERT_EQ(sandbox.runDriver(QStringLiteral(MARVANE_DRIVER), {sandbox.program(), file, "1", sandbox.out()}), 0);

    const auto results = sandbox.results();
    QDir(QStringLiteral(MARVANE_TEST_OUTPUT_DIR)).mkpath(".");
    QImage(sandbox.path("out/quit-searched.png")).save(QStringLiteral(MARVANE_TEST_OUTPUT_DIR "/quit-searched.png"));
    EXPECT_EQ(results.value("page"), "1") << "the first page drawn within 60 s";
    EXPECT_EQ(results.value("search_box"), "1") << "the toolbar's search box on screen";
    EXPECT_EQ(results.value("typed"), "1");
    EXPECT_EQ(results.value("searched"), "1") << "the search went through every page";
    EXPECT_EQ(results.value("exit"), "0") << "139 is a crash at exit";

    QFile log(sandbox.path("home/.local/state/Marvane/Applog.1.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains("quit with engine work still running")) << "the quit took the early exit";
}

}  // namespace
