/*
 * Maps classic file calls onto an owned QFile that Open creates. Until an open succeeds, and again
 * after a close, reads, writes, seeks and size queries do nothing and answer 0. The path is
 * remembered so that a duplicate can open the same file by itself.
 */
#include "utils/file_qt.h"

#include <QFile>
#include <QString>

CFile::CFile() = default;

CFile::CFile(int handle) : handle_(handle) {}

CFile::CFile(const std::wstring &path, unsigned int flags)
{
    Open(path, flags);
}

CFile::~CFile()
{
    if (handle_ != -1 && closeOnDelete_)
        Close();
    delete file_;
}

// Both tests are needed, because a failed open or a close leaves a QFile object that is not open.
bool CFile::isOpen() const
{
    return file_ != nullptr && file_->isOpen();
}

int64_t CFile::GetPosition() const
{
    return isOpen() ? file_->pos() : 0;
}

bool CFile::Open(const std::wstring &path, unsigned int flags)
{
    path_ = path;
    // Deleting the previous QFile closes it, so an object can be opened again without a Close.
    delete file_;
    file_ = new QFile(QString::fromStdWString(path));

    QIODevice::OpenMode mode;
    switch (flags & 0x3) {
    case 0: mode = QIODevice::ReadOnly; break;
    case 1: mode = QIODevice::WriteOnly; break;
    case 2: mode = QIODevice::ReadWrite; break;
    default: return false;
    }
    if (flags & modeCreate)
        mode |= QIODevice::NewOnly;
    if (flags & modeNoTruncate)
        mode |= QIODevice::Append;
    if (!file_->open(mode))
        return false;
    closeOnDelete_ = true;
    return true;
}

// The copy has its own QFile and position, so moving one does not move the other. It always asks
// for read and write access, so duplicating a file opened for reading fails where writing is not
// permitted.
CFile *CFile::Duplicate() const
{
    if (!isOpen())
        return nullptr;
    auto *copy = new CFile;
    if (!copy->Open(path_, modeReadWrite) || copy->Seek(GetPosition(), begin) != 1) {
        delete copy;
        return nullptr;
    }
    return copy;
}

int64_t CFile::Seek(int64_t offset, unsigned int origin)
{
    if (!isOpen())
        return 0;
    int64_t base = 0;
    switch (origin) {
    case begin: base = 0; break;
    case current: base = file_->pos(); break;
    case end: base = file_->size(); break;
    default: return -1;
    }
    // Offsets may be negative: -10 from the end of a 100-byte file seeks to 90.
    return file_->seek(base + offset) ? 1 : 0;
}

void CFile::SetLength(int64_t newLength)
{
    if (isOpen())
        file_->resize(newLength);
}

int64_t CFile::GetLength() const
{
    return isOpen() ? file_->size() : 0;
}

int64_t CFile::Read(void *buffer, uint32_t count)
{
    if (!isOpen())
        return 0;
    return file_->read(static_cast<char *>(buffer), count);
}

int64_t CFile::Write(const void *buffer, uint32_t count)
{
    if (!isOpen())
        return 0;
    return file_->write(static_cast<const char *>(buffer), count);
}

void CFile::Abort()
{
    if (file_ != nullptr)
        file_->close();
    path_.clear();
}

void CFile::Flush()
{
    if (isOpen())
        file_->flush();
}

void CFile::Close()
{
    if (isOpen())
        file_->close();
    path_.clear();
}

bool CFile::Rename(const std::wstring &oldPath, const std::wstring &newPath)
{
    return QFile::rename(QString::fromStdWString(oldPath), QString::fromStdWString(newPath));
}

bool CFile::Remove(const std::wstring &path)
{
    return QFile::remove(QString::fromStdWString(path));
}
