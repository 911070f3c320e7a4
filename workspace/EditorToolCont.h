#pragma once
// An editor row with no controls of its own, only the pointer radios of the row frame. The toolbar does not
// place it; it is kept for a later editing mode.
#include "ToolContainer.h"

class EditorToolCont : public ToolContainer
{
    Q_OBJECT
public:
    explicit EditorToolCont(QWidget *parent = nullptr) : ToolContainer(parent) {}
};
