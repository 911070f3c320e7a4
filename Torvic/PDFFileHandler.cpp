/*
 * Opens, creates and closes PDF files, holding one QPdfium object and the one Document built on
 * top of it. The two generate methods write a file to disk and then open it through openFile, so a
 * new document takes the same path as an existing one. An atomic flag publishes the opened state,
 * and closeFile ends the handler's use, since it drops the QPdfium object that openFile requires.
 */
#include "PDFFileHandler.h"

#include <new>

#include <QDebug>
#include <QString>

#include "DirPath.h"
#include "Document.h"
#include "qpdfgenerate.h"
#include "qpdfium.h"

namespace ofd::pdf {

PDFFileHandler::PDFFileHandler() : m_pdfium(std::make_shared<QPdfium>()) {}

PDFFileHandler::~PDFFileHandler()
{
    closeFile();
}

bool PDFFileHandler::openFile(const std::string &path)
{
    if (!m_pdfium)
        return false;
    // Nothing a file holds may end the program: an allocation that fails while it is opened (a hostile file,
    // a memory cap) leaves the file unopened, as a damaged one.
    try {
        return openPath(path);
    } catch (const std::bad_alloc &) {
        qWarning("torvic: out of memory while opening %s; treated as damaged", path.c_str());
        // The document goes before the PDF is closed, because it works on the QPdfium object's
        // pages.
        delete m_currDoc;
        m_currDoc = nullptr;
        m_pdfium->close();
        m_opened.store(false, std::memory_order_release);
        return false;
    }
}

bool PDFFileHandler::openPath(const std::string &path)
{
    const QString file = QString::fromStdString(path);
    // The first attempt uses an empty password; the password source is asked only if that fails
    // for the password, and only once.
    int status = m_pdfium->loadFile(file, QString());
    if (status == QPdfium::Error && m_pdfium->lastErrorCode() == QPdfium::IncorrectPasswordError) {
        if (!m_password)
            return m_opened.load(std::memory_order_acquire);
        std::string password;
        m_password->getPassword(password);
        status = m_pdfium->loadFile(file, QString::fromStdString(password));
    }
    if (status == QPdfium::Ready) {
        delete m_currDoc;
        // Cleared before the allocation: if `new` throws, the handler in openFile deletes
        // m_currDoc again and must find null, not the freed pointer.
        m_currDoc = nullptr;
        m_currDoc = new Document(m_pdfium.get(), this);
        // Stored after m_currDoc is set, so a thread that reads true through isOpened also sees
        // the new document pointer.
        m_opened.store(true, std::memory_order_release);
    }
    return m_opened.load(std::memory_order_acquire);
}

bool PDFFileHandler::generateEmptyFile(const std::string &path)
{
    GeneratePdfDocumentImp generator;
    if (!generator.generateNewEmptyPdf(QString::fromStdString(path))) {
        qDebug("Failed to save PDF file.");
        return false;
    }
    generator.close();
    return DirPath::fileExists(path) && openFile(path);
}

bool PDFFileHandler::generateImageFile(const std::string &path, const std::vector<std::string> &images)
{
    GenerateImagePdfDocumentImp generator;
    if (!generator.generateNewPdf(QString::fromStdString(path))) {
        qDebug("Failed to save PDF file.");
        return false;
    }
    for (const std::string &image : images) {
        // A picture that cannot be added is skipped, and the document is still saved with the
        // others.
        if (!generator.addImage(QString::fromStdString(image)))
            qDebug("Failed to add image to PDF file.");
    }
    if (!generator.save()) {
        qDebug("Failed to save PDF file.");
        return false;
    }
    generator.close();
    return DirPath::fileExists(path) && openFile(path);
}

bool PDFFileHandler::isOpened() const
{
    return m_opened.load(std::memory_order_acquire);
}

IDocument *PDFFileHandler::getCurrDoc() const
{
    return m_currDoc;
}

IDocument *PDFFileHandler::getDocByIndex(int)
{
    return m_currDoc;
}

// May run twice, as the destructor calls it again after an explicit close: deleting null and
// resetting an empty pointer do nothing. The password source is not owned and is only forgotten.
void PDFFileHandler::closeFile()
{
    m_opened.store(false, std::memory_order_release);
    // The document's pages and links hold on to the PDF's objects: they go before the PDF itself.
    delete m_currDoc;
    m_currDoc = nullptr;
    m_pdfium.reset();
    m_password = nullptr;
}

}  // namespace ofd::pdf
