#pragma once
// Registers the program for the current user as the reader of OFD and PDF files, the way Linux desktops look
// them up: a desktop entry under the user's data folder, the OFD type in the user's MIME package folder, and
// both types pointed at that entry in the user's mimeapps.list. Everything happens in this process with the
// user's own rights: no script, no shell and no elevation. The desktop's cache tools run by argument vector
// when they are installed.
#include <QString>
#include <QStringList>

namespace tools {

class UserFileAssociation {
public:
    // The file names the registration writes, inside the folders below.
    static const char *const kDesktopEntryName;   // "marvane.desktop"
    static const char *const kMimePackageName;    // "marvane-ofd.xml"

    // programPath is the executable the desktop entry starts (the running program by default). The folders
    // default to the user's XDG data and config folders.
    explicit UserFileAssociation(QString programPath = QString());
    void setDataHome(const QString &folder) { dataHome_ = folder; }
    void setConfigHome(const QString &folder) { configHome_ = folder; }

    // Writes the entry, the type and the defaults, then refreshes the caches. Stops at the first step that
    // fails and answers false; mimeapps.list is replaced whole and only after the other files are in place,
    // so a failure leaves it as it was.
    bool registerForUser();
    // What the last failed step was, for the log (empty after a success).
    QString lastError() const { return error_; }

    // The Exec= value that starts `program` on one file: the path quoted for the desktop entry's command
    // line and its string escapes, then "--OpenFile %f". Empty for a path with a line break or a control
    // character, which no desktop entry can carry.
    static QString execLine(const QString &program);
    // mimeapps.list text with application/pdf and application/ofd set to `entry` under
    // "[Default Applications]"; other lines and groups are kept as they stand, earlier values of the two
    // types are dropped.
    static QByteArray withDefaults(const QByteArray &mimeAppsList, const QString &entry);

private:
    bool writeDesktopEntry();
    bool writeMimePackage();
    bool writeDefaults();
    bool runTool(const QString &tool, const QStringList &arguments);
    bool fail(const QString &why);

    QString program_;
    QString dataHome_;
    QString configHome_;
    QString error_;
};

}  // namespace tools
