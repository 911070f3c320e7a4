#pragma once
// The way from the workspace's print buttons and canvas menu to the print dialog, which lives in a higher
// area: the program installs the real entry at start, tests install their own.

#include <functional>

#include "InstalledHook.h"

class Canvas;
class QWidget;

namespace printEntry {

using Hook = std::function<void(Canvas *canvas, QWidget *parent)>;
using Installed = InstalledHook<struct PrintEntryTag, Hook>;

// Opens the print dialog for the canvas over the parent; does nothing when no entry is installed.
void popupPrintDialog(Canvas *canvas, QWidget *parent);

}  // namespace printEntry
