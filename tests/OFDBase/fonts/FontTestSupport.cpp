/*
 * Reads one entry of a corpus package, a zip archive, into memory through libzip, opening and
 * closing the archive on every call.
 */
#include "FontTestSupport.h"

#include <zip.h>

#include "TestSupport.h"

namespace marvane::test {

std::vector<unsigned char> corpusEntry(const QString &package, const std::string &entry)
{
    std::vector<unsigned char> bytes;
    int error = 0;
    zip_t *archive = zip_open(corpusPath(package).toStdString().c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return bytes;
    zip_stat_t stat;
    if (zip_stat(archive, entry.c_str(), 0, &stat) == 0) {
        if (zip_file_t *file = zip_fopen(archive, entry.c_str(), 0)) {
            bytes.resize(stat.size);
            const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
            // zip_fread gives -1 on failure, which cast to size_t would be a huge length, so it
            // becomes 0; a short read drops the zero-filled tail.
            bytes.resize(read > 0 ? size_t(read) : 0);
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return bytes;
}

}  // namespace marvane::test
