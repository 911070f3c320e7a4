/*
 * Opens a PDF through MuPDF and serves its pages, properties, permissions and copies. Loading goes
 * from the device to m_stream, from there to m_doc, then to the page count and a check of the
 * first pages, and last to the outline and the attachments. m_status tells how far that came,
 * while m_openError keeps the reason of a failed open, which updateLastError() turns into
 * m_lastError. Teardown runs the other way: whatever uses the document goes before it, and the
 * document before its device. Public methods call each other with the lock held, so the lock must
 * allow nesting on one thread.
 */
#include "qpdfium.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "mupdfio.h"
#include "qpdfattachments.h"
#include "qpdfbookmark.h"
#include "qpdfiumpage.h"
#include "qpdfmutexlocker.h"
#include "qpdfpagetree.h"

namespace {

// Also the mark by which isEncrypted() recognises a file without encryption.
constexpr quint32 AllPermissions = 0xFFFFFFFFu;

// Sorts an open failure into a last-error code by MuPDF's message.
int openErrorCode(const char *message)
{
    // The comparison is case-sensitive and looks for a fragment, so "encrypted", "encryption" and
    // "decrypt" all match "crypt".
    if (std::strstr(message, "crypt") || std::strstr(message, "security handler"))
        return QPdfium::UnsupportedSecuritySchemeError;
    if (std::strstr(message, "read error") || std::strstr(message, "cannot seek"))
        return QPdfium::FileNotFoundError;
    // The fallback for any other message, an empty one included.
    return QPdfium::InvalidFormatError;
}

}  // namespace

QPdfium::QPdfium()
{
    // Opened once here, because loadDevice() may make this buffer the current device.
    m_asyncBuffer.open(QIODevice::ReadWrite);
}

// The delegated constructor has opened the buffer before loadFile() runs. A constructor returns
// nothing, so the caller learns the outcome from status().
QPdfium::QPdfium(const QString &path, const QString &password) : QPdfium()
{
    loadFile(path, password);
}

QPdfium::~QPdfium()
{
    // The MuPDF handles are raw pointers that no member destructor would release.
    close();
}

int QPdfium::loadFile(const QString &path, const QString &password)
{
    QPdfMutexLocker locker("QPdfium::loadFile");
    if (!QFile::exists(path)) {
        m_status = FileNotFound;
        return m_status;
    }
    // Comes after the existence check because it discards the current document together with its
    // status and error codes.
    close();
    // Stored before load(), since tryLoadDocument() reads the password from the member.
    m_password = password.toUtf8();
    m_fileName = path;
    auto file = std::make_unique<QFile>(m_fileName);
    // MuPDF's stream keeps its own buffer.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_status = FileNotFound;
        return m_status;
    }
    // The unique_ptr deletes the file if opening it fails; from here on m_ownedDevice is
    // responsible for it. load() returns nothing, so the result is read from m_status.
    load(file.release(), true);
    return m_status;
}

void QPdfium::load(QIODevice *device, bool transferOwnership)
{
    QPdfMutexLocker locker("QPdfium::load");
    // MuPDF's own allocations fail as MuPDF errors; an allocation of ours that fails on a hostile file (or
    // under a memory cap) makes it a damaged file rather than the end of the program.
    try {
        loadDevice(device, transferOwnership);
    } catch (const std::bad_alloc &) {
        qWarning("torvic: out of memory while opening the PDF document; treated as damaged");
        // Removes whatever loadDevice() had built before the allocation failed. It leaves the
        // status and error members alone, so they are set explicitly afterwards.
        releaseDocument();
        m_openError = InvalidFormatError;
        m_lastError = InvalidFormatError;
        m_status = Error;
    }
}

