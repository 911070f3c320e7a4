#pragma once
// A document tab for the benchmarks: the toolbar over its canvas in a 1100 x 800 window, offscreen.

#include <cstdio>

#include <QFileInfo>
#include <QVBoxLayout>
#include <QWidget>

#include "Canvas.h"
#include "Toolbar.h"

namespace bench {

struct OffscreenTab
{
    QWidget host;
    Canvas *canvas = new Canvas(&host);
    Toolbar *toolbar = new Toolbar(canvas, &host);

    OffscreenTab()
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(toolbar);
        layout->addWidget(canvas, 1);
        host.resize(1100, 800);
        host.show();
    }
    ~OffscreenTab() { canvas->setDocument(nullptr); }

    // Opens the file through the toolbar; says so on the standard output when it does not open.
    bool open(const QString &path)
    {
        if (toolbar->openDocument(path))
            return true;
        std::printf("%-28s does not open\n", qPrintable(QFileInfo(path).fileName()));
        return false;
    }
};

}  // namespace bench
