#include "MarvaneResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace; the names are those of the .qrc files.
static void registerSkins()
{
    Q_INIT_RESOURCE(skins);
    Q_INIT_RESOURCE(qss);
}

void initMarvaneResources()
{
    static const bool registered = (registerSkins(), true);
    Q_UNUSED(registered);
}
