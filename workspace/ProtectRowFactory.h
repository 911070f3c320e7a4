#pragma once
// The toolbar's protection row (row 4) runs the seal check, which lives in tools/; this folder does not link
// tools/, so the program installs the row's maker at start (tests install their own). Without a maker the
// toolbar shows the plain row frame there.
#include <functional>

#include "InstalledHook.h"

class QWidget;
class ToolContainer;

// The maker gets the row's parent, the toolbar's row stack (the row finds its toolbar above it).
using ProtectRowFactory = std::function<ToolContainer *(QWidget *parent)>;
using ProtectRowMaker = InstalledHook<struct ProtectRowMakerTag, ProtectRowFactory>;

// A new protection row under parent: the installed maker's, or the plain row frame.
ToolContainer *createProtectRow(QWidget *parent);
