#pragma once
// Installation facts (folder, version, program path) kept registry-style. A key handle stands for an INI
// file: the key path "Software\Kelbrin\Marvane" is the file Software/Kelbrin/Marvane.ini in the user's
// configuration folder, each backslash a folder.

#include <QObject>
#include <QString>

// Opaque handle of an open key (a settings file); made by OpenRegistryKey, destroyed by CloseRegistryKey.
using RegistryKey = void *;

// Destroys the key, writing pending changes; a null handle does nothing.
void CloseRegistryKey(RegistryKey key);

class AppRegisterInfo : public QObject {
    Q_OBJECT
public:
    // The parent is not used: the object is owned by whoever creates it.
    explicit AppRegisterInfo(QObject *parent = nullptr);

    // A new handle on the key path's file (which need not exist yet); the second argument is not used.
    static RegistryKey OpenRegistryKey(const QString &keyPath, void *unused = nullptr);
    // True when the value was stored and written; false for a null handle or a file that cannot be written.
    static bool SetRegistryValue(RegistryKey key, const QString &name, const QString &value);
    // The number is stored as a 32-bit unsigned value.
    static bool SetRegistryValue(RegistryKey key, const QString &name, unsigned long value);
    // The value as text; empty for a null handle or a missing value.
    static QString QueryRegistryStringValue(RegistryKey key, const QString &name);
    // The value as a number; 0 for a null handle or a missing value.
    static unsigned int QueryRegistryDWORDValue(RegistryKey key, const QString &name);

    // "Software\Kelbrin\Marvane".
    static QString GetRootPath();
    // Records the program's folder, version and full path under the root path.
    static void SetAppInfo();
    // A value of "Software\Kelbrin\<subKey>" as text or as a number (0 when missing).
    static QString QueryStringValue(const QString &name, const QString &subKey);
    static unsigned int QueryStringInt(const QString &name, const QString &subKey);

    static QString GetMainExeName();
    static QString GetAppVersion();
    static QString GetAppPath();

    // The version SetAppInfo records.
    static const QString kAppVersion;
};
