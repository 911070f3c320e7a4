#include "SkinLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSvgRenderer>

namespace skin {

namespace {

QHash<QString, std::shared_ptr<QSvgRenderer>> &sharedPictures()
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> pictures;
    return pictures;
}

// Renderers are objects of the application's GUI: they go with it, not at the end of the process.
void dropSharedPictures()
{
    sharedPictures().clear();
}

}  // namespace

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

std::shared_ptr<QSvgRenderer> shared(const QString &path)
{
    const bool resource = path.startsWith(QLatin1String(":/"));
    auto &pictures = sharedPictures();
    if (resource) {
        const auto found = pictures.constFind(path);
        if (found != pictures.constEnd())
            return *found;
    }
    auto renderer = std::make_shared<QSvgRenderer>();
    if (load(*renderer, path) && resource) {
        if (pictures.isEmpty())
            qAddPostRoutine(dropSharedPictures);
        pictures.insert(path, renderer);
    }
    return renderer;
}

}  // namespace skin
