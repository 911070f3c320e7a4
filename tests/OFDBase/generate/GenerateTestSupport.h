#pragma once
// Reading back the packages the generators write, and a private temporary folder for the generators.

#include <set>
#include <string>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace generate_test {

// The entries of a zip file; empty when it cannot be opened.
std::set<std::string> entryNames(const QString &zipPath);
// One entry's bytes; empty when the zip or the entry cannot be read.
std::string entryText(const QString &zipPath, const std::string &name);

// A picture of the size: left half red, right half blue, saved in the format its suffix names.
bool savePicture(const QString &path, int width, int height);

// Points the system temporary folder (TMPDIR) at a fresh empty folder while it lives, so that a test can
// see what the generators leave there. Without a usable folder TMPDIR names a plain file, in which no
// temporary folder can be made (a missing folder would not do: Qt then falls back to the root folder).
class TemporaryFolderRedirect {
public:
    explicit TemporaryFolderRedirect(bool usable = true);
    ~TemporaryFolderRedirect();
    TemporaryFolderRedirect(const TemporaryFolderRedirect &) = delete;
    TemporaryFolderRedirect &operator=(const TemporaryFolderRedirect &) = delete;

    QString folder() const { return redirected; }
    // Names of everything inside the folder.
    QStringList leftovers() const;

private:
    QTemporaryDir holder;
    QString redirected;
    QByteArray previous;
    bool hadPrevious;
};

}  // namespace generate_test
