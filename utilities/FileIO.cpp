/*
 * Reads and writes whole files and makes two kinds of copy beside an original. The functions share
 * no state, and each turns its own failures into an empty or false result.
 */
#include "FileIO.h"

#include <ctime>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace FileIO {

std::vector<unsigned char> readAllBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in)
        return {};
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // tellg answers -1 on failure, which must not reach the vector's size; an empty file ends here
    // too.
    if (length <= 0)
        return {};
    in.seekg(0, std::ios::beg);
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    in.read(reinterpret_cast<char *>(bytes.data()), length);
    // A file that shrank meanwhile gives what was there, not zero padding.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

bool writeAllBytes(const fs::path &path, const std::vector<unsigned char> &bytes)
{
    try {
        std::ofstream out(path, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();  // flushes: a full disk shows here
        return !out.fail();
    } catch (...) {
        return false;
    }
}

bool backupFile(const fs::path &path)
{
    std::error_code error;
    if (!fs::exists(path, error))
        return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[16] = {};
    // The stamp is 14 digits and a NUL, which fits the 16 bytes; strftime answers 0 if it did not.
    if (!localtime_r(&now, &local) || std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local) == 0)
        return false;

    const std::string base = path.string() + "." + stamp;
    fs::path candidate = base + ".bak";
    std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> number(0, 9999);
    // A failed existence check counts as a taken name, so the copy starts only after a check that
    // clearly found nothing. Each further try draws a random suffix from 0 to 9999, and the
    // attempt limit keeps a lasting error from looping for ever.
    for (int attempt = 0; fs::exists(candidate, error) || error; ++attempt) {
        if (attempt >= 100000)
            return false;
        candidate = base + "_" + std::to_string(number(generator)) + ".bak";
    }
    try {
        return fs::copy_file(path, candidate, fs::copy_options::overwrite_existing);
    } catch (...) {
        return false;
    }
}

// Copies under a visible name first, then renames within the same folder, so the hidden name only
// ever receives a finished copy. For report.ofd the steps are report~tmp.ofd, then
// .report~tmp.ofd.
std::string copyFileWithTmpName(const fs::path &path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return "";
    const std::string workingName = path.stem().string() + "~tmp" + path.extension().string();
    const fs::path copy = path.parent_path() / workingName;
    const fs::path hidden = path.parent_path() / ("." + workingName);
    if (!fs::copy_file(path, copy, fs::copy_options::overwrite_existing, error) || error)
        return "";
    fs::rename(copy, hidden, error);
    if (error) {
        // Without this the visible copy would stay behind in the user's folder.
        fs::remove(copy, error);
        return "";
    }
    return hidden.string();
}

}  // namespace FileIO
