#pragma once
// What the start page needs of the main window: opening files and making new documents. The main window
// implements it and hands itself to Startup::setMainWnd; the start page never sees the window's own class.
#include <QString>

#include "Engineer.h"

class StartupHost
{
public:
    virtual ~StartupHost() = default;

    // Opens the file in a tab (or shows the tab that already has it).
    virtual bool openFile(const QString &path) = 0;
    // Runs the window's open dialog for OFD and PDF files.
    virtual void openFileDialog() = 0;
    virtual bool generateEmptyFile(const Engineer::DocumentFormat &format) = 0;
    virtual bool generateImageDocument(const Engineer::DocumentFormat &format, const QString &imagePath) = 0;
};
