#include "PrintEntry.h"

namespace printEntry {

namespace {
Hook &installedHook()
{
    static Hook hook;
    return hook;
}
}  // namespace

void install(Hook hook)
{
    installedHook() = std::move(hook);
}

bool installed()
{
    return bool(installedHook());
}

void popupPrintDialog(Canvas *canvas, QWidget *parent)
{
    if (installedHook())
        installedHook()(canvas, parent);
}

}  // namespace printEntry