void QPdfium::loadDevice(QIODevice *device, bool transferOwnership)
{
    // The current document reads from the current device: it goes before any device does.
    releaseDocument();
    if (transferOwnership) {
        // Resetting a unique_ptr to the pointer it already holds would delete the device that is
        // about to be read.
        if (m_ownedDevice.get() != device)
            m_ownedDevice.reset(device);
    } else {
        m_ownedDevice.reset();
    }
    if (!device)
        return;
    // MuPDF has to seek in its input, which a sequential device cannot do, so no stream is opened
    // on this path and m_doc stays null.
    if (device->isSequential()) {
        m_sequentialSource = device;
        m_device = &m_asyncBuffer;
        return;
    }
    m_device = device;
    initiateAsyncLoadWithTotalSizeKnown(quint64(device->size()));
    // releaseDocument() has cleared m_stream, so a non-null value means that the call above
    // succeeded.
    if (!m_stream) {
        m_status = Error;
        return;
    }
    if (!m_doc) {
        tryLoadDocument();
        if (!m_doc) {
            updateLastError();
            m_status = Error;
            return;
        }
    }
    // Must come before the page checks, which compare their index with m_pageCount.
    pageCountChanged();
    // Only the first two pages are looked up, however long the document is. With one page the
    // second check is skipped; with none, index 0 is out of range and the load fails.
    if (!checkPageComplete(0) || (m_pageCount > 1 && !checkPageComplete(1))) {
        updateLastError();
        m_status = Error;
        return;
    }
    m_status = Ready;
    // The outline asks this object for the document and the page count while it loads, so both
    // have to be in place by now.
    m_bookmark = std::make_unique<QPdfBookmark>(this);
    m_bookmark->load();
    m_attachment = std::make_unique<QPdfAttachment>(this);
    m_attachment->load();
}

// The stream is opened at once, before the call returns. An earlier m_stream would be overwritten
// without being dropped, so releaseDocument() has to come first.
void QPdfium::initiateAsyncLoadWithTotalSizeKnown(quint64)
{
    fz_context *ctx = PdfiumGlobal::context();
    if (!ctx || !m_device)
        return;
    QIODevice *device = m_device.data();
    fz_stream *stream = nullptr;
    if (muTry(ctx, [&] { stream = openDeviceStream(ctx, device); }))
        m_stream = stream;
}

void QPdfium::tryLoadDocument()
{
    QPdfMutexLocker locker("QPdfium::tryLoadDocument");
    fz_context *ctx = PdfiumGlobal::context();
    if (!ctx || !m_stream)
        return;
    fz_stream *stream = m_stream;
    const char *password = m_password.constData();
    fz_document *doc = nullptr;
    int needsPassword = 0;
    // Starts as 1 so that a file without a password counts as authenticated.
    int authenticated = 1;
    int linearized = 0;
    char message[256] = "";
    const qint64 fileSize = m_device ? m_device->size() : 0;
    // Limits each single MuPDF allocation on this thread until the function returns. A
    // 100,000-byte file times 256 gives 25.6 million bytes, so the 64 MiB floor applies; a 1 MiB
    // file may use 256 MiB.
    const AllocationCap cap(AllocationCap::forOpening(quint64(std::max<qint64>(fileSize, 0))));
    const bool opened = muTry(
        ctx,
        [&] {
            doc = fz_open_document_with_stream(ctx, "application/pdf", stream);
            needsPassword = fz_needs_password(ctx, doc);
            if (needsPassword)
                authenticated = fz_authenticate_password(ctx, doc, password);
            linearized = pdf_doc_was_linearized(ctx, pdf_document_from_fz_document(ctx, doc));
        },
        message, sizeof message);
    if (!opened) {
        qDebug() << "error loading" << message;
        // The error may have come after the document was opened, for example from the password
        // check, so `doc` can be non-null here.
        muTry(ctx, [&] { fz_drop_document(ctx, doc); });
        m_openError = openErrorCode(message);
        updateLastError();
        return;
    }
    m_linearized = linearized != 0;
    m_doc = doc;
    // The same object as m_doc under its PDF type, not a second reference, so it is cleared along
    // with m_doc and never dropped by itself.
    m_pdf = pdf_document_from_fz_document(ctx, doc);
    // A password that was needed and accepted gives NoError, just like a file that needs none.
    m_openError = needsPassword && !authenticated ? IncorrectPasswordError : NoError;
    if (m_openError == IncorrectPasswordError) {
        // A locked document is not kept: with m_doc null, isValid(), page() and the save methods
        // all refuse.
        muTry(ctx, [&] { fz_drop_document(ctx, doc); });
        m_doc = nullptr;
        m_pdf = nullptr;
    }
    updateLastError();
    if (m_lastError == IncorrectPasswordError)
        m_status = Error;
}

