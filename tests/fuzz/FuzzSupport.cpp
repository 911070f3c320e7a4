#include "FuzzSupport.h"

#include <cstdlib>

#include <QFontDatabase>
#include <QGuiApplication>

#include "Engine/EngineStart.h"

namespace marvane::fuzz {

void startEngines()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static int argc = 1;
    static char name[] = "marvane_fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *application = new QGuiApplication(argc, argv);
    (void)application;
    ofd::start::initOFD();
    // Qt's font database loads fontconfig's configuration on first use, keeping a few blocks of it unreachable
    // for good: load it now, so that the first input that draws text is not blamed for them.
    (void)QFontDatabase::families();
    // libFuzzer ends a finished run with exit(0) (every finding leaves through _Exit with its own code). Leave
    // at once then: the application object stays to the end on purpose, and the engine's process-wide caches
    // would otherwise be torn down after it, and fontconfig's configuration be reported as a leak, both
    // outside anything an input did. Leaks of an input are still found while fuzzing.
    std::atexit([] { std::_Exit(0); });
}

}  // namespace marvane::fuzz
