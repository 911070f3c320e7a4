#pragma once
// The seal status bar a document holder shows above its pages. The bar is a tools/ widget and this folder
// does not link tools/, so the program installs the maker at start (tests install their own). Without a
// maker a holder has no bar.

#include <functional>

#include "InstalledHook.h"

class QWidget;

using StampTipsFactory = std::function<QWidget *(QWidget *parent)>;
using StampTipsMaker = InstalledHook<struct StampTipsMakerTag, StampTipsFactory>;

// A new bar with the given parent, hidden; null when no maker is installed.
QWidget *createStampTips(QWidget *parent);