void QPdfium::updateLastError()
{
    // An open document outranks any reason left from an earlier attempt.
    m_lastError = m_doc ? NoError : m_openError;
}

bool QPdfium::checkPageComplete(int index)
{
    QPdfMutexLocker locker("QPdfium::checkPageComplete");
    if (index < 0 || index >= m_pageCount)
        return false;
    // checkComplete() has already found every page, so the lookup can be skipped.
    if (m_loadComplete)
        return true;
    fz_context *ctx = PdfiumGlobal::context();
    pdf_document *pdf = m_pdf;
    pdf_obj *page = nullptr;
    // A page is available when the page tree leads to its dictionary.
    const bool found = muTry(ctx, [&] {
        page = keepPageObject(ctx, pdf, index);
        // Only whether the pointer is null is asked afterwards; it is not followed once the
        // reference is gone.
        pdf_drop_obj(ctx, page);
    }) && page;
    if (!found)
        updateLastError();
    return found;
}

// Opens the document if needed and then looks up every page, where loadDevice() stops at the
// second. The first page that is not found ends it with the status unchanged, so it can be called
// again.
void QPdfium::checkComplete()
{
    QPdfMutexLocker locker("QPdfium::checkComplete");
    if (!m_stream || m_loadComplete)
        return;
    if (!m_doc) {
        tryLoadDocument();
        if (!m_doc)
            return;
    }
    pageCountChanged();
    for (int i = 0; i < m_pageCount; ++i) {
        if (!checkPageComplete(i))
            return;
    }
    m_loadComplete = true;
    m_status = Ready;
}

void QPdfium::pageCountChanged()
{
    // The count is what the page tree really leads to, read into an index once (see qpdfpagetree.h); an
    // index read while data was missing is read again.
    dropPageIndex();
    fz_context *ctx = PdfiumGlobal::context();
    const int count = m_pdf ? indexPageTree(ctx, m_pdf) : 0;
    // Records that there is an index to drop; dropPageIndex() does nothing without this flag.
    m_pagesIndexed = count > 0;
    // Wrappers survive a recount that gives the same number. If it goes from 10 to 12, all are
    // deleted and pointers obtained from page() become invalid.
    if (count != m_pageCount) {
        m_pages.clear();
        m_pageCount = count;
    }
}

void QPdfium::dropPageIndex()
{
    if (!m_pagesIndexed)
        return;
    // Cleared first, so a second call does nothing. The index belongs to m_pdf, so this method has
    // to run while that document is still open.
    m_pagesIndexed = false;
    fz_context *ctx = PdfiumGlobal::context();
    pdf_document *pdf = m_pdf;
    muTry(ctx, [&] { pdf_drop_page_tree(ctx, pdf); });
}

void QPdfium::setStatus(int status)
{
    m_status = status;
}

// Leaves the device, the status and the error codes to the caller, because loadDevice() goes on to
// set them for the next document.
void QPdfium::releaseDocument()
{
    fz_context *ctx = PdfiumGlobal::context();
    m_bookmark.reset();
    m_attachment.reset();
    m_pages.clear();  // pages go before their document
    m_pageCount = 0;
    dropPageIndex();
    fz_document *doc = m_doc;
    fz_stream *stream = m_stream;
    // The document holds its own reference to the stream, so both drops are needed. Null pointers
    // are accepted, which makes a call with nothing loaded harmless.
    muTry(ctx, [&] {
        fz_drop_document(ctx, doc);
        fz_drop_stream(ctx, stream);
    });
    m_doc = nullptr;
    m_pdf = nullptr;
    m_stream = nullptr;
    m_loadComplete = false;
    m_linearized = false;
}

