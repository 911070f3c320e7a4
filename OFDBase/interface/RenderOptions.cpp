/*
 * Registers the type with Qt on the first call; later calls return the same id.
 */
#include "RenderOptions.h"

int registerRenderOptionsMetaType()
{
    static const int id = qRegisterMetaType<RenderOptions>("RenderOptions");
    return id;
}
