#pragma once

#include <map>
#include <memory>

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "qpdfiumglobal.h"

extern "C" {
#include <mupdf/pdf.h>
}

class QIODevice;
class QPdfiumPage;
class QPdfBookmark;
class QPdfAttachment;

// One PDF document: opens it from a file or a random-access device (read on demand, never whole), keeps the
// load status and the last error, hands out page wrappers and reads properties and permissions.
// Every operation takes the library's process-wide lock.
class QPdfium {
public:
    enum Status { NotLoaded = 0, Ready = 2, FileNotFound = 3, Error = 4 };
    enum LastError {
        NoError = 0,
        UnknownError = 1,
        DataNotYetAvailable = 2,
        FileNotFoundError = 3,
        InvalidFormatError = 4,
        IncorrectPasswordError = 5,
        UnsupportedSecuritySchemeError = 6,
    };

    QPdfium();
    QPdfium(const QString &path, const QString &password);
    virtual ~QPdfium();
    QPdfium(const QPdfium &) = delete;
    QPdfium &operator=(const QPdfium &) = delete;

    // Opens the PDF file at `path`; returns the new status (Ready on success).
    int loadFile(const QString &path, const QString &password = QString());
    // Loads from a random-access device (a sequential one is only remembered).
    void load(QIODevice *device, bool transferOwnership);
    void close();

    int status() const;
    int lastErrorCode() const;
    int pageCount() const;
    QString fileName() const;
    bool isValid() const;
    bool isEncrypted() const;

    // The wrapper of page `index` (0-based), made on first request and owned here; null when unavailable.
    QPdfiumPage *page(int index);
    QPdfBookmark *bookmark() const;
    QPdfAttachment *attachment() const;
    fz_document *docment() const;
    pdf_document *pdfDocument() const;

    // "Version", "Encrypted", "Title", "Author", "Subject", "Keywords", "Creator", "Producer",
    // "CreationDate", "ModDate".
    QMap<QString, QVariant> proeries() const;
    // "Print", "Modify", "Copy", "Annotate", "FormFill", "HighResPrint"; empty without a document.
    QMap<QString, QVariant> permissions() const;
    // The raw permission word; 0xFFFFFFFF when the file is not encrypted.
    quint32 permissionWord() const;

    // Writes the document over its own file (through a file beside it, renamed over it) or to another path.
    bool save();
    bool saveAs(const QString &path);

    // Steps of loading.
    void tryLoadDocument();
    void updateLastError();
    bool checkPageComplete(int index);
    void checkComplete();
    void initiateAsyncLoadWithTotalSizeKnown(quint64 size);
    void pageCountChanged();
    void setStatus(int status);

private:
    void releaseDocument();
    // load() without the guard against allocation failure.
    void loadDevice(QIODevice *device, bool transferOwnership);
    void dropPageIndex();
    bool writeCopy(const QString &path) const;
    QString metadata(const char *key) const;
    QString documentFolder() const;

    fz_stream *m_stream = nullptr;  // the MuPDF stream over the device; null when nothing is loaded
    QPointer<QIODevice> m_device;
    std::unique_ptr<QIODevice> m_ownedDevice;
    QBuffer m_asyncBuffer;
    QPointer<QIODevice> m_sequentialSource;
    QByteArray m_password;
    bool m_loadComplete = false;
    fz_document *m_doc = nullptr;
    pdf_document *m_pdf = nullptr;
    // Page wrappers made so far, by index. Never sized by the page count: a file may declare any count.
    std::map<int, std::unique_ptr<QPdfiumPage>> m_pages;
    QString m_fileName;
    int m_pageCount = 0;
    int m_status = NotLoaded;
    int m_lastError = NoError;
    int m_openError = NoError;  // why the last open attempt failed, as a last-error code
    bool m_linearized = false;
    bool m_pagesIndexed = false;  // MuPDF holds our index of the page tree (its map from page numbers to pages)
    std::unique_ptr<QPdfBookmark> m_bookmark;
    std::unique_ptr<QPdfAttachment> m_attachment;
};
