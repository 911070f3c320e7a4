#pragma once
// Whole-file byte reads and writes, a time-stamped backup copy and a hidden working copy beside a file.
// Nothing here logs or throws: failures are answered with an empty result or false.

#include <filesystem>
#include <string>
#include <vector>

namespace FileIO {

// The whole file; empty when it cannot be opened or its length cannot be told.
std::vector<unsigned char> readAllBytes(const std::filesystem::path &path);
// Creates or truncates the file and writes the bytes; true only when every byte reached the file.
bool writeAllBytes(const std::filesystem::path &path, const std::vector<unsigned char> &bytes);
// Copies the file beside itself as "<name>.<YYYYMMDDhhmmss local time>[_<n>].bak", never over an existing file.
bool backupFile(const std::filesystem::path &path);
// Copies a regular file to ".<stem>~tmp<extension>" in its folder (replacing an older copy); the copy's path,
// or "" on failure.
std::string copyFileWithTmpName(const std::filesystem::path &path);

}  // namespace FileIO
