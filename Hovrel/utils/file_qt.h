#pragma once
// A file object with the interface of a classic desktop file class, over QFile. Paths are wide texts.
//
// Open flags: the low two bits choose the mode (0 read, 1 write, 2 read and write, 3 invalid); 0x1000
// creates a new file and fails when it exists; 0x2000 keeps the contents (appends instead of truncating).
// Other bits (sharing, text or binary mode) are accepted and ignored.

#include <cstdint>
#include <string>

class QFile;

class CFile {
public:
    enum OpenFlags : unsigned int {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyWrite = 0x0020,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile();
    explicit CFile(int handle);
    CFile(const std::wstring &path, unsigned int flags);
    virtual ~CFile();
    CFile(const CFile &) = delete;
    CFile &operator=(const CFile &) = delete;

    virtual int64_t GetPosition() const;
    virtual bool Open(const std::wstring &path, unsigned int flags);
    // A new file object on the same path, opened for reading and writing at the same position; null when
    // this one is not open. The caller owns it.
    virtual CFile *Duplicate() const;
    // 1 when the seek succeeded, 0 when it failed or the file is not open, -1 for an unknown origin.
    virtual int64_t Seek(int64_t offset, unsigned int origin);
    virtual void SetLength(int64_t newLength);
    virtual int64_t GetLength() const;
    // Bytes read or written, -1 on an error, 0 when the file is not open.
    virtual int64_t Read(void *buffer, uint32_t count);
    virtual int64_t Write(const void *buffer, uint32_t count);
    virtual void LockRange(int64_t start, int64_t length) {}
    virtual void UnlockRange(int64_t start, int64_t length) {}
    virtual void Abort();
    virtual void Flush();
    virtual void Close();
    virtual unsigned int GetBufferPtr() { return 0; }

    static bool Rename(const std::wstring &oldPath, const std::wstring &newPath);
    static bool Remove(const std::wstring &path);

    const std::wstring &GetFilePath() const { return path_; }

private:
    bool isOpen() const;

    int handle_ = -1;
    bool closeOnDelete_ = false;  // Open opened the file
    std::wstring path_;
    QFile *file_ = nullptr;  // owned
};
