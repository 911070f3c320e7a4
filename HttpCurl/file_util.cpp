/*
 * Wraps stdio, POSIX and std::filesystem calls in stateless helpers whose file-system failures
 * come back as return values. Splitting and joining paths is plain text work on '/' and touches no
 * file. CreateFixedSizeFile() builds on the others to make the parent directory before it sizes
 * the file.
 */
#include "file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace network {

int64_t FileUtil::GetFileSize(FILE *file)
{
    if (file == nullptr)
        return -1;
    int fd = fileno(file);
    // Measured on the descriptor, so bytes still in the stdio buffer are not counted; a stream
    // that cannot seek, such as a pipe, gives -1.
    off_t length = lseek(fd, 0, SEEK_END);
    lseek(fd, 0, SEEK_SET);
    return static_cast<int64_t>(length);
}

int64_t FileUtil::GetFileSize(const std::string &path)
{
    if (path.empty())
        return 0;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    int64_t length = GetFileSize(file);
    std::fclose(file);
    return length;
}

FILE *FileUtil::Open(const std::string &path, const std::string &mode)
{
    if (path.empty() || mode.empty())
        return nullptr;
    return std::fopen(path.c_str(), mode.c_str());
}

void FileUtil::Close(FILE *file)
{
    if (file != nullptr)
        std::fclose(file);
}

int FileUtil::Seek(FILE *file, long long offset, int origin)
{
    if (file == nullptr)
        return -1;
    return fseeko(file, static_cast<off_t>(offset), origin);
}

std::string FileUtil::GetSystemTmpDirectory()
{
    return "/var/tmp/";
}

bool FileUtil::CreateDirectories(const std::string &path)
{
    if (path.empty())
        return true;
    std::error_code error;
    return std::filesystem::create_directories(path, error);
}

std::string FileUtil::GetDirectory(const std::string &path)
{
    size_t slash = path.rfind('/');
    // "/var/a.bin" gives "/var", while both "a.bin" and "/a.bin" give an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FileUtil::GetFileName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileUtil::AppendFileName(const std::string &dir, const std::string &name)
{
    // An empty dir leaves the name relative instead of turning "b" into "/b".
    if (dir.empty() || dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

bool FileUtil::IsExist(const std::string &path)
{
    return !path.empty() && access(path.c_str(), F_OK) == 0;
}

bool FileUtil::IsRW(const std::string &path)
{
    return !path.empty() && access(path.c_str(), R_OK | W_OK) == 0;
}

bool FileUtil::RemoveFile(const std::string &path)
{
    return !path.empty() && std::remove(path.c_str()) == 0;
}

bool FileUtil::Rename(const std::string &from, const std::string &to)
{
    return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

bool FileUtil::isDirectoryExist(const std::string &path)
{
    struct stat info {};
    // stat() follows symbolic links, so a link to a directory counts as one.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileUtil::isFileExist(const std::string &path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileUtil::CreateFixedSizeFile(const std::string &path, long long size)
{
    if (path.empty())
        return false;
    std::string dir = GetDirectory(path);
    // Existence is tested first because CreateDirectories() also answers false for a directory
    // that is already there.
    if (!dir.empty() && !isDirectoryExist(dir) && !CreateDirectories(dir))
        return false;
    // Without O_TRUNC, an existing file keeps its contents up to the requested size.
    int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    if (size > 0) {
        // posix_fallocate() reserves space but never shortens: with size 100, a 150-byte file
        // stays at 150 until ftruncate() cuts it to 100.
        ok = posix_fallocate(fd, 0, static_cast<off_t>(size)) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0;
    }
    close(fd);
    return ok;
}

bool FileUtil::PathFormatting(const std::string &in, std::string &out)
{
    out = in;
    return true;
}

}  // namespace network
