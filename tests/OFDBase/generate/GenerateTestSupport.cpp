/*
 * Reads zip packages back for comparison, paints a two-coloured picture, and redirects TMPDIR for
 * the length of a scope. The zip readers open the archive anew on each call and turn a failure
 * into an empty result, so a caller cannot tell an unreadable zip from an empty one. The redirect
 * changes the environment of the whole process, so overlapping instances must end in reverse
 * order.
 */
#include "GenerateTestSupport.h"

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QPainter>

#include "libzippp/LIBZipArchive.h"

namespace generate_test {

std::set<std::string> entryNames(const QString &zipPath)
{
    libzippp::LIBZipArchive archive(zipPath.toStdString());
    std::set<std::string> names;
    if (!archive.open(libzippp::LIBZipArchive::ReadOnly))
        return names;
    for (const libzippp::ZipEntry &entry : archive.getEntries())
        names.insert(entry.getName());
    return names;
}

std::string entryText(const QString &zipPath, const std::string &name)
{
    libzippp::LIBZipArchive archive(zipPath.toStdString());
    if (!archive.open(libzippp::LIBZipArchive::ReadOnly))
        return {};
    const libzippp::ZipEntry entry = archive.getEntry(name);
    if (entry.isNull())
        return {};
    const std::vector<unsigned char> bytes = entry.readAsBuffer();
    return std::string(bytes.begin(), bytes.end());
}

bool savePicture(const QString &path, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPainter painter(&picture);
    // Integer division: at width 5 columns 0 and 1 turn red and 2 to 4 stay blue.
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.end();
    return picture.save(path);
}

// Members are initialised in declaration order: holder gets its folder under the old TMPDIR, and
// the old value is saved before the body overwrites it.
TemporaryFolderRedirect::TemporaryFolderRedirect(bool usable)
    : redirected(holder.path() + "/tmp"), previous(qgetenv("TMPDIR")), hadPrevious(qEnvironmentVariableIsSet("TMPDIR"))
{
    if (usable) {
        QDir().mkpath(redirected);
    } else {
        QFile file(redirected);
        file.open(QIODevice::WriteOnly);
    }
    qputenv("TMPDIR", QFile::encodeName(redirected));
}

TemporaryFolderRedirect::~TemporaryFolderRedirect()
{
    if (hadPrevious)
        qputenv("TMPDIR", previous);
    else
        qunsetenv("TMPDIR");
}

QStringList TemporaryFolderRedirect::leftovers() const
{
    return QDir(redirected).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace generate_test
