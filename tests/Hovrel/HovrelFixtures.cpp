/*
 * Builds inputs and surroundings for tests: 7z archives held in memory, rule text enciphered to
 * hexadecimal, scripts and files on disk, and temporary changes to the environment. A test can
 * write the recording elevator into a folder and put that folder first on PATH with a PathPrefix,
 * so that a program started by its bare name resolves to the script. The two environment classes
 * share the one environment of the process and undo their change on destruction, so objects over
 * the same variable have to end in reverse order of creation.
 */
#include "HovrelFixtures.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <archive.h>
#include <archive_entry.h>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <thread>

#include "utils/RuleCipherSettings.h"

namespace marvane::test {

std::string buildSevenZip(const SevenZipEntries &entries)
{
    std::string output;
    // Declared after output, so the writer is destroyed before the string its callback appends to.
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
        // The emptiness test comes first because back() on an empty string is undefined. Bytes
        // given for a folder are dropped: {"a/", "zz"} becomes an entry of size 0 without data.
        const bool folder = !name.empty() && name.back() == '/';
        archive_entry_set_pathname_utf8(entry.get(), name.c_str());
        archive_entry_set_filetype(entry.get(), folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry.get(), folder ? 0755 : 0644);
        archive_entry_set_size(entry.get(), folder ? 0 : static_cast<la_int64_t>(bytes.size()));
        archive_write_header(writer.get(), entry.get());
        if (!folder && !bytes.empty())
            archive_write_data(writer.get(), bytes.data(), bytes.size());
    }
    // The 7z format keeps its directory of entries behind the data, so output is a complete
    // archive only after the close.
    archive_write_close(writer.get());
    return output;
}

bool runSevenZipTool(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("7z"), arguments);
    // A program that cannot be started or runs past 60 seconds fails in waitForFinished, and its
    // exit code is then not looked at.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool writeBytes(const QString &path, const std::string &bytes)
{
    QFile file(path);
    // Comparing the counts turns a short write into false; an empty string writes 0 of 0 bytes and
    // succeeds.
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

// The 32-byte key is the first 16 characters of the pass followed by the 16 bytes of the IV, which
// also starts the cipher. The pass therefore needs at least 16 characters and the IV 32
// hexadecimal digits.
std::string encipherRuleWithDefaults(const std::string &xml)
{
    std::array<unsigned char, 32> key{};
    const std::string pass = hovrel::RuleCipherDefaults::kPass;
    std::memcpy(key.data(), pass.data(), 16);
    const QByteArray iv = QByteArray::fromHex(hovrel::RuleCipherDefaults::kIv);
    std::memcpy(key.data() + 16, iv.constData(), 16);
    // CFB adds no padding, so the 16 extra bytes stay unused and the resize cuts them off: 100
    // bytes of XML give 100 bytes of cipher and 200 hexadecimal digits.
    std::string cipher(xml.size() + 16, '\0');
    int written = 0, last = 0;
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_cfb128(), nullptr, key.data(),
                       reinterpret_cast<const unsigned char *>(iv.constData()));
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(cipher.data()), &written,
                      reinterpret_cast<const unsigned char *>(xml.data()), static_cast<int>(xml.size()));
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char *>(cipher.data()) + written, &last);
    EVP_CIPHER_CTX_free(context);
    cipher.resize(static_cast<size_t>(written + last));
    return QByteArray::fromStdString(cipher).toHex().toStdString();
}

PathPrefix::PathPrefix(const QString &folder) : old_(qgetenv("PATH"))
{
    qputenv("PATH", QFile::encodeName(folder) + ":" + old_);
}

PathPrefix::~PathPrefix()
{
    qputenv("PATH", old_);
}

// The brackets keep argument borders visible: a call with a and "b c" adds the line [a][b c]. The
// exec replaces the shell by the command, so the caller sees that command's exit code. The record
// path stands in single quotes inside the script and must not contain one itself.
bool writeRecordingElevator(const QString &folder, const QString &record)
{
    const QString path = folder + QStringLiteral("/pkexec");
    const std::string script = "#!/bin/sh\n"
                               "line=''\n"
                               "for a in \"$@\"; do line=\"$line[$a]\"; done\n"
                               "printf '%s\\n' \"$line\" >> '" + record.toStdString() + "'\n"
                               "exec \"$@\"\n";
    return writeBytes(path, script) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// had_ is read before the body sets the variable; it tells an unset variable from an empty one.
// The name is kept as a pointer and has to outlive the object, as a literal does.
EnvironmentValue::EnvironmentValue(const char *name, const QByteArray &value)
    : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

EnvironmentValue::~EnvironmentValue()
{
    if (had_)
        qputenv(name_, old_);
    else
        qunsetenv(name_);
}

// A condition that already holds answers true without a sleep, even with a timeout of 0. Once the
// time is up it is asked again, so a change since the last look still counts.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string noiseBytes(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    // The + 1 gives seed 0 the state 1; from state 0 the shifts below would yield zeros for ever.
    // Equal seeds repeat the same bytes.
    uint32_t state = seed * 2654435761u + 1;
    for (char &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string md5Upper(const std::string &bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5)
        .toHex()
        .toUpper()
        .toStdString();
}

}  // namespace marvane::test
