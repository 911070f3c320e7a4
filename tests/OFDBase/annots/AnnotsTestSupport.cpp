/*
 * Reads single entries out of corpus zip packages with libzip and turns UTC calendar dates into
 * epoch seconds with Qt, so that tests can feed real parts to the readers and state expected times
 * as dates.
 */
#include "AnnotsTestSupport.h"

#include <zip.h>

#include <QDateTime>
#include <QTimeZone>

#include "TestSupport.h"

namespace annotstest {

std::string corpusEntry(const char *package, const std::string &entry)
{
    const QByteArray path = marvane::test::corpusPath(package).toLocal8Bit();
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return std::string();
    std::string bytes;
    zip_stat_t stat;
    if (zip_stat(archive, entry.c_str(), 0, &stat) == 0) {
        if (zip_file_t *file = zip_fopen(archive, entry.c_str(), 0)) {
            bytes.resize(stat.size);
            const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
            // zip_fread gives -1 on failure and may give fewer bytes than asked, so the string is
            // cut to what arrived.
            bytes.resize(read > 0 ? static_cast<size_t>(read) : 0);
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return bytes;
}

unsigned long long utcSeconds(int year, int month, int day, int hour, int minute, int second)
{
    const QDateTime time(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
    return static_cast<unsigned long long>(time.toSecsSinceEpoch());
}

}  // namespace annotstest
