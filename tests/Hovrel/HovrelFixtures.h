#pragma once
// Fixtures for the update library's tests: 7z archives written at test time and small file helpers.

#include <QString>
#include <QStringList>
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

}  // namespace marvane::test
