#include "MarvaneResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace; the name is that of skins.qrc.
static void registerSkins()
{
    Q_INIT_RESOURCE(skins);
}

void initMarvaneResources()
{
    static const bool registered = (registerSkins(), true);
    Q_UNUSED(registered);
}
