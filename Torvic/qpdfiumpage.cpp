#include "qpdfiumpage.h"

#include <cmath>

#include <QDebug>

#include "imagemeter.h"
#include "qpdfiumtextpage.h"
#include "qpdfmutexlocker.h"
#include "qpdfpagetree.h"
#include "renderbudget.h"

QPdfiumPage::QPdfiumPage(fz_document *doc, int index, const QString &documentFolder)
    : m_doc(doc), m_index(index), m_documentFolder(documentFolder)
{
    QPdfMutexLocker locker("QPdfiumPage::QPdfiumPage");
    fz_context *ctx = PdfiumGlobal::context();
    pdf_obj *pageObject = nullptr;
    fz_rect box = fz_empty_rect;
    fz_matrix ctm = fz_identity;
    const bool found = doc && muTry(ctx, [&] {
        pdf_document *pdf = pdf_document_from_fz_document(ctx, doc);
        pageObject = keepPageObject(ctx, pdf, index);
        pdf_page_obj_transform(ctx, pageObject, &box, &ctm);
    });
    if (!found || !pageObject) {
        // The page dictionary was found but its box could not be read (its inherited entries run in a
        // circle): the reference taken on it goes back.
        muTry(ctx, [&] { pdf_drop_obj(ctx, pageObject); });
        return;
    }
    m_pageObject = pageObject;
    m_muPdfFromUser = ctm;
    m_userFromMuPdf = fz_invert_matrix(ctm);
    const fz_rect bounds = fz_transform_rect(box, ctm);
    m_width = bounds.x1 - bounds.x0;
    m_height = bounds.y1 - bounds.y0;
}

QPdfiumPage::~QPdfiumPage()
{
    QPdfMutexLocker locker("QPdfiumPage::~QPdfiumPage");
    m_textPage.reset();
    fz_context *ctx = PdfiumGlobal::context();
    fz_page *page = m_page;
    pdf_obj *pageObject = m_pageObject;
    muTry(ctx, [&] {
        fz_drop_page(ctx, page);
        pdf_drop_obj(ctx, pageObject);
    });
}

double QPdfiumPage::width() const
{
    return m_doc ? m_width : -1;
}

double QPdfiumPage::height() const
{
    return m_doc ? m_height : -1;
}

bool QPdfiumPage::isValid() const
{
    return m_doc != nullptr;
}

fz_page *QPdfiumPage::openPage() const
{
    if (!m_doc || !m_pageObject)
        return nullptr;
    fz_context *ctx = PdfiumGlobal::context();
    fz_document *doc = m_doc;
    const int index = m_index;
    fz_page *page = nullptr;
    if (!muTry(ctx, [&] { page = loadPageBalanced(ctx, doc, index); }))
        return nullptr;
    return page;
}

bool QPdfiumPage::loadPage()
{
    if (m_page)
        return true;
    fz_page *page = openPage();
    if (!page)
        return false;
    m_page = page;
    m_textPage = std::make_unique<QPdfiumTextPage>(m_page, m_userFromMuPdf, m_index);
    return true;
}

fz_page *QPdfiumPage::getPageHolder()
{
    QPdfMutexLocker locker("QPdfiumPage::getPageHolder");
    loadPage();
    return m_page;
}

QPdfiumTextPage *QPdfiumPage::getTextPage()
{
    QPdfMutexLocker locker("QPdfiumPage::getTextPage");
    loadPage();
    return m_textPage.get();
}

bool QPdfiumPage::readTextChars(const std::function<void(const QPdfiumTextPage::TextChar &)> &visit,
                                ofd::RenderControl *control)
{
    QPdfMutexLocker locker("QPdfiumPage::readTextChars");
    if (m_page)
        return m_textPage->readChars(visit, control);
    fz_page *page = openPage();
    if (!page)
        return false;
    bool readable = false;
    {
        QPdfiumTextPage text(page, m_userFromMuPdf, m_index);
        readable = text.readChars(visit, control);
    }
    fz_context *ctx = PdfiumGlobal::context();
    muTry(ctx, [&] { fz_drop_page(ctx, page); });
    return readable;
}

fz_matrix QPdfiumPage::displayMatrix(int startX, int startY, int sizeX, int sizeY, int rotate) const
{
    fz_matrix m = fz_rotate(90.0f * float(rotate));
    const fz_rect turned = fz_transform_rect(fz_make_rect(0, 0, float(m_width), float(m_height)), m);
    m = fz_concat(m, fz_translate(-turned.x0, -turned.y0));
    m = fz_concat(m, fz_scale(float(sizeX) / (turned.x1 - turned.x0), float(sizeY) / (turned.y1 - turned.y0)));
    return fz_concat(m, fz_translate(float(startX), float(startY)));
}

