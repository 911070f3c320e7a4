#pragma once
// Fixtures for the update library's tests: 7z archives written at test time, enciphered rules, a recording
// elevator, and small file, environment and waiting helpers.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace marvane::test {

// Entry name and bytes; a name ending in "/" is a folder. libarchive's writer puts files with data first,
// then empty files, then folders, whatever the order given here.
using SevenZipEntries = std::vector<std::pair<std::string, std::string>>;
std::string buildSevenZip(const SevenZipEntries &entries);

// Runs the 7z program (p7zip) in folder with the arguments; true when it ended with exit code 0.
bool runSevenZipTool(const QString &folder, const QStringList &arguments);

bool writeBytes(const QString &path, const std::string &bytes);
std::string readBytes(const QString &path);

// The rule's XML enciphered as the update service does it, under the default settings (an implementation
// of the cipher of its own, so that the library is checked against it).
std::string encipherRuleWithDefaults(const std::string &xml);

// Prepends a folder to PATH for the life of the object.
class PathPrefix {
public:
    explicit PathPrefix(const QString &folder);
    ~PathPrefix();

private:
    QByteArray old_;
};

// A stand-in for the elevator in folder, named "pkexec": it appends its arguments to record (one line per
// call, each argument in brackets) and then runs them.
bool writeRecordingElevator(const QString &folder, const QString &record);

// Sets an environment variable for the life of the object.
class EnvironmentValue {
public:
    EnvironmentValue(const char *name, const QByteArray &value);
    ~EnvironmentValue();

private:
    const char *name_;
    QByteArray old_;
    bool had_;
};

// Polls the condition until it holds or the time is up; answers the condition's last value.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs);

// Bytes that do not compress, made from a seed.
std::string noiseBytes(size_t size, uint32_t seed);

// The MD5 digest in upper-case hexadecimal.
std::string md5Upper(const std::string &bytes);

}  // namespace marvane::test
