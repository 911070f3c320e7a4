/*
 * Makes the row with the installed maker, or a plain ToolContainer when the maker is unset or
 * returns null.
 */
#include "ProtectRowFactory.h"

#include "ToolContainer.h"

ToolContainer *createProtectRow(QWidget *parent)
{
    const ProtectRowFactory &factory = ProtectRowMaker::get();
    ToolContainer *row = factory ? factory(parent) : nullptr;
    return row ? row : new ToolContainer(parent);
}
