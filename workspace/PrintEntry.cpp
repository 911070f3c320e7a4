/*
 * Forwards a print request to the installed hook, if there is one.
 */
#include "PrintEntry.h"

namespace printEntry {

void popupPrintDialog(Canvas *canvas, QWidget *parent)
{
    if (const Hook &hook = Installed::get())
        hook(canvas, parent);
}

}  // namespace printEntry
