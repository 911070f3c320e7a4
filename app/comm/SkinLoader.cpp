#include "SkinLoader.h"

#include <QFile>
#include <QSvgRenderer>

namespace skin {

bool load(QSvgRenderer &renderer, const QString &path)
{
    if (path.isEmpty()) {
        renderer.load(QByteArray());
        return false;
    }
    // Reading the bytes ourselves keeps Qt's own "cannot open" line out of the log: ours is the one to watch.
    QFile file(path);
    const bool ok = file.open(QIODevice::ReadOnly) && renderer.load(file.readAll()) && renderer.isValid();
    if (!ok) {
        renderer.load(QByteArray());
        qWarning("%s%s", kNotLoadedPrefix, qUtf8Printable(path));
    }
    return ok;
}

}  // namespace skin
