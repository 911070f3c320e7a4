#pragma once
// What the benchmarks of whole document tabs share: the program's resources and fonts, the engine started as
// the program starts it, quiet engines, open errors printed instead of shown in a box, and the window thread's
// processor time.

#include <cstdio>

#include "BenchSupport.h"
#include "Engine/EngineStart.h"
#include "KitFonts.h"
#include "MarvaneResources.h"
#include "Workbench.h"

namespace bench {

// Call once the QApplication is made.
inline void prepareTabs()
{
    initMarvaneResources();
    // As the program starts: among others the named time zone, without which every archive entry's time looks
    // at the zone file again.
    ofd::start::initOFD();
    installKitFontSubstitutions();
    qInstallMessageHandler(bench::quietDebug);
    Workbench::setErrorReport([](ErrorHandler::DocumentError error) {
        std::fprintf(stderr, "open failed: %d\n", int(error));
    });
}

}  // namespace bench