void QPdfium::close()
{
    QPdfMutexLocker locker("QPdfium::close");
    // Has to precede the reset of the owned device, from which the document reads. The file name
    // is kept, so fileName() still answers after closing.
    releaseDocument();
    m_ownedDevice.reset();
    m_device = nullptr;
    m_status = NotLoaded;
    m_lastError = NoError;
    m_openError = NoError;
}

int QPdfium::status() const
{
    QPdfMutexLocker locker("QPdfium::status");
    return m_status;
}

int QPdfium::lastErrorCode() const
{
    QPdfMutexLocker locker("QPdfium::lastErrorCode");
    return m_lastError;
}

int QPdfium::pageCount() const
{
    QPdfMutexLocker locker("QPdfium::pageCount");
    return m_pageCount;
}

QString QPdfium::fileName() const
{
    return m_fileName;
}

bool QPdfium::isValid() const
{
    QPdfMutexLocker locker("QPdfium::isValid");
    // Says only that MuPDF has the document open, which is less than status() being Ready.
    return m_doc != nullptr;
}

quint32 QPdfium::permissionWord() const
{
    QPdfMutexLocker locker("QPdfium::permissionWord");
    if (!m_pdf || !m_pdf->crypt)
        return AllPermissions;  // MuPDF answers 0 for a file without encryption
    fz_context *ctx = PdfiumGlobal::context();
    pdf_crypt *crypt = m_pdf->crypt;
    int word = 0;
    // An unreadable word grants nothing: all flags in permissions() become false, and
    // isEncrypted() reports true.
    if (!muTry(ctx, [&] { word = pdf_crypt_permissions(ctx, crypt); }))
        return 0;
    // The signed value keeps its bit pattern: -4 becomes 0xFFFFFFFC.
    return quint32(word);
}

bool QPdfium::isEncrypted() const
{
    QPdfMutexLocker locker("QPdfium::isEncrypted");
    return m_doc && permissionWord() != AllPermissions;
}

QPdfiumPage *QPdfium::page(int index)
{
    QPdfMutexLocker locker("QPdfium::page");
    // The range check inside checkPageComplete() also keeps the map access below from adding slots
    // for pages that do not exist.
    if (!m_doc || !checkPageComplete(index))
        return nullptr;
    // A reference into the map, so the assignment below stores the wrapper. The caller's pointer
    // is borrowed and ends when the document is released or the page count changes.
    std::unique_ptr<QPdfiumPage> &page = m_pages[index];
    if (!page)
        page = std::make_unique<QPdfiumPage>(m_doc, index, documentFolder());
    return page.get();
}

// Null until a load has become Ready and again after close(); the object belongs to this class.
QPdfBookmark *QPdfium::bookmark() const
{
    return m_bookmark.get();
}

QPdfAttachment *QPdfium::attachment() const
{
    return m_attachment.get();
}

fz_document *QPdfium::docment() const
{
    return m_doc;
}

pdf_document *QPdfium::pdfDocument() const
{
    return m_pdf;
}

QString QPdfium::metadata(const char *key) const
{
    fz_context *ctx = PdfiumGlobal::context();
    fz_document *doc = m_doc;
    int size = -1;
    // The first call only asks for the size, which includes the closing zero: "Report" gives 7. A
    // missing entry gives -1 and an empty one 1, and both come back as a null string.
    if (!muTry(ctx, [&] { size = fz_lookup_metadata(ctx, doc, key, nullptr, 0); }) || size <= 1)
        return QString();
    QByteArray buffer(size, '\0');
    char *data = buffer.data();
    if (!muTry(ctx, [&] { fz_lookup_metadata(ctx, doc, key, data, size); }))
        return QString();
    return QString::fromUtf8(data);
}

