#include "HovrelFixtures.h"

#include <QFile>
#include <QProcess>
#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace marvane::test {

std::string buildSevenZip(const SevenZipEntries &entries)
{
    std::string output;
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
    archive_write_set_format_7zip(writer.get());
    auto write = [](archive *, void *client, const void *buffer, size_t length) -> la_ssize_t {
        static_cast<std::string *>(client)->append(static_cast<const char *>(buffer), length);
        return static_cast<la_ssize_t>(length);
    };
    archive_write_open(writer.get(), &output, nullptr, write, nullptr);
    for (const auto &[name, bytes] : entries) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                            archive_entry_free);
        const bool folder = !name.empty() && name.back() == '/';
        archive_entry_set_pathname_utf8(entry.get(), name.c_str());
        archive_entry_set_filetype(entry.get(), folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry.get(), folder ? 0755 : 0644);
        archive_entry_set_size(entry.get(), folder ? 0 : static_cast<la_int64_t>(bytes.size()));
        archive_write_header(writer.get(), entry.get());
        if (!folder && !bytes.empty())
            archive_write_data(writer.get(), bytes.data(), bytes.size());
    }
    archive_write_close(writer.get());
    return output;
}

bool runSevenZipTool(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("7z"), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool writeBytes(const QString &path, const std::string &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

std::string readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

}  // namespace marvane::test
