/*
 * Keeps registry-style values in INI files: a key path names a file in the user's configuration
 * folder, and an open key is a QSettings object on that file. The functions that take a key leave
 * closing it to the caller, while SetAppInfo, QueryStringValue and QueryStringInt open and close
 * one themselves. SetAppInfo stores the program's folder, version and path, and the getters at the
 * end read them back.
 */
#include "AppRegisterInfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kSoftware = QStringLiteral("Software");
const QString kCompany = QStringLiteral("Kelbrin");
const QString kProduct = QStringLiteral("Marvane");
const QString kInstallPath = QStringLiteral("InstallPath");
const QString kVersion = QStringLiteral("Version");
const QString kPathToExe = QStringLiteral("PathToExe");

QSettings *settingsOf(RegistryKey key)
{
    // The cast checks nothing, so a key must come from OpenRegistryKey.
    return static_cast<QSettings *>(key);
}

// The backslashes become folders: "Software\A\B" gives "Software/A/B.ini" below the configuration
// folder.
QString keyFile(const QString &keyPath)
{
    QString relative = keyPath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + relative
           + QStringLiteral(".ini");
}

bool storeValue(RegistryKey key, const QString &name, const QVariant &value)
{
    QSettings *settings = settingsOf(key);
    if (!settings)
        return false;
    settings->setValue(name, value);
    // An unwritable file shows only when it is written.
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        qWarning().noquote() << "Registry value could not be written to" << settings->fileName();
        return false;
    }
    return true;
}

}  // namespace

const QString AppRegisterInfo::kAppVersion = QStringLiteral("1.1.7.1952");

void CloseRegistryKey(RegistryKey key)
{
    // Ends the ownership that OpenRegistryKey gave the caller, so the key must not be used
    // afterwards. A null key does no harm.
    delete settingsOf(key);
}

// The parent is not passed on, so Qt will not delete this object along with it.
AppRegisterInfo::AppRegisterInfo(QObject *) : QObject(nullptr) {}

// The result is never null, even when the file does not exist: such a key simply has no values.
// The caller must hand it to CloseRegistryKey.
RegistryKey AppRegisterInfo::OpenRegistryKey(const QString &keyPath, void *)
{
    return new QSettings(keyFile(keyPath), QSettings::IniFormat);
}

bool AppRegisterInfo::SetRegistryValue(RegistryKey key, const QString &name, const QString &value)
{
    return storeValue(key, name, value);
}

bool AppRegisterInfo::SetRegistryValue(RegistryKey key, const QString &name, unsigned long value)
{
    // Only the low 32 bits are kept, the width that QueryRegistryDWORDValue reads back; where
    // unsigned long has 64 bits, 4294967297 is stored as 1.
    return storeValue(key, name, static_cast<quint32>(value));
}

QString AppRegisterInfo::QueryRegistryStringValue(RegistryKey key, const QString &name)
{
    QSettings *settings = settingsOf(key);
    return settings ? settings->value(name).toString() : QString();
}

unsigned int AppRegisterInfo::QueryRegistryDWORDValue(RegistryKey key, const QString &name)
{
    QSettings *settings = settingsOf(key);
    // A null key, a missing name and text that is not a number all give 0, so the caller cannot
    // tell them from a stored 0.
    return settings ? settings->value(name).toUInt() : 0u;
}

QString AppRegisterInfo::GetRootPath()
{
    return QStringLiteral("%1\\%2\\%3").arg(kSoftware, kCompany, kProduct);
}

void AppRegisterInfo::SetAppInfo()
{
    const QString root = GetRootPath();
    if (root.isEmpty()) {
        qWarning() << "Root path is empty.";
        return;
    }
    RegistryKey key = OpenRegistryKey(root);
    SetRegistryValue(key, kInstallPath, QCoreApplication::applicationDirPath());
    SetRegistryValue(key, kVersion, kAppVersion);
    SetRegistryValue(key, kPathToExe, QCoreApplication::applicationFilePath());
    CloseRegistryKey(key);
}

QString AppRegisterInfo::QueryStringValue(const QString &name, const QString &subKey)
{
    // `subKey` takes the product's place in the path, so it selects another file in the same
    // folder.
    RegistryKey key = OpenRegistryKey(QStringLiteral("%1\\%2\\%3").arg(kSoftware, kCompany, subKey));
    QString value = QueryRegistryStringValue(key, name);
    CloseRegistryKey(key);
    return value;
}

unsigned int AppRegisterInfo::QueryStringInt(const QString &name, const QString &subKey)
{
    RegistryKey key = OpenRegistryKey(QStringLiteral("%1\\%2\\%3").arg(kSoftware, kCompany, subKey));
    unsigned int value = QueryRegistryDWORDValue(key, name);
    CloseRegistryKey(key);
    return value;
}

QString AppRegisterInfo::GetMainExeName()
{
    return QueryStringValue(kPathToExe, kProduct);
}

// Answers with the version last stored by SetAppInfo, not with kAppVersion; the two can differ
// until SetAppInfo has run, and the answer is empty if nothing was ever stored.
QString AppRegisterInfo::GetAppVersion()
{
    return QueryStringValue(kVersion, kProduct);
}

QString AppRegisterInfo::GetAppPath()
{
    return QueryStringValue(kInstallPath, kProduct);
}
