// A PDF file from bytes through the PDF engine of libtorvic: loaded from a memory device, the page count,
// page 1 rendered small (its longer side 128 pixels) and its text.

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "FuzzSupport.h"
#include "RenderOptions.h"
#include "qpdfium.h"
#include "qpdfiumpage.h"
#include "qpdfiumtextpage.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    marvane::fuzz::startEngines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QPdfium document;
    document.load(&device, false);
    if (document.status() != QPdfium::Ready || document.pageCount() < 1)
        return 0;
    QPdfiumPage *page = document.page(0);
    if (page == nullptr || !page->isValid())
        return 0;
    const double width = page->width();
    const double height = page->height();
    if (width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height)) {
        const double scale = 128.0 / std::max(width, height);
        const QSize size(std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale)));
        RenderOptions options;
        options.renderFlags = RenderOptions::DrawAnnotations;
        (void)page->image(size, options);
    }
    if (QPdfiumTextPage *text = page->getTextPage())
        (void)text->text();
    return 0;
}
