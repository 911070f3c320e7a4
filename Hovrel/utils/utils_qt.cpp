/*
 * Hashes files, splits names at the last dot, compares character sets and starts programs. The
 * functions share no state and do not call one another; the hash and process functions convert
 * std::wstring to Qt's strings on entry. Failure shows only in the return value, an empty string
 * or false.
 */
#include "utils/utils_qt.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QString>

namespace utils {

std::wstring GetFileMD5(const std::wstring &path)
{
    QFile file(QString::fromStdWString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    // An empty file is no failure: hashing zero bytes still gives a 32-character digest. The error
    // check rejects a digest built from a partly read file.
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return {};
    return QString::fromLatin1(hash.result().toHex().toUpper()).toStdWString();
}

void GetFileNameExtension(const std::wstring &path, std::wstring &extension)
{
    const size_t dot = path.rfind(L'.');
    extension = dot == std::wstring::npos ? std::wstring() : path.substr(dot);
}

void GetFileNameOnlyName(const std::wstring &path, std::wstring &name)
{
    const size_t dot = path.rfind(L'.');
    name = dot == std::wstring::npos ? path : path.substr(0, dot);
}

bool IsContainFileName(const std::wstring &text, const std::wstring &characters)
{
    for (wchar_t c : characters) {
        if (text.find(c) == std::wstring::npos)
            return false;
    }
    return true;
}

bool ExecuteMain(const std::wstring &path, const std::wstring &parameters, bool wait, bool waitAlso,
                 bool elevate)
{
    QString program = QString::fromStdWString(path);
    QStringList arguments = QString::fromStdWString(parameters).split(QLatin1Char(' '));
    if (elevate) {
        arguments.prepend(program);
        program = QStringLiteral("pkexec");
    }
    if (!wait && !waitAlso)
        return QProcess::startDetached(program, arguments);
    QProcess process;
    process.start(program, arguments);
    // exitCode is meaningful only after a normal exit, so a crash is ruled out first.
    return process.waitForStarted(-1) && process.waitForFinished(-1) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace utils
