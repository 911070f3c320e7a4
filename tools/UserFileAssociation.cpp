/*
 * Turns a program path and two base folders into three files that make the program the current
 * user's reader for its document types. registerForUser drives the run: desktop entry and MIME
 * package first, then the cache tools that read them, and mimeapps.list last. execLine and
 * withDefaults only compute text, and saveWhole does the writing for all three files. A failing
 * step stores its reason in error_ through fail, and its false result ends the run.
 */
#include "UserFileAssociation.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>


namespace tools {

const char *const UserFileAssociation::kDesktopEntryName = "marvane.desktop";
const char *const UserFileAssociation::kMimePackageName = "marvane-ofd.xml";

namespace {

const char *const kDefaultsGroup = "[Default Applications]";
// The order here is the order in which withDefaults writes the two lines.
const QStringList kDocumentTypes{QStringLiteral("application/pdf"), QStringLiteral("application/ofd")};
// A cache tool that hangs must not hold the dialog for ever.
constexpr int kToolTimeoutMs = 60000;

const char *const kMimePackage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/ofd\">\n"
    "    <comment>OFD document</comment>\n"
    "    <glob pattern=\"*.ofd\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

// QSaveFile collects the content in a temporary file and commit renames it over the target, so a
// reader sees either the old file or the complete new one.
bool saveWhole(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

UserFileAssociation::UserFileAssociation(QString programPath)
    : program_(programPath.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(programPath))
    , dataHome_(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
    , configHome_(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
{
}

// Escapes in two layers whose order matters: the quoting backslashes go in first, then every
// backslash is doubled, including those just added. So a$b becomes a\\$b, and a single literal
// backslash ends up as four.
QString UserFileAssociation::execLine(const QString &program)
{
    QString quoted;
    for (const QChar c : program) {
        // An empty result is the refusal that writeDesktopEntry tests for.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QString();
        // Inside double quotes the command line wants these four escaped with a backslash ...
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // ... and the entry's string value escapes every backslash once more; a literal percent sign is doubled
    // so it is not read as a field code.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    // Only %1 is a place marker for arg; %f passes through untouched for the desktop to replace
    // with the file.
    return QStringLiteral("\"%1\" --OpenFile %f").arg(quoted);
}

// Copies the text line by line, putting the new lines directly below the group's header and
// leaving out older lines for the same types. With "application/pdf=x.desktop" and
// "text/plain=y.desktop" in the group, the result is the header, the two new lines, then the
// text/plain line. Empty input yields just the header and the two lines.
QByteArray UserFileAssociation::withDefaults(const QByteArray &mimeAppsList, const QString &entry)
{
    QList<QByteArray> lines = mimeAppsList.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the final line break

    QList<QByteArray> ours;
    for (const QString &type : kDocumentTypes)
        ours << (type + u'=' + entry + u';').toUtf8();

    QList<QByteArray> out;
    bool inDefaults = false;
    bool placed = false;
    for (const QByteArray &line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            // Any other header ends the group, so the same types listed under another group are
            // kept. If the defaults group occurs twice, old values are dropped from both, but the
            // new lines go only into the first.
            inDefaults = trimmed == kDefaultsGroup;
            out << line;
            if (inDefaults && !placed) {
                out << ours;
                placed = true;
            }
            continue;
        }
        if (inDefaults) {
            const int equals = trimmed.indexOf('=');
            // A line without "=" or with nothing before it is no key and is kept; a commented-out
            // entry stays too, since its key starts with "#".
            if (equals > 0 && kDocumentTypes.contains(QString::fromUtf8(trimmed.left(equals).trimmed())))
                continue;
        }
        out << line;
    }
    if (!placed) {
        // Sets the new group off with one blank line, unless the text is empty or already ends in
        // one.
        if (!out.isEmpty() && !out.last().trimmed().isEmpty())
            out << QByteArray();
        out << QByteArray(kDefaultsGroup) << ours;
    }
    return out.join('\n') + '\n';
}

// The order is fixed: the cache tools scan the folders the first two steps fill, and the defaults
// name an entry that must already exist. Nothing is rolled back, so files written before a failure
// stay.
bool UserFileAssociation::registerForUser()
{
    error_.clear();
    // With an empty base, the paths built below would start at the file system root.
    if (dataHome_.isEmpty() || configHome_.isEmpty())
        return fail(QStringLiteral("no user data or config folder"));
    if (!writeDesktopEntry() || !writeMimePackage())
        return false;
    if (!runTool(QStringLiteral("update-mime-database"), {dataHome_ + QStringLiteral("/mime")}))
        return false;
    if (!runTool(QStringLiteral("update-desktop-database"), {dataHome_ + QStringLiteral("/applications")}))
        return false;
    return writeDefaults();
}

bool UserFileAssociation::writeDesktopEntry()
{
    const QString exec = execLine(program_);
    if (exec.isEmpty())
        return fail(QStringLiteral("the program path cannot be written into a desktop entry"));
    const QString folder = dataHome_ + QStringLiteral("/applications");
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create ") + folder);
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Marvane\n"
                                        "Comment=OFD and PDF reader\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "MimeType=application/ofd;application/pdf;\n"
                                        "Categories=Office;Viewer;\n")
                             .arg(exec);
    const QString path = folder + u'/' + QLatin1String(kDesktopEntryName);
    // fail returns false, so the right side both records the reason and gives the method its
    // result.
    return saveWhole(path, text.toUtf8()) || fail(QStringLiteral("cannot write ") + path);
}

bool UserFileAssociation::writeMimePackage()
{
    const QString folder = dataHome_ + QStringLiteral("/mime/packages");
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create ") + folder);
    const QString path = folder + u'/' + QLatin1String(kMimePackageName);
    return saveWhole(path, kMimePackage) || fail(QStringLiteral("cannot write ") + path);
}

bool UserFileAssociation::writeDefaults()
{
    if (!QDir().mkpath(configHome_))
        return fail(QStringLiteral("cannot create ") + configHome_);
    const QString path = configHome_ + QStringLiteral("/mimeapps.list");
    QByteArray current;
    QFile existing(path);
    if (existing.exists()) {
        // Going on with empty text would replace the user's file and lose every other default in
        // it, so an unreadable file ends the step.
        if (!existing.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + path);
        current = existing.readAll();
    }
    return saveWhole(path, withDefaults(current, QLatin1String(kDesktopEntryName)))
           || fail(QStringLiteral("cannot write ") + path);
}

// Blocks the caller until the tool ends or the time limit passes. A tool that is not installed
// counts as success.
bool UserFileAssociation::runTool(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return true;  // not installed: the desktop reads the files without the cache
    QProcess process;
    // Error output joins standard output, so readAll below can put the tool's own message into the
    // failure text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Also false when the process could not be started, so that case is reported here as well.
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return fail(tool + QStringLiteral(" did not finish"));
    }
    // The exit code means something only after a normal exit, so a crash is tested first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return fail(tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll()).trimmed());
    return true;
}

bool UserFileAssociation::fail(const QString &why)
{
    error_ = why;
    qWarning().noquote() << "File association:" << why;
    return false;
}

}  // namespace tools
