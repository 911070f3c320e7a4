/*
 * Builds PDF documents in memory with MuPDF and writes them out through Qt. generateNewPdf()
 * starts a document, addPage() or addImage() fills it, and it reaches the disk only in save().
 * m_pages holds one reference to each page, which close() gives back before it drops the document,
 * so a page pointer handed to a caller is borrowed and ends with that close(). muTry() catches
 * MuPDF's errors, and the methods turn them into a false or null result.
 */
#include "qpdfgenerate.h"

#include <cstdio>

#include <QDebug>
#include <QPainter>
#include <QSaveFile>

#include "mupdfio.h"
#include "qpdfmutexlocker.h"

namespace {

void reportError(const char *message)
{
    std::fprintf(stderr, "%s\n", message);
}

}  // namespace

GeneratePdfDocumentImp::~GeneratePdfDocumentImp()
{
    close();
}

bool GeneratePdfDocumentImp::generateNewPdf(const QString &path)
{
    // close() takes the same lock while it is held here, so the lock has to let one thread enter
    // it more than once.
    QPdfMutexLocker locker("GeneratePdfDocumentImp::generateNewPdf");
    close();
    fz_context *ctx = PdfiumGlobal::context();
    pdf_document *doc = nullptr;
    if (!ctx || !muTry(ctx, [&] { doc = pdf_create_document(ctx); }) || !doc) {
        qDebug("Failed to create new PDF document.");
        return false;
    }
    m_doc = doc;
    // The path is only remembered until save(). After a failure above the earlier path stays, but
    // save() refuses it because close() has cleared m_doc.
    m_filePath = path;
    return true;
}

bool GeneratePdfDocumentImp::generateNewEmptyPdf(const QString &path)
{
    if (!generateNewPdf(path))
        return false;
    if (!addPage(612, 792)) {
        qDebug("Failed to add an empty page to the PDF document.");
        return false;
    }
    // The document stays open after this, so further pages can be added and saved to the same
    // path.
    return save();
}

pdf_obj *GeneratePdfDocumentImp::addPage(int width, int height)
{
    QPdfMutexLocker locker("GeneratePdfDocumentImp::addPage");
    if (!m_doc) {
        qDebug("No PDF document is created.");
        return nullptr;
    }
    fz_context *ctx = PdfiumGlobal::context();
    pdf_document *doc = m_doc;
    const fz_rect box = fz_make_rect(0, 0, float(width), float(height));
    pdf_obj *page = nullptr;
    // A width or height below 1 stops the condition before MuPDF is called; `page` then stays null
    // and the failure branch is taken.
    const bool made = width > 0 && height > 0 && muTry(ctx, [&] {
        pdf_obj *resources = pdf_new_dict(ctx, doc, 1);
        fz_buffer *contents = fz_new_buffer(ctx, 0);
        fz_try(ctx)
        {
            page = pdf_add_page(ctx, doc, box, 0, resources, contents);
            // pdf_add_page() only makes the page object. This call links it into the page tree,
            // and -1 puts it after the last page.
            pdf_insert_page(ctx, doc, -1, page);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, resources);
            fz_drop_buffer(ctx, contents);
        }
        // Passes the error on to muTry() once the temporary objects are dropped, so that `made`
        // becomes false.
        fz_catch(ctx) fz_rethrow(ctx);
    });
    if (!made || !page) {
        // If only the insertion failed, `page` holds a reference that must be given back; if it
        // was never made, dropping null does nothing.
        muTry(ctx, [&] { pdf_drop_obj(ctx, page); });
        qDebug("Failed to create a new page in the PDF document.");
        return nullptr;
    }
    m_pages.append(page);
    return page;
}

bool GeneratePdfDocumentImp::save()
{
    QPdfMutexLocker locker("GeneratePdfDocumentImp::save");
    if (!m_doc || m_filePath.isEmpty()) {
        qDebug("No PDF document to save or file path is empty.");
        return false;
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "Failed to open file for writing:" << m_filePath;
        return false;
    }
    fz_context *ctx = PdfiumGlobal::context();
    pdf_document *doc = m_doc;
    QIODevice *device = &file;
    fz_output *out = nullptr;
    pdf_write_options options = pdf_default_write_options;
    options.do_compress = 1;
    options.do_compress_images = 1;
    const bool written = muTry(ctx, [&] {
        out = openDeviceOutput(ctx, device);
        pdf_write_document(ctx, doc, out, &options);
        // Closing flushes what MuPDF still buffers. It belongs inside muTry(), so that a failed
        // last write counts, and before commit(), which would otherwise publish a cut-off file.
        fz_close_output(ctx, out);
    });
    muTry(ctx, [&] { fz_drop_output(ctx, out); });
    if (!written || !file.commit()) {
        qDebug("Failed to save PDF document.");
        return false;
    }
    return true;
}

