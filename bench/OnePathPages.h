#pragma once
// What the benches of pages of one stroked path share: the page written as a package, and the renderer's
// processor time for it.

#include <ctime>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <utility>
#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QImage>
#include <QPainterPath>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "BenchSupport.h"
#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "RenderControl.h"
#include "RenderFixtures.h"

namespace bench {

// The path as the format's abbreviated path data.
inline std::string pathData(const QPainterPath &path)
{
    std::string data;
    auto number = [&data](double value) {
        char text[32];
        std::snprintf(text, sizeof text, " %.4f", value);
        data += text;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo())
            data += data.empty() ? "M" : " M";
        else if (element.isLineTo())
            data += " L";
        else if (element.isCurveTo())
            data += " B";
        number(element.x);
        number(element.y);
    }
    return data;
}

// An A4 page of one path object (millimetres) with the attributes (each with its leading space), as package bytes.
inline std::string onePathPackage(const std::string &attributes, const QPainterPath &path)
{
    marvane::test::RenderPackage package;
    package.width = 210;
    package.height = 297;
    package.content = marvane::test::layer("<ofd:PathObject ID=\"10\" Boundary=\"0 0 210 297\"" + attributes +
                                           "><ofd:AbbreviatedData>" + pathData(path) +
                                           "</ofd:AbbreviatedData></ofd:PathObject>");
    return marvane::test::packageBytes(package);
}

inline double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline double timed(const std::function<void()> &work)
{
    const double before = processSeconds();
    work();
    return processSeconds() - before;
}

// The renderer's time for page 1 of the file, opened afresh (its content is read by the render); -1 when it
// fails, and `cut` set when the page was drawn only in part.
inline double rendererSeconds(const std::string &file, int dpi, bool &cut)
{
    ofd::OFDFileHandler handler;
    if (!handler.openFile(file) || !handler.currentDocument() || handler.currentDocument()->getPages().empty())
        return -1;
    ofd::Page *page = handler.currentDocument()->getPages().front().get();
    const QSize size = pixelsAt(QSizeF(page->getPageSize()), dpi);
    ofd::RenderControl control;
    QImage image;
    const double seconds = timed([&] { image = page->renderControlled(size, RenderOptions(), control); });
    cut |= control.isIncomplete();
    return image.isNull() ? -1 : seconds;
}

// The command line of a bench of such pages: `--rounds N`, `--dpi A,B` and `--write FOLDER` (the pages only
// written there), over the defaults given.
struct PagesBench {
    int rounds = 5;
    std::vector<int> resolutions;
    QString writeFolder;
};

inline PagesBench pagesBenchArguments(const QStringList &arguments, PagesBench options)
{
    for (int i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--write") {
            options.writeFolder = arguments[++i];
        } else if (arguments[i] == "--rounds") {
            options.rounds = std::max(1, arguments[++i].toInt());
        } else if (arguments[i] == "--dpi") {
            options.resolutions.clear();
            for (const QString &dpi : arguments[++i].split(','))
                options.resolutions.push_back(std::max(1, dpi.toInt()));
        }
    }
    return options;
}

// Writes the pages (each a name and its package bytes) into the folder, as NAME.ofd.
inline void writePages(const QString &folder, const std::vector<std::pair<std::string, std::string>> &pages)
{
    QDir().mkpath(folder);
    for (const auto &[name, bytes] : pages)
        std::ofstream((folder + "/").toStdString() + name + ".ofd", std::ios::binary) << bytes;
}

}  // namespace bench