QImage QPdfiumPage::image(const QSize &size, const RenderOptions &options, ofd::RenderControl *control)
{
    if (!m_doc || m_width <= 0 || m_height <= 0)
        return QImage();
    // The image is made and cleared before the library's lock is taken: a print page is tens of megabytes,
    // which threads waiting for the library need not wait for.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    image.fill(Qt::transparent);
    if (!drawPage(image, options, false, control))
        return QImage();
    // MuPDF draws premultiplied colours; the interface promises plain ARGB32.
    image.convertTo(QImage::Format_ARGB32);
    return image;
}

bool QPdfiumPage::imageOnPaper(QImage &paper, const RenderOptions &options, ofd::RenderControl *control)
{
    if (!m_doc || m_width <= 0 || m_height <= 0 || paper.isNull() || paper.format() != QImage::Format_RGB32)
        return false;
    // An opaque image is premultiplied and plain alike: what MuPDF draws over it needs no conversion after.
    return drawPage(paper, options, true, control);
}

bool QPdfiumPage::drawPage(QImage &image, const RenderOptions &options, bool onPaper, ofd::RenderControl *control)
{
    const int rotate = options.rotation >= 1 && options.rotation <= 3 ? int(options.rotation) : 0;
    const bool annotations = options.renderFlags & RenderOptions::DrawAnnotations;
    fz_cookie cookie = {};
    fz_display_list *list = nullptr;
    bool drawn = false;
    {
        // One budget for the whole render, from loading the page to its last pixel.
        const RenderBudget budget(cookie, control, size_t(image.width()) * size_t(image.height()));
        {
            // What touches the document (the page, its contents, fonts and images) happens under the
            // library's lock and is recorded; the record is drawn into pixels outside it, so that pages of one
            // document can be drawn on several threads at once.
            QPdfMutexLocker locker("QPdfiumPage::drawPage");
            if (!loadPage())
                return false;
            list = recordPage(annotations, &cookie);
        }
        if (list && !cookie.abort)
            drawn = drawRecord(list, image, displayMatrix(0, 0, image.width(), image.height(), rotate),
                               options.renderFlags, onPaper, &cookie);
        // A page its budget cut short shows what was drawn of it; one whose caller let go shows nothing.
        if (budget.aborted()) {
            drawn = false;
        } else if (budget.exhausted()) {
            budget.report(m_index, "drawn");
            drawn = list != nullptr;
            if (control)
                control->markIncomplete();
        }
    }
    if (!list)
        return false;
    // The record holds the page's fonts and images; they are let go where they were taken.
    QPdfMutexLocker locker("QPdfiumPage::drawPage");
    fz_context *ctx = PdfiumGlobal::context();
    muTry(ctx, [&] { fz_drop_display_list(ctx, list); });
    return drawn;
}

fz_display_list *QPdfiumPage::recordPage(bool annotations, fz_cookie *cookie)
{
    fz_context *ctx = PdfiumGlobal::context();
    fz_page *page = m_page;
    fz_display_list *list = nullptr;
    fz_device *device = nullptr;
    char message[256] = "";
    const bool recorded = muTry(
        ctx,
        [&] {
            list = fz_new_display_list(ctx, fz_bound_page(ctx, page));
            device = fz_new_list_device(ctx, list);
            if (annotations)
                fz_run_page(ctx, page, device, fz_identity, cookie);
            else
                fz_run_page_contents(ctx, page, device, fz_identity, cookie);
            fz_close_device(ctx, device);
        },
        message, sizeof message);
    // A page that fails half-way keeps what was recorded, as a damaged part of a page should.
    if (!recorded)
        qDebug() << "page" << m_index << "drawn in part:" << message;
    muTry(ctx, [&] { fz_drop_device(ctx, device); });
    return list;
}

QImage QPdfiumPage::image(const RenderOptions &options, double scale)
{
    const double w = width() * scale;
    const double h = height() * scale;
    // No image is that large; and a size out of int's range (or not a number) cannot be converted.
    constexpr double kLargest = 1 << 20;
    if (!(w >= 0 && w < kLargest && h >= 0 && h < kLargest))
        return QImage();
    return image(QSize(int(w), int(h)), options);
}

