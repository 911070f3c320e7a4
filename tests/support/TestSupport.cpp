/*
 * Gives tests their event loop waiting, their corpus paths and their zip, PNG and file bytes.
 * Archives are built in memory: the entries are queued as libzip sources, closing the archive
 * pulls the data through them, and the finished bytes are then read back from a buffer source that
 * was kept alive. Both buildZip forms go through one builder, which reports any failure as an
 * empty string, and writeZip relies on that.
 */
#include "TestSupport.h"
#include "WaitFor.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

namespace marvane::test {

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds without
    // running any events, even with a timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(std::max<qint64>(1, deadline.remainingTime())));
            // processEvents leaves deleteLater() objects alone when no event loop is running, so
            // they are deleted explicitly.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (condition())
            return true;
        // Sleeps 10 ms at most and not past the deadline, which keeps the loop from spinning while
        // another thread works.
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(deadline.remainingTime(), 0, 10)));
    }
    return true;
}

QString corpusDir()
{
    const QByteArray fromEnv = qgetenv("MARVANE_CORPUS");
    if (!fromEnv.isEmpty())
        return QDir(QString::fromLocal8Bit(fromEnv)).absolutePath();
    return QDir(QStringLiteral(MARVANE_SOURCE_DIR "/tests/corpus")).absolutePath();
}

QString corpusPath(const QString &relative)
{
    const QString path = corpusDir() + QLatin1Char('/') + relative;
    // An EXPECT does not leave the function: the test is marked as failed but goes on with the
    // path.
    EXPECT_TRUE(QFileInfo::exists(path)) << "corpus file missing: " << path.toStdString();
    return path;
}

namespace {

// A libzip source of `size` zero bytes, made as they are read.
struct Zeros {
    zip_uint64_t size, read;
};

zip_int64_t zeroBytes(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *zeros = static_cast<Zeros *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Starting over at each open lets libzip read the source more than once.
        zeros->read = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Never more than is left: of 10000 bytes read in blocks of 8192 the calls give 8192, then
        // 1808, then 0, which tells libzip that the data has ended.
        const zip_uint64_t count = std::min(length, zeros->size - zeros->read);
        memset(data, 0, count);
        zeros->read += count;
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_STAT: {
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        // Only the size is declared valid, so libzip knows the length without reading the data.
        stat->size = zeros->size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_FREE:
        // The source owns its state, and this is the last command it gets.
        delete zeros;
        return 0;
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

zip_source_t *zeroSource(zip_t *archive, zip_uint64_t size)
{
    // The state lives on the heap because the data is read only in zip_close, long after this
    // function has returned.
    return zip_source_function(archive, zeroBytes, new Zeros{size, 0});
}

std::string buildZipOf(const ZipEntries &entries, ZipMethod method,
                       const std::map<std::string, std::uint64_t> &zeroEntries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        return {};
    // On success the archive takes over the buffer source; on failure it stays ours to free.
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        return {};
    }
    // Keep the buffer alive after zip_close so its bytes can be read back.
    zip_source_keep(buffer);

    bool ok = true;
    for (const auto &[name, bytes] : entries) {
        // A folder has no data, so bytes given for such a name are ignored.
        if (!name.empty() && name.back() == '/') {
            ok = ok && zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8) >= 0;
            continue;
        }
        // libzip does not take (and so never frees) the block of an empty entry: give it none.
        void *copy = bytes.empty() ? nullptr : malloc(bytes.size());
        if (copy)
            memcpy(copy, bytes.data(), bytes.size());
        // The final 1 hands the copy to the source, which frees it. If no source was made the copy
        // is still ours, hence the free below.
        zip_source_t *source = zip_source_buffer(archive, copy, bytes.size(), 1);
        if (!source) {
            free(copy);
            ok = false;
            continue;
        }
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // Only a successful add takes the source over.
        if (index < 0) {
            zip_source_free(source);
            ok = false;
        } else if (method == ZipMethod::Store) {
            ok = ok && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) == 0;
        }
    }
    // These are added after the ordinary entries and replace one of the same name. The method is
    // not applied to them: they keep libzip's default compression.
    for (const auto &[name, size] : zeroEntries) {
        zip_source_t *source = zeroSource(archive, size);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            ok = false;
        }
    }
    // The entries are read, compressed and written here. A failed close leaves the archive open,
    // so it has to be discarded.
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        ok = false;
    }

    std::string out;
    if (ok && zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        // The size comes from seeking to the end; a short read clears the result, so no partial
        // archive is returned.
        out.resize(size > 0 ? static_cast<size_t>(size) : 0);
        if (size > 0 && zip_source_read(buffer, out.data(), size) != size)
            out.clear();
        zip_source_close(buffer);
    }
    // Gives back the extra reference taken by zip_source_keep, after the archive has dropped its
    // own.
    zip_source_free(buffer);
    return out;
}

}  // namespace

std::string buildZip(const ZipEntries &entries, ZipMethod method)
{
    return buildZipOf(entries, method, {});
}

std::string buildZip(const ZipEntries &entries, const std::map<std::string, std::uint64_t> &zeroEntries)
{
    return buildZipOf(entries, ZipMethod::Deflate, zeroEntries);
}

bool claimSizes(std::string &zip, const std::string &entry, std::uint32_t size, std::optional<std::uint32_t> stored)
{
    // Where the stored size is, in a local header and in a central record; the inflated size follows it.
    int patched = 0;
    // In a local header that starts at 0, the stored size is at 18, the inflated size at 22 and
    // the name at 30.
    for (const auto &[signature, storedAt, nameAt] :
         {std::tuple<std::uint32_t, size_t, size_t>{0x04034b50, 18, 30}, {0x02014b50, 20, 46}}) {
        // The bound is written as a sum, since a subtraction would wrap for an archive shorter
        // than one header. It also keeps both size fields inside the string, as they lie before
        // the name.
        for (size_t at = 0; at + nameAt + entry.size() <= zip.size(); ++at) {
            std::uint32_t found;
            std::memcpy(&found, zip.data() + at, 4);
            if (found != signature || zip.compare(at + nameAt, entry.size(), entry) != 0)
                continue;
            if (stored)
                std::memcpy(zip.data() + at + storedAt, &*stored, 4);
            std::memcpy(zip.data() + at + storedAt + 4, &size, 4);
            ++patched;
        }
    }
    // One local header and one central record make 2. The string is changed in place as matches
    // are found, so it may be altered even when this is false.
    return patched == 2;
}

bool writeZip(const QString &path, const ZipEntries &entries)
{
    const std::string bytes = buildZip(entries);
    QFile file(path);
    // The bytes are checked first, so a failed build does not truncate an existing file.
    if (bytes.empty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

std::string pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An image that cannot be encoded, such as a null one, leaves the result empty.
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string readFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    // The explicit length keeps NUL bytes, at which a plain C string would end.
    return std::string(all.constData(), static_cast<size_t>(all.size()));
}

}  // namespace marvane::test
