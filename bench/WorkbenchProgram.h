#pragma once
// What a benchmark of document tabs sets up first, as the program does at start: its skins and fonts, and the
// engines' debug and info lines kept off the figures.

#include "BenchSupport.h"
#include "KitFonts.h"
#include "MarvaneResources.h"

namespace bench {

inline void prepareWorkbenchProgram()
{
    initMarvaneResources();
    installKitFontSubstitutions();
    qInstallMessageHandler(quietDebug);
}

}  // namespace bench
