#pragma once
// The program's settings: an in-memory cache of (group, key) -> value with defaults, filled from
// "ZADIvevod.ini" in the user's settings folder ($XDG_CONFIG_HOME/Marvane) at start-up and written back to it at
// shut-down. During the run every read and write goes to the cache only.
//
// A "ZADIvevod.ini" beside the program (left by an installation that sets, say, the web service address) is
// read as defaults only: a key the user's file lacks takes its value from there, except the keys that record
// one user's own state (the open-file dialog's folder, the conversion bar's closing). Nothing is ever written
// beside the program; since every cached key reaches the user's file at shut-down, that file is read once.
//
// Registering a setting of another area: call once, before or after initialize(), e.g. at that area's start
//     ProfileService::getInstance()->registerDefault(profiles::kGroupAppParam, "ServiceBaseUrl", defaultUrl);
// From then on getValue() answers the file's value when the file has one, else the default, and the key is
// written back at shut-down like the built-in ones. The update library's "UpdateRulePass" and "UpdateRuleIv"
// are registered by the service itself, with the defaults of Hovrel/utils/RuleCipherSettings.h.

#include <memory>

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include "Profiles.h"
#include "Singleton.h"

class QSettings;

class ProfileService : public QObject, public Singleton<ProfileService> {
    Q_OBJECT
public:
    explicit ProfileService(QObject *parent = nullptr);
    ~ProfileService() override;

    // Opens "ZADIvevod.ini" in the user's settings folder (made when missing), with the file beside the
    // program as defaults, loads the defaults, then the files' values.
    void initialize();
    // The same with the settings file in another folder (tests use a temporary one), and the file of the
    // defaults folder, when one is named, as the source of defaults. When the settings file cannot be read and
    // written (or created), the platform's native settings store is used for the whole run.
    void initialize(const QString &folder, const QString &defaultsFolder = QString());

    // Keys that hold one user's own state: never taken from the defaults file beside the program.
    static bool isUserState(const QString &group, const QString &key);

    // Empties the cache and puts every default in it (the built-in ones, then the registered ones).
    void restoreDefaults();
    // Replaces each cached value by the store's value where the store has one.
    void reloadSettingsValue();

    // The cached value; an invalid QVariant when there is none. Values read from the file are text.
    QVariant getValue(const QString &group, const QString &key) const;
    // Stores the value in the cache only; it reaches the file at shut-down (destory).
    void setValue(const QString &group, const QString &key, const QVariant &value);

    // Writes every cached value to the store and syncs, even when nothing changed (a missing file is
    // created). Keys of the file that are not cached stay as they are. A failed write is logged.
    void destory();

    // Declares a setting with its default. The default takes part in every restoreDefaults(); when the
    // cache does not hold the key yet, it gets the store's value, or the default when the store has none.
    void registerDefault(const QString &group, const QString &key, const QVariant &defaultValue);

    // Full path of the settings file chosen at initialize().
    QString settingsPath() const { return m_settingsPath; }
    // True when the settings file was unusable and the platform's native store holds the settings.
    bool usesNativeStore() const { return m_usesNativeStore; }

private:
    struct Default {
        QString group;
        QString key;
        QVariant value;
    };

    QVariant storedValue(const QString &group, const QString &key) const;

    QString m_settingsPath;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QSettings> m_defaults;  // read only
    QMap<QString, QMap<QString, QVariant>> m_cache;
    QList<Default> m_registered;
    bool m_usesNativeStore = false;
};
