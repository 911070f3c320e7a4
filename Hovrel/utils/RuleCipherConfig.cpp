/*
 * Keeps one process-wide configuration, a pass text and a 16-byte vector, behind g_mutex. Unless
 * values were put in force earlier, the first current() reads the settings file and sets g_loaded,
 * and later calls return copies without touching the disk. The other functions that put values in
 * force set g_loaded too, so that this first read cannot overwrite them. Pass and vector are
 * checked separately, so one malformed entry does not discard the other.
 */
#include "utils/RuleCipherConfig.h"

#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <mutex>
#include <regex>
#include <unistd.h>

namespace hovrel {
namespace {

std::mutex g_mutex;
bool g_loaded = false;
RuleCipherConfig g_config = RuleCipherConfig::defaults();

std::string executableFolder()
{
    char path[4096];
    // /proc/self/exe names the running program, not the library.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    return QFileInfo(QString::fromLocal8Bit(path, static_cast<int>(length))).absolutePath().toStdString();
}

RuleCipherConfig readFolder(const std::string &folder)
{
    RuleCipherConfig config = RuleCipherConfig::defaults();
    const QString file = QString::fromStdString(folder) + QLatin1Char('/') +
                         QLatin1String(RuleCipherDefaults::kSettingsFile);
    // An empty folder, as after a failed readlink, would otherwise turn the path into a file in
    // the root folder.
    if (folder.empty() || !QFileInfo(file).isFile())
        return config;
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(QLatin1String(RuleCipherDefaults::kGroup));
    const std::string pass = settings.value(QLatin1String(RuleCipherDefaults::kPassKey)).toString().toStdString();
    if (RuleCipherConfig::isValidPass(pass))
        config.pass = pass;
    std::array<uint8_t, 16> iv{};
    if (RuleCipherConfig::parseIv(
            settings.value(QLatin1String(RuleCipherDefaults::kIvKey)).toString().toStdString(), iv))
        config.iv = iv;
    return config;
}

}  // namespace

RuleCipherConfig RuleCipherConfig::defaults()
{
    RuleCipherConfig config;
    config.pass = RuleCipherDefaults::kPass;
    parseIv(RuleCipherDefaults::kIv, config.iv);
    return config;
}

RuleCipherConfig RuleCipherConfig::current()
{
    // The lock is held during the file read, so threads arriving together wait for one read
    // instead of each doing their own.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_loaded) {
        g_config = readFolder(executableFolder());
        g_loaded = true;
    }
    return g_config;
}

void RuleCipherConfig::loadFromFolder(const std::string &folder)
{
    // Reading before locking keeps other threads from waiting for the disk.
    RuleCipherConfig config = readFolder(folder);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_config = config;
    g_loaded = true;
}

bool RuleCipherConfig::setForTesting(const std::string &pass, const std::string &ivHex)
{
    RuleCipherConfig config;
    // Both values are checked before shared state is touched, so a malformed one changes nothing.
    if (!isValidPass(pass) || !parseIv(ivHex, config.iv))
        return false;
    config.pass = pass;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_config = config;
    g_loaded = true;
    return true;
}

void RuleCipherConfig::resetForTesting()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_config = defaults();
    // Set although no file was read; otherwise the next current() could replace these defaults
    // with the file's values.
    g_loaded = true;
}

bool RuleCipherConfig::isValidPass(const std::string &pass)
{
    static const std::regex kGuid(
        "\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}");
    // The whole text has to match, so a blank before or after the braces fails.
    return std::regex_match(pass, kGuid);
}

bool RuleCipherConfig::parseIv(const std::string &hex, std::array<uint8_t, 16> &iv)
{
    if (hex.size() != 32)
        return false;
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < 32; ++i) {
        const char c = hex[i];
        int value;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else
            return false;
        // Two digits share a byte, the first ending up in the high half: "4F" makes it 0x04, then
        // 0x4F.
        bytes[i / 2] = static_cast<uint8_t>(bytes[i / 2] << 4 | value);
    }
    // Assigned only after all 32 digits passed, so a failure leaves the caller's array as it was.
    iv = bytes;
    return true;
}

}  // namespace hovrel
