#include "ProfileService.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "Comm.h"
#include "UserFolders.h"
#include "utils/RuleCipherSettings.h"

namespace {

// QSettings tells of an unusable file only when it syncs, long after the run's values were set. Judge the
// file at open instead: an existing file must open for reading and writing (without truncation, so nothing
// changes), a missing one needs an existing folder we may write in.
bool settingsFileUsable(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        if (!info.isFile())
            return false;
        QFile file(path);
        return file.open(QIODevice::ReadWrite);
    }
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() && folder.isWritable();
}

}  // namespace

ProfileService::ProfileService(QObject *parent) : QObject(parent)
{
    // The update library reads the rule cipher's pass text and vector from this file itself; they are kept
    // in it like every other setting so a deployment finds and sets them there.
    using hovrel::RuleCipherDefaults;
    registerDefault(RuleCipherDefaults::kGroup, RuleCipherDefaults::kPassKey, RuleCipherDefaults::kPass);
    registerDefault(RuleCipherDefaults::kGroup, RuleCipherDefaults::kIvKey, RuleCipherDefaults::kIv);
}

ProfileService::~ProfileService() = default;

void ProfileService::initialize()
{
    const QString folder = userfolders::settingsFolder();
    if (!userfolders::ensurePrivateFolder(folder))
        qWarning().noquote() << "Settings folder cannot be made:" << folder;
    // The application folder is the executable's folder.
    initialize(folder, QCoreApplication::applicationDirPath());
}

bool ProfileService::isUserState(const QString &group, const QString &key)
{
    return group == profiles::kGroupAppParam &&
           (key == profiles::kFileDialogDir || key == profiles::kConvertFloatToolbarStatus ||
            key == profiles::kConvertFloatToolbarLastDate || key == profiles::kListDisplayMode);
}

void ProfileService::initialize(const QString &folder, const QString &defaultsFolder)
{
    m_settingsPath = folder + QLatin1Char('/') + profiles::appSetingINI;
    m_settings.reset();
    m_defaults.reset();
    m_usesNativeStore = false;

    const QString defaultsPath =
        defaultsFolder.isEmpty() ? QString() : defaultsFolder + QLatin1Char('/') + profiles::appSetingINI;
    const QFileInfo defaultsFile(defaultsPath);
    const bool separateDefaults = !defaultsPath.isEmpty() && defaultsFile.isFile() &&
                                  defaultsFile.absoluteFilePath() != QFileInfo(m_settingsPath).absoluteFilePath();
    if (separateDefaults)
        m_defaults = std::make_unique<QSettings>(defaultsPath, QSettings::IniFormat);

    if (settingsFileUsable(m_settingsPath)) {
        m_settings = std::make_unique<QSettings>(m_settingsPath, QSettings::IniFormat);
        if (m_settings->status() == QSettings::AccessError)
            m_settings.reset();
    }
    if (!m_settings) {
        // The program sets no organisation name (it would move the per-user data folder), so Qt files
        // the native store under its own stand-in name. That store reports an access error from the
        // start though it reads and writes: its status is not judged.
        const QString organization = QCoreApplication::organizationName();
        m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization,
                                                 organization);
        m_usesNativeStore = true;
        qWarning().noquote() << "Settings file cannot be read and written:" << m_settingsPath
                             << "- using the platform's settings store" << m_settings->fileName();
    }

    restoreDefaults();
    reloadSettingsValue();
}

void ProfileService::restoreDefaults()
{
    m_cache.clear();
    QMap<QString, QVariant> &appParam = m_cache[profiles::kGroupAppParam];
    appParam.insert(profiles::kListDisplayMode, 0);
    appParam.insert(profiles::kFileDialogDir, Comm::getDesktopPath());
    appParam.insert(profiles::kConvertFloatToolbarStatus, 0);
    appParam.insert(profiles::kConvertFloatToolbarLastDate, 0);
    for (const Default &entry : std::as_const(m_registered))
        m_cache[entry.group].insert(entry.key, entry.value);
}

QVariant ProfileService::storedValue(const QString &group, const QString &key) const
{
    auto read = [&group, &key](QSettings &store) {
        store.beginGroup(group);
        QVariant value = store.value(key);
        store.endGroup();
        return value;
    };
    QVariant value = m_settings ? read(*m_settings) : QVariant();
    if (!value.isValid() && m_defaults && !isUserState(group, key))
        value = read(*m_defaults);
    return value;
}

void ProfileService::reloadSettingsValue()
{
    if (!m_settings && !m_defaults)
        return;
    for (auto group = m_cache.begin(); group != m_cache.end(); ++group) {
        for (auto entry = group->begin(); entry != group->end(); ++entry) {
            QVariant stored = storedValue(group.key(), entry.key());
            if (stored.isValid())
                entry.value() = stored;
        }
    }
}

QVariant ProfileService::getValue(const QString &group, const QString &key) const
{
    const auto groupIt = m_cache.constFind(group);
    if (groupIt == m_cache.constEnd())
        return {};
    return groupIt->value(key);
}

void ProfileService::setValue(const QString &group, const QString &key, const QVariant &value)
{
    m_cache[group].insert(key, value);
}

void ProfileService::destory()
{
    if (!m_settings)
        return;
    for (auto group = m_cache.cbegin(); group != m_cache.cend(); ++group) {
        m_settings->beginGroup(group.key());
        for (auto entry = group->cbegin(); entry != group->cend(); ++entry)
            m_settings->setValue(entry.key(), entry.value());
        m_settings->endGroup();
    }
    m_settings->sync();
    if (!m_usesNativeStore && m_settings->status() != QSettings::NoError)
        qWarning().noquote() << "Settings could not be written to" << m_settingsPath;
}

void ProfileService::registerDefault(const QString &group, const QString &key, const QVariant &defaultValue)
{
    bool replaced = false;
    for (Default &entry : m_registered) {
        if (entry.group == group && entry.key == key) {
            entry.value = defaultValue;
            replaced = true;
        }
    }
    if (!replaced)
        m_registered.append({group, key, defaultValue});

    QMap<QString, QVariant> &groupValues = m_cache[group];
    if (groupValues.contains(key))
        return;
    const QVariant stored = storedValue(group, key);
    groupValues.insert(key, stored.isValid() ? stored : defaultValue);
}
