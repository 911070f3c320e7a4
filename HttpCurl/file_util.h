#pragma once
// Small file functions on UTF-8 paths. An empty path never reaches the file system.

#include <cstdint>
#include <cstdio>
#include <string>

namespace network {

class FileUtil {
public:
    // -1 for a null file; otherwise its length (the descriptor is set back to offset 0).
    static int64_t GetFileSize(FILE *file);
    // 0 for an empty path or a file that cannot be opened.
    static int64_t GetFileSize(const std::string &path);
    static FILE *Open(const std::string &path, const std::string &mode);
    static void Close(FILE *file);
    static int Seek(FILE *file, long long offset, int origin);
    static std::string GetSystemTmpDirectory();
    // True for an empty path; otherwise whether anything was created (false when it existed or on failure).
    static bool CreateDirectories(const std::string &path);
    static std::string GetDirectory(const std::string &path);
    static std::string GetFileName(const std::string &path);
    static std::string AppendFileName(const std::string &dir, const std::string &name);
    static bool IsExist(const std::string &path);
    static bool IsRW(const std::string &path);
    static bool RemoveFile(const std::string &path);
    static bool Rename(const std::string &from, const std::string &to);
    static bool isDirectoryExist(const std::string &path);
    static bool isFileExist(const std::string &path);
    static bool CreateFixedSizeFile(const std::string &path, long long size);
    static bool PathFormatting(const std::string &in, std::string &out);
};

}  // namespace network