QMap<QString, QVariant> QPdfium::proeries() const
{
    QPdfMutexLocker locker("QPdfium::proeries");
    QMap<QString, QVariant> properties;
    // This value remains when there is no document or its version cannot be read.
    properties.insert("Version", QStringLiteral("1"));
    int version = 0;
    if (m_pdf) {
        fz_context *ctx = PdfiumGlobal::context();
        pdf_document *pdf = m_pdf;
        muTry(ctx, [&] { version = pdf_version(ctx, pdf); });
    }
    // MuPDF gives the version as one number: 17 becomes "1.7" and 20 becomes "2.0".
    if (version > 0)
        properties.insert("Version", QStringLiteral("%1.%2").arg(version / 10).arg(version % 10));
    properties.insert("Encrypted", isEncrypted());
    static const char *const keys[] = {"Keywords", "Title", "Creator", "Producer",
                                       "Author",   "Subject", "CreationDate", "ModDate"};
    for (const char *key : keys) {
        // Each key is inserted even without a document, then with a null string, so callers always
        // find the full set.
        properties.insert(key, m_doc ? metadata(QByteArray("info:").append(key).constData()) : QString());
    }
    return properties;
}

QMap<QString, QVariant> QPdfium::permissions() const
{
    QPdfMutexLocker locker("QPdfium::permissions");
    QMap<QString, QVariant> flags;
    if (!m_doc) {
        qWarning("Invalid document handle");
        return flags;
    }
    const quint32 word = permissionWord();
    // Bits count from 0 here but from 1 in the PDF standard, so bit(2) is its bit 3. For
    // 0xFFFFF0C0 bits 2 to 5 and 8 to 11 are clear, and all six flags are false.
    auto bit = [word](int n) { return (word >> n & 1u) != 0; };
    flags.insert("Print", bit(2));
    flags.insert("Modify", bit(3));
    flags.insert("Copy", bit(4));
    flags.insert("Annotate", bit(5));
    flags.insert("FormFill", bit(8));
    flags.insert("HighResPrint", bit(11));
    return flags;
}

// Takes no lock itself; save() and saveAs() hold it around the call.
bool QPdfium::writeCopy(const QString &path) const
{
    if (!m_pdf || path.isEmpty())
        return false;
    // The new bytes go to a file beside the target, which replaces the target only once complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    fz_context *ctx = PdfiumGlobal::context();
    pdf_document *pdf = m_pdf;
    QIODevice *device = &file;
    fz_output *out = nullptr;
    pdf_write_options options = pdf_default_write_options;
    char message[256] = "";
    const bool written = muTry(
        ctx,
        [&] {
            out = openDeviceOutput(ctx, device);
            pdf_write_document(ctx, pdf, out, &options);
            // Flushes the buffered rest inside muTry(), so a disk that fills up at the very end
            // still counts as a failed write.
            fz_close_output(ctx, out);
        },
        message, sizeof message);
    // `out` is still null if opening the output failed, and dropping null does nothing.
    muTry(ctx, [&] { fz_drop_output(ctx, out); });
    if (!written) {
        qDebug() << "cannot write the PDF document:" << message;
        file.cancelWriting();
        return false;
    }
    // Can fail as well, for instance when the finished file cannot be renamed, so its result
    // decides.
    return file.commit();
}

bool QPdfium::save()
{
    QPdfMutexLocker locker("QPdfium::save");
    // Without a file name, as when only load() was ever used, writeCopy() returns false.
    return writeCopy(m_fileName);
}

bool QPdfium::saveAs(const QString &path)
{
    QPdfMutexLocker locker("QPdfium::saveAs");
    return writeCopy(path);
}

QString QPdfium::documentFolder() const
{
    // "/data/a.pdf" gives "/data". An empty name is handled apart, since QFileInfo has no
    // meaningful folder for it.
    return m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).absolutePath();
}
