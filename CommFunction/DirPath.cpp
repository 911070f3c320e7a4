#include "DirPath.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <QStandardPaths>

namespace {

constexpr size_t kPathBufferSize = 1024;

// The kernel's link to the running executable, at most kPathBufferSize - 1 bytes; empty text
// when it cannot be read. `truncated` tells whether the link filled the whole buffer.
std::string readExecutableLink(bool *truncated)
{
    char buffer[kPathBufferSize];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (truncated != nullptr)
        *truncated = length >= static_cast<ssize_t>(sizeof(buffer) - 1);
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(length));
}

}  // namespace

std::string DirPath::getApplactionPath()
{
    bool truncated = false;
    const std::string executable = readExecutableLink(&truncated);
    // A link that fills the buffer may have been cut: its folder would be wrong, so say so.
    if (truncated)
        throw std::runtime_error("executable path buffer too small");
    return std::filesystem::path(executable).parent_path().string();
}

bool DirPath::fileExists(const std::string &path)
{
    std::error_code error;
    const auto type = std::filesystem::status(path, error).type();
    return type != std::filesystem::file_type::none && type != std::filesystem::file_type::not_found;
}

std::string DirPath::getCurrentExeName()
{
    const std::string executable = readExecutableLink(nullptr);
    const size_t slash = executable.rfind('/');
    return slash == std::string::npos ? executable : executable.substr(slash + 1);
}

QString DirPath::getAppDataPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}