// Draws the record into the image's own buffer, on this thread's context. MuPDF's BGR with alpha has the byte
// order of premultiplied ARGB32. Without a MuPDF counterpart, LCD-optimised text and forced halftone draw as
// usual.
bool QPdfiumPage::drawRecord(fz_display_list *list, QImage &image, fz_matrix ctm, quint64 flags, bool onPaper,
                             fz_cookie *cookie)
{
    fz_context *ctx = PdfiumGlobal::threadContext();
    if (!ctx)
        return false;
    const int width = image.width();
    const int height = image.height();
    const bool gray = flags & RenderOptions::Grayscale;
    const int textLevel = fz_text_aa_level(ctx);
    const int graphicsLevel = fz_graphics_aa_level(ctx);
    if (flags & RenderOptions::AliasedText)
        fz_set_text_aa_level(ctx, 0);
    if (flags & RenderOptions::AliasedPaths)
        fz_set_graphics_aa_level(ctx, 0);
    unsigned char *samples = image.bits();
    const int stride = int(image.bytesPerLine());
    fz_pixmap *pixmap = nullptr;
    fz_device *device = nullptr;
    char message[256] = "";
    // Outlives the device: holds the copies of large images it decodes under the render's budget.
    ImageMeter largeImages(ctx);
    const bool made = muTry(ctx, [&] {
        pixmap = gray ? fz_new_pixmap(ctx, fz_device_gray(ctx), width, height, nullptr, 1)
                      : fz_new_pixmap_with_data(ctx, fz_device_bgr(ctx), width, height, nullptr, 1, stride, samples);
        // The image itself was cleared (or laid white) before.
        if (gray && onPaper)
            fz_clear_pixmap_with_value(ctx, pixmap, 255);
        else if (gray)
            fz_clear_pixmap(ctx, pixmap);
        device = fz_new_draw_device(ctx, fz_identity, pixmap);
        largeImages.watch(device);
        if (flags & RenderOptions::AliasedImages)
            fz_enable_device_hints(ctx, device, FZ_DONT_INTERPOLATE_IMAGES);
    });
    if (made) {
        const bool drawn = muTry(
            ctx,
            [&] {
                fz_run_display_list(ctx, list, device, ctm, fz_infinite_rect, cookie);
                fz_close_device(ctx, device);
            },
            message, sizeof message);
        if (!drawn)
            qDebug() << "page" << m_index << "drawn in part:" << message;
        if (gray) {
            const unsigned char *source = fz_pixmap_samples(ctx, pixmap);
            const int sourceStride = int(fz_pixmap_stride(ctx, pixmap));
            for (int y = 0; y < height; ++y) {
                const unsigned char *in = source + y * sourceStride;
                auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < width; ++x, in += 2)
                    out[x] = qRgba(in[0], in[0], in[0], in[1]);
            }
        }
    }
    muTry(ctx, [&] {
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
    });
    fz_set_text_aa_level(ctx, textLevel);
    fz_set_graphics_aa_level(ctx, graphicsLevel);
    return made;
}

bool QPdfiumPage::deviceToPage(int startX, int startY, int sizeX, int sizeY, int rotate, int deviceX, int deviceY,
                               double *pageX, double *pageY) const
{
    if (!m_doc || !m_pageObject || m_width <= 0 || m_height <= 0 || sizeX == 0 || sizeY == 0)
        return false;
    const fz_matrix toPage = fz_invert_matrix(displayMatrix(startX, startY, sizeX, sizeY, rotate & 3));
    fz_point point = fz_transform_point(fz_make_point(float(deviceX), float(deviceY)), toPage);
    point = fz_transform_point(point, m_userFromMuPdf);
    *pageX = point.x;
    *pageY = point.y;
    return true;
}

bool QPdfiumPage::pageToDevice(int startX, int startY, int sizeX, int sizeY, int rotate, double pageX, double pageY,
                               int *deviceX, int *deviceY) const
{
    if (!m_doc || !m_pageObject || m_width <= 0 || m_height <= 0)
        return false;
    fz_point point = fz_transform_point(fz_make_point(float(pageX), float(pageY)), m_muPdfFromUser);
    point = fz_transform_point(point, displayMatrix(startX, startY, sizeX, sizeY, rotate & 3));
    *deviceX = int(std::lround(point.x));
    *deviceY = int(std::lround(point.y));
    return true;
}

QTransform QPdfiumPage::getPageCTM() const
{
    QPdfMutexLocker locker("QPdfiumPage::getPageCTM");
    const double pageHeight = m_doc ? m_height : -1;
    double left = 0, bottom = 0, right = m_width, top = m_height;
    fz_context *ctx = PdfiumGlobal::context();
    pdf_obj *pageObject = m_pageObject;
    fz_rect box = fz_empty_rect;
    int hasBox = 0;
    // The media box of the page itself; a page that inherits its box uses its size.
    muTry(ctx, [&] {
        pdf_obj *array = pdf_dict_get(ctx, pageObject, PDF_NAME(MediaBox));
        hasBox = pdf_is_array(ctx, array) && pdf_array_len(ctx, array) == 4;
        if (hasBox)
            box = pdf_to_rect(ctx, array);
    });
    if (hasBox) {
        left = box.x0;
        bottom = box.y0;
        right = box.x1;
        top = box.y1;
    }
    if (m_width <= 0 || m_height <= 0)
        return QTransform();
    return QTransform((right - left) / m_width, 0, 0, -(top - bottom) / m_height, -left, pageHeight + bottom);
}
