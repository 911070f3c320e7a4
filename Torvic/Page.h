#pragma once

#include <memory>

#include <QSizeF>
#include <QTransform>

#include "IPage.h"

class QPdfiumPage;

namespace ofd {
class IFileHandler;
}

namespace ofd::pdf {

class TextPage;
class LinkContainer;

// One PDF page as an engine page. Sizes and page points are in points (PDF user space, y upwards). Its text
// is read under the operation control of `file` (may be null) at the time.
class Page : public IPage {
public:
    explicit Page(QPdfiumPage *pdfiumObject, const IFileHandler *file = nullptr);

    QSize getPageSize() const override;
    int getCurPageNo() const override;
    QImage render(const QSize &size, const RenderOptions &options) override;
    QImage renderControlled(const QSize &size, const RenderOptions &options, RenderControl &control) override;
    bool renderOnPaper(QImage &paper, const RenderOptions &options, RenderControl &control) override;
    std::shared_ptr<ITextContainer> getTextPage() const override;
    QPointF deviceToPage(int startX, int startY, int sizeX, int sizeY, int rotate, int deviceX,
                         int deviceY) override;
    QPoint pageToDevice(int startX, int startY, int sizeX, int sizeY, int rotate, double pageX,
                        double pageY) override;
    int getElementObjectTypeAtPoint(const QPoint &) override { return 0; }
    ILinkContainer *getLinkAtPoint(const QPointF &point) override;
    virtual ~Page();

    QPdfiumPage *getPdfiumObject() const { return m_pdfiumObject; }
    QTransform getPageCTM() const;
    // The file's control of the operation under way (text, search); null when there is none.
    RenderControl *operationControl() const;
    // A page size in points as the engine reports it: sides beyond 200 inches are cut to 200 inches, and a
    // size without area (or not a number) becomes A4.
    static QSizeF usableSize(double width, double height);

private:
    QPdfiumPage *m_pdfiumObject;  // owned by QPdfium
    const IFileHandler *m_file;
    std::shared_ptr<TextPage> m_textPage;
    std::unique_ptr<LinkContainer> m_link;
};

}  // namespace ofd::pdf