void GeneratePdfDocumentImp::close()
{
    QPdfMutexLocker locker("GeneratePdfDocumentImp::close");
    fz_context *ctx = PdfiumGlobal::context();
    for (pdf_obj *page : m_pages)
        muTry(ctx, [&] { pdf_drop_obj(ctx, page); });
    m_pages.clear();
    pdf_document *doc = m_doc;
    muTry(ctx, [&] { pdf_drop_document(ctx, doc); });
    m_doc = nullptr;
}

bool GenerateImagePdfDocumentImp::addImage(const QString &imagePath)
{
    if (!m_doc) {
        reportError("No PDF document is created. Call generateNewPdf() first.");
        return false;
    }
    const QImage image(imagePath);
    if (image.isNull()) {
        std::fprintf(stderr, "Failed to load image: %s\n", imagePath.toUtf8().constData());
        return false;
    }
    // One pixel becomes one point: an 800 x 600 picture gets a page of 800 x 600 points, about
    // 11.1 x 8.3 inches.
    pdf_obj *page = addPage(image.width(), image.height());
    return page && loadImage(image, page);
}

bool GenerateImagePdfDocumentImp::loadImage(const QImage &image, pdf_obj *&page)
{
    QPdfMutexLocker locker("GenerateImagePdfDocumentImp::loadImage");
    // Transparent pixels would come out in whatever colour they hold: show them on white paper.
    QImage flat(image.size(), QImage::Format_RGB888);
    if (flat.isNull()) {
        reportError("Image conversion failed.");
        return false;
    }
    // A new QImage starts with undefined pixels, so the fill has to come before the drawing.
    flat.fill(Qt::white);
    {
        // The inner scope ends the painter, so the drawing is finished before the samples are
        // taken from `flat`.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    fz_context *ctx = PdfiumGlobal::context();
    pdf_document *doc = m_doc;
    pdf_obj *target = page;
    const int width = flat.width();
    const int height = flat.height();
    // QImage pads each row to a multiple of four bytes, so the stride is not simply width * 3: a
    // row of 5 pixels has 15 bytes of samples and a stride of 16.
    const int stride = int(flat.bytesPerLine());
    unsigned char *samples = flat.bits();
    // An image is drawn into the unit square, which this matrix scales up: for 800 x 600 it reads
    // "q 800 0 0 600 0 0 cm", filling the page from its lower left corner.
    const QByteArray drawing = QStringLiteral("q %1 0 0 %2 0 0 cm /Im0 Do Q\n").arg(width).arg(height).toLatin1();
    const char *drawingData = drawing.constData();
    const size_t drawingSize = size_t(drawing.size());
    fz_pixmap *pixmap = nullptr;
    fz_image *picture = nullptr;
    pdf_obj *reference = nullptr;
    fz_buffer *contents = nullptr;
    // Set ahead of each step, so after an error it names the step that was under way.
    const char *failure = nullptr;
    const bool placed = muTry(ctx, [&] {
        failure = "Failed to create PDF bitmap.";
        // The pixmap borrows the samples instead of copying them, so `flat` must outlive it and
        // must not be changed meanwhile.
        pixmap = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), width, height, nullptr, 0, stride, samples);
        failure = "Failed to create a new image object.";
        picture = fz_new_image_from_pixmap(ctx, pixmap, nullptr);
        reference = pdf_add_image(ctx, doc, picture);
        failure = "Failed to set bitmap for image object.";
        pdf_obj *resources = pdf_dict_get(ctx, target, PDF_NAME(Resources));
        // Puts a fresh XObject dictionary into the resources that addPage() created, replacing one
        // that is already there.
        pdf_obj *objects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 1);
        // The name has to match the one used in the drawing commands.
        pdf_dict_puts(ctx, objects, "Im0", reference);
        failure = "Failed to set matrix for image object.";
        contents = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(drawingData),
                                                  drawingSize);
        pdf_dict_put_drop(ctx, target, PDF_NAME(Contents), pdf_add_stream(ctx, doc, contents, nullptr, 0));
    });
    // Runs after success and failure alike. The document keeps its own references to what was
    // added, and pointers the steps never reached are still null.
    muTry(ctx, [&] {
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, reference);
        fz_drop_image(ctx, picture);
        fz_drop_pixmap(ctx, pixmap);
    });
    if (!placed) {
        reportError(failure);
        return false;
    }
    return true;
}
