// Starting and stopping the engine's process-wide services. Each case runs in a fresh process (a child
// started by the test), since the services live once per process and the legacy provider is found through
// the environment when it first loads; the child reports what it saw on its standard error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Engine/EngineStart.h"
#include "Engine/OFDFileHandler.h"
#include "Font/FontsManager.h"
#include "LogLines.h"
#include "TestSupport.h"
#include "common/OpenSSLInitializer.h"

namespace {

using ofd::OpenSSLInitializer;

std::string providerState()
{
    const OpenSSLInitializer *initializer = Singleton<OpenSSLInitializer>::getInstance();
    return std::string("started=") + (initializer->isInitialized() ? "1" : "0") +
           " default=" + (initializer->hasDefaultProvider() ? "1" : "0") +
           " legacy=" + (initializer->hasLegacyProvider() ? "1" : "0");
}

// Starts, starts again, opens a document, stops; reports each state and the lines logged while starting.
[[noreturn]] void startOpenAndStop()
{
    marvane::test::newLogLines();
    const bool started = ofd::start::initOFD();
    const std::string afterStart = providerState();
    const bool fonts = !Singleton<ofd::FontsManager>::getInstance()->getSysFontFiles().isEmpty();
    const bool startedAgain = ofd::start::initOFD();
    const std::string afterSecondStart = providerState();
    const std::string log = marvane::test::newLogLines();

    ofd::start::releseOFD();
    const std::string afterStop = providerState();
    ofd::OFDFileHandler handler;
    const bool opens = handler.openFile(marvane::test::corpusPath("ofd/helloworld.ofd").toStdString()) &&
                       handler.getCurrDoc()->getPageCount() == 1;

    std::fprintf(stderr, "result=%d,%d fonts=%d [%s] [%s] [%s] opens=%d providerError=%d\n", started, startedAgain,
                 fonts, afterStart.c_str(), afterSecondStart.c_str(), afterStop.c_str(), opens,
                 log.find("OpenSSL Error: ") != std::string::npos);
    std::fflush(stderr);
    std::_Exit(0);
}

class EngineStart : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(EngineStart, StartsAndStopsWithTheLegacyProvider)
{
    EXPECT_EXIT(startOpenAndStop(), ::testing::ExitedWithCode(0),
                "result=1,1 fonts=1 \\[started=1 default=1 legacy=1\\] \\[started=1 default=1 legacy=1\\] "
                "\\[started=0 default=0 legacy=0\\] opens=1 providerError=0");
}

TEST_F(EngineStart, StartsWithoutTheLegacyProvider)
{
    // OpenSSL looks for its provider modules in this folder, which holds none: the legacy provider is
    // missing, which is logged; the default provider is built in and still loads.
    QTemporaryDir emptyModules;
    ASSERT_TRUE(emptyModules.isValid());
    const char *previous = std::getenv("OPENSSL_MODULES");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("OPENSSL_MODULES", emptyModules.path().toLocal8Bit().constData(), 1);
    EXPECT_EXIT(startOpenAndStop(), ::testing::ExitedWithCode(0),
                "result=1,1 fonts=1 \\[started=1 default=1 legacy=0\\] \\[started=1 default=1 legacy=0\\] "
                "\\[started=0 default=0 legacy=0\\] opens=1 providerError=1");
    if (previous != nullptr)
        setenv("OPENSSL_MODULES", saved.c_str(), 1);
    else
        unsetenv("OPENSSL_MODULES");
}

// Opening measures a document's text, and drawing its page uses its embedded fonts, on threads of Qt's pool.
// Stopping the engine deletes every glyph font, each on the thread that made it, while the application
// object still exists (the pool threads end, the calling thread lets go of its own): none is left for the
// exit handlers, which run after the application object and on another thread than the pool's.
TEST_F(EngineStart, StopDeletesTheGlyphFontsOfEveryThread)
{
    EXPECT_EXIT(
        {
            ofd::start::initOFD();
            const ofd::FontsManager *fonts = Singleton<ofd::FontsManager>::getInstance();
            ofd::OFDFileHandler handler;
            const bool opened =
                handler.openFile(marvane::test::corpusPath("ofd/eleven_pages_font.ofd").toStdString());
            ofd::IPage *page = opened ? handler.getCurrDoc()->findPageByNo(0) : nullptr;
            const bool drawn = page && !page->render(QSize(210, 297), RenderOptions()).isNull();
            const bool made = fonts->cachedFontCount() > 0;
            ofd::start::releseOFD();
            std::fprintf(stderr, "opened=%d drawn=%d made=%d left=%zu\n", opened, drawn, made,
                         fonts->cachedFontCount());
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "opened=1 drawn=1 made=1 left=0");
}

TEST_F(EngineStart, StopWithoutStartOnlyCreatesTheInitializer)
{
    EXPECT_EXIT(
        {
            ofd::start::releseOFD();
            std::fprintf(stderr, "[%s]\n", providerState().c_str());
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[started=0 default=0 legacy=0\\]");
}

}  // namespace
