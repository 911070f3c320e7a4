/*
 * Turns print settings and a page number into a cell, a rectangle with an image, that the preview
 * and the print job can draw on a sheet. planCell settles the turn and the size from the settings;
 * layoutPage then renders at once or asks the canvas for the image, which comes back through
 * onPrintThumb and goes out with layoutInfoUpdate. drawCells finally places the cells on a
 * surface. The cells live in m_layouts, which the next layout overwrites. Printer and paper have
 * to be chosen first, since the printable size and the list of papers come from them.
 */
#include "PrintHandler.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QScreen>

#include "Canvas.h"
#include "Engineer.h"
#include "PrinterSource.h"
#include "RenderControl.h"
#include "RenderOptions.h"

namespace {

int roundAway(double value)
{
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return int(std::lround(value));
}

QSize pixelsOf(const QSizeF &units, double resolution)
{
    return QSize(roundAway(units.width() * resolution), roundAway(units.height() * resolution));
}

// A decimal int, as QString::toInt with base 10; nothing for text that is not one.
bool readPageNumber(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok, 10);
    return ok;
}

RenderOptions printOptions(int rotation)
{
    RenderOptions options;
    // The mask keeps quarter turns within 0 to 3, so 4 would wrap to 0 and -1 to 3.
    options.rotation = quint64(rotation & 3);
    options.isPrintThumb = true;
    return options;
}

}  // namespace

PrintHandler::PrintHandler(Canvas *canvas, QObject *parent)
    : QObject(parent), m_canvas(canvas), m_engineer(canvas ? canvas->document() : nullptr)
{
    // The vector type has to be registered so that layoutInfoUpdate can carry it over a queued
    // connection.
    qRegisterMetaType<std::vector<PrintHandler::LayoutInfo>>();
    const PrinterSource &source = PrinterSource::current();
    const QString printer = source.defaultPrinterName();
    // Taken directly because setCurPrinter returns early for a name the source does not know; the
    // default name then still stands.
    m_curPrinter = printer;
    if (!printer.isEmpty())
        setCurPrinter(printer, source.defaultPageSize(printer));
    // The paper stays A4 until the dialog chooses one.
    m_pageSizeId = QPageSize::A4;
}

PrintHandler::~PrintHandler() = default;

std::vector<int> PrintHandler::processPageNumbers(const QString &text, int maxPage)
{
    // A maxPage below 1 has to stop here: the clamping further down would otherwise put page 0
    // into the result.
    if (maxPage < 1 || text.isEmpty())
        return {};
    // Tabs and line breaks become plain spaces first, so removing the spaces clears them too.
    // Digits parted only by a space join up: "1 2" reads as page 12.
    QString compact = text.simplified();
    compact.remove(QLatin1Char(' '));
    // The set sorts the pages and drops duplicates: "5,1-3,2" gives 1, 2, 3, 5.
    std::set<int> pages;
    const QStringList pieces = compact.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        if (!piece.contains(QLatin1Char('-'))) {
            int value = 0;
            // Zero and text that is no number are skipped without spoiling the other pieces. With
            // maxPage 10, "99" adds page 10.
            if (readPageNumber(piece, value) && value >= 1)
                pages.insert(std::min(value, maxPage));
            continue;
        }
        // Empty parts are dropped, so "4-" and "-4" both leave one number and mean page 4 alone,
        // not an open range. Of "1-3-9" only the first two numbers count, which gives 1 to 3.
        std::vector<int> values;
        for (const QString &part : piece.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
            int value = 0;
            if (readPageNumber(part, value) && value >= 1)
                values.push_back(value);
        }
        if (values.empty())
            continue;
        if (values.size() == 1) {
            pages.insert(std::min(values[0], maxPage));
            continue;
        }
        // Both ends are clamped before the loop, so a huge number cannot make it run past maxPage.
        // With maxPage 10, "7-5" gives 5, 6, 7 and "12-15" gives only 10.
        const int a = std::min(values[0], maxPage);
        const int b = std::min(values[1], maxPage);
        for (int page = std::min(a, b); page <= std::max(a, b); ++page)
            pages.insert(page);
    }
    return std::vector<int>(pages.begin(), pages.end());
}

QString PrintHandler::pageRangeText(const std::vector<int> &pages)
{
    QStringList runs;
    for (size_t first = 0; first < pages.size();) {
        size_t last = first;
        // Extends the run while the next page is exactly one higher, which relies on ascending
        // input without duplicates: 2, 3, 4, 9 becomes "2-4,9".
        while (last + 1 < pages.size() && pages[last + 1] == pages[last] + 1)
            ++last;
        // Tested before a run is added, so exactly ten runs show in full and only an eleventh
        // brings the ellipsis.
        if (runs.size() == kMostRangesShown) {
            runs << QStringLiteral("…");
            break;
        }
        runs << (last == first ? QString::number(pages[first])
                               : QStringLiteral("%1-%2").arg(pages[first]).arg(pages[last]));
        first = last + 1;
    }
    return runs.join(QLatin1Char(','));
}

int PrintHandler::pageCount() const
{
    // The QPointer turns null when the document object is destroyed, and the count then falls to
    // 0.
    return m_engineer ? m_engineer->pageCount() : 0;
}

void PrintHandler::nextPageNo()
{
    const int count = pageCount();
    // Also pulls a cursor beyond the end back to the last page. Without pages the cursor becomes
    // 0, which the layout methods have to cope with.
    m_curPageNo = m_curPageNo >= count ? count : m_curPageNo + 1;
}

void PrintHandler::prevPageNo()
{
    // Below 3 the answer is 1 in each case: page 2 steps to 1, page 1 stays, and a cursor of 0
    // comes back into range.
    m_curPageNo = m_curPageNo < 3 ? 1 : m_curPageNo - 1;
}

void PrintHandler::fristPageNo()
{
    m_curPageNo = 1;
}

void PrintHandler::lastPageNo()
{
    m_curPageNo = pageCount();
}

QSize PrintHandler::pageSizeAt(Engineer *engineer, double resolution, int index)
{
    if (engineer == nullptr)
        return QSize(-1, -1);
    return pixelsOf(engineer->pageSize(index), resolution);
}

QSize PrintHandler::layoutSizeAt(Engineer *engineer, double resolution, int index)
{
    // The range test also catches index -1, which orientSheet passes when the cursor stands at 0.
    if (engineer == nullptr || index < 0 || index >= engineer->pageCount())
        return QSize(-1, -1);
    return pixelsOf(engineer->layoutPageSize(index), resolution);
}

QSize PrintHandler::getDocPageSizeByIndex(int index) const
{
    if (m_canvas == nullptr)
        return QSize(-1, -1);
    return layoutSizeAt(m_canvas->document(), m_canvas->getScreenResolution(), index);
}

QSize PrintHandler::sheetFor(const QSize &page) const
{
    // An invalid page of (-1, -1) counts as upright here, because its width is not greater than
    // its height.
    const bool upright = m_printDirection == Auto ? page.width() <= page.height() : m_printDirection != Landscape;
    QSize sheet = m_printableSize;
    // Turns the sheet only when its shape contradicts the wanted one, so repeated calls settle and
    // a square sheet stays as it is. A page of 800x600 under Auto turns a 4000x6000 sheet into
    // 6000x4000.
    if ((upright && sheet.width() > sheet.height()) || (!upright && sheet.height() > sheet.width()))
        sheet.transpose();
    return sheet;
}

void PrintHandler::orientSheet()
{
    const int index = m_curPageNo - 1;
    const QSize page = getDocPageSizeByIndex(index);
    Engineer *engineer = m_canvas ? m_canvas->document() : nullptr;
    const bool guessed = m_printDirection == Auto && engineer && page.isValid() && !engineer->keptPageSize(index);
    // Assigned directly, because setPrintableSize would also reset m_sheetGuessPage. The index
    // noted below lets runJob turn the sheet again once it has read the page's true size.
    m_printableSize = sheetFor(page);
    m_sheetGuessPage = guessed ? index : -1;
}

int PrintHandler::getContentRotation(const QSize &pageSize, const QSize &sheetSize) const
{
    if (!m_printAutoRotation)
        return 0;
    const bool pageLandscape = pageSize.height() <= pageSize.width();
    const bool sheetUpright = sheetSize.height() > sheetSize.width();
    // The two flags are equal exactly when the shapes differ. A page of 800x600 on a 4000x6000
    // sheet gives true and true, so 3; a page of 600x800 there gives false and true, so 0. On a
    // square sheet an upright page is turned.
    return pageLandscape == sheetUpright ? 3 : 0;
}

QString PrintHandler::getDocName() const
{
    return m_engineer ? m_engineer->getCurOpenFile() : QStringLiteral("print");
}

const std::vector<PrintHandler::LayoutInfo> &PrintHandler::getPaperLayout(int pageNo, double dpi, const QRect &sheet,
                                                                          const QPageSize::PageSizeId &paperId,
                                                                          bool synchronous, double scale)
{
    const double resolution = m_canvas ? m_canvas->getScreenResolution() : 1.0;
    // The returned reference is to m_layouts, so a caller that needs the cells beyond the next
    // layout has to copy them.
    return layoutPage(m_engineer.data(), resolution, pageNo, dpi, sheet, paperId, synchronous, scale);
}

QSize PrintHandler::paperMillimetres(QPageSize::PageSizeId paperId) const
{
    // In whole millimetres; a paper the printer does not offer has no size.
    const QPageSize pageSize = getPageSizeById(paperId);
    if (!pageSize.isValid())
        return QSize(-1, -1);
    const QSizeF millimetres = pageSize.size(QPageSize::Millimeter);
    return QSize(roundAway(millimetres.width()), roundAway(millimetres.height()));
}

PrintHandler::CellPlan PrintHandler::planCell(int pageNo, QSize page, double dpi, const QRect &sheet, QSize paper,
                                              double scale) const
{
    // Page numbers below 1 fall back to the first page. layoutPage and produceSheets clamp the
    // same way, so the size passed in belongs to this index.
    const int index = std::max(pageNo - 1, 0);

    // The paper follows the chosen orientation; automatic follows the page (a square page is upright).
    PrintDirection direction = m_printDirection;
    if (direction == Auto)
        direction = page.width() <= page.height() ? Portrait : Landscape;
    if ((direction == Landscape && paper.height() > paper.width()) ||
        (direction == Portrait && paper.width() > paper.height()))
        paper.transpose();

    const int sheetWidth = sheet.width();
    const int sheetHeight = sheet.height();
    const int rotation = getContentRotation(page, sheet.size());
    // From here on the page has the shape it takes after the turn, so the cell is fitted to what
    // will really be drawn.
    if (rotation != 0)
        page.transpose();

    // This size stays when no branch below sets one, and plan.drawable then comes out false.
    QSize cell(-1, -1);
    if (m_scaleMode == Fit) {
        // The largest size that fits with the proportions kept: a page of 600x800 on a 4000x6000
        // sheet becomes 4000x5333.
        cell = page.scaled(sheetWidth, sheetHeight, Qt::KeepAspectRatio);
    } else if (m_scaleMode == Actual || m_scaleMode == Custom) {
        // The full paper in pixels, margins included: 210 mm at 300 dpi is 2480.3, cut to 2480.
        const double paperWidth = std::trunc(paper.width() * dpi / 25.4);
        const double paperHeight = std::trunc(paper.height() * dpi / 25.4);
        // A paper without a size gives no cell rather than a division by zero.
        if (paperWidth > 0 && paperHeight > 0) {
            // The factor is the share of the paper that the printable area covers, so even actual
            // size shrinks by the margins. A 2400x3400 sheet on 2480x3507 paper gives the smaller
            // ratio, 0.9677; a page 1000 wide becomes 967, and a scale of 0.5 makes that 484.
            const double factor = std::min(sheetWidth / paperWidth, sheetHeight / paperHeight);
            cell = QSize(roundAway(std::trunc(factor * page.width()) * scale),
                         roundAway(std::trunc(factor * page.height()) * scale));
        }
    }

    CellPlan plan;
    plan.cell.pageIndex = index;
    plan.cell.rect = QRect(0, 0, cell.width(), cell.height());
    plan.options = printOptions(rotation);
    plan.drawable = cell.width() > 0 && cell.height() > 0;
    return plan;
}

QSize PrintHandler::renderSize(const CellPlan &plan, double dpi) const
{
    // No more than the render limit of the paper; scaled into the cell when drawn.
    const QRect &cell = plan.cell.rect;
    // A cell of 9600x13200 at 1200 dpi with a limit of 300 is reduced by 0.25 to 2400x3300. A
    // limit of zero or less switches the reduction off.
    const double reduce = (dpi > m_maxRenderDpi && m_maxRenderDpi > 0) ? m_maxRenderDpi / dpi : 1.0;
    // At least one pixel each way, so a very thin cell cannot round down to an empty image.
    return QSize(std::max(1, roundAway(cell.width() * reduce)), std::max(1, roundAway(cell.height() * reduce)));
}

QImage PrintHandler::renderCell(Engineer *engineer, const CellPlan &plan, double dpi,
                               ofd::RenderControl &control) const
{
    if (!plan.drawable || engineer == nullptr)
        return QImage();
    return engineer->render(plan.cell.pageIndex, renderSize(plan, dpi), plan.options, control);
}

const std::vector<PrintHandler::LayoutInfo> &PrintHandler::layoutPage(Engineer *engineer, double resolution,
                                                                      int pageNo, double dpi, const QRect &sheet,
                                                                      QPageSize::PageSizeId paperId,
                                                                      bool synchronous, double scale)
{
    // Cleared first, so an image still on its way for the previous page finds no old cell to land
    // in.
    m_layouts.clear();
    const int index = std::max(pageNo - 1, 0);
    const QSize page =
        synchronous ? pageSizeAt(engineer, resolution, index) : layoutSizeAt(engineer, resolution, index);
    CellPlan plan = planCell(pageNo, page, dpi, sheet, paperMillimetres(paperId), scale);
    if (synchronous) {
        // The control is local to this call, so nothing outside can abort a synchronous render.
        ofd::RenderControl control;
        plan.cell.image = renderCell(engineer, plan, dpi, control);
        m_layouts.push_back(plan.cell);
        return m_layouts;
    }

    // Stored without an image before the request goes out, because onPrintThumb looks the cell up
    // in m_layouts.
    m_layouts.push_back(plan.cell);
    if (m_canvas != nullptr && plan.drawable) {
        // This runs for each preview layout; without the unique connection every image would be
        // handled once per earlier layout.
        connect(m_canvas, &Canvas::updatePrintThumb, this, &PrintHandler::onPrintThumb, Qt::UniqueConnection);
        m_canvas->requestPage(plan.cell.pageIndex, previewImageSize(plan.cell.rect), plan.options);
    }
    return m_layouts;
}

QSize PrintHandler::previewImageSize(const QRect &cell)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    // Request and arrival check both use this size, so they have to keep computing it the same
    // way. A 400x566 cell on a screen of ratio 2 asks for 800x1132.
    return QSize(roundAway(cell.width() * ratio), roundAway(cell.height() * ratio));
}

void PrintHandler::onPrintThumb(int pageIndex, const QImage &image)
{
    for (LayoutInfo &cell : m_layouts) {
        if (cell.pageIndex == pageIndex) {
            // An image asked for before the page was laid out again (its size arrived, an option changed)
            // would show stretched: the request of the new layout brings the right one.
            if (!image.isNull() && image.size() != previewImageSize(cell.rect))
                return;
            // A null image passes the size test above and is stored too, so listeners still get an
            // update, with a cell that has nothing to draw.
            cell.image = image;
            break;
        }
    }
    emit layoutInfoUpdate(m_layouts);
}

bool PrintHandler::drawOnPaper(QPainter &painter, const QRect &sheet, const std::vector<LayoutInfo> &cells,
                               bool whiteBackground) const
{
    PainterSurface surface(painter);
    // With no ink list each cell draws its whole image.
    return drawCells(surface, sheet, cells, whiteBackground, nullptr);
}

bool PrintHandler::drawCells(SheetSurface &surface, const QRect &sheet, const std::vector<LayoutInfo> &cells,
                             bool whiteBackground, const std::vector<InkArea> *inks) const
{
    if (cells.empty())
        return false;
    for (size_t index = 0; index < cells.size(); ++index) {
        const LayoutInfo &cell = cells[index];
        // Ink areas match the cells by position; a cell beyond the end of the list falls back to
        // its own image.
        const InkArea *ink = inks != nullptr && index < inks->size() ? &(*inks)[index] : nullptr;
        // A page size without parts still counts as cut: the page is blank, nothing is drawn for
        // it, but it can get its border.
        const bool cut = ink != nullptr && ink->page.width() > 0 && ink->page.height() > 0;
        // An empty QRect has its right edge left of its left edge, which is what the last two
        // tests catch. A skipped cell gets neither white ground nor border.
        if (cell.pageIndex == -1 || (cell.image.isNull() && !cut) || cell.rect.left() > cell.rect.right() ||
            cell.rect.top() > cell.rect.bottom())
            continue;
        if (whiteBackground)
            surface.fillWhite(sheet);
        // A copy, so the stored cell stays at (0, 0) and can be drawn on another sheet.
        QRect target = cell.rect;
        if (m_autoCenter)
            target.moveCenter(sheet.center());
        else
            target.moveTopLeft(sheet.topLeft());
        const QRectF area(target.left(), target.top(), target.width(), target.height());
        if (cut) {
            // Only the inked parts were kept: each goes where it lies on the whole page.
            const double scaleX = area.width() / ink->page.width();
            const double scaleY = area.height() / ink->page.height();
            for (const InkPart &part : ink->parts) {
                // Offset and size are both scaled from render pixels to the cell: with a render
                // 2400 wide in a cell 9600 wide, a part at 100 lands 400 from the cell's left
                // edge.
                const QRectF place(area.left() + part.place.left() * scaleX, area.top() + part.place.top() * scaleY,
                                   part.place.width() * scaleX, part.place.height() * scaleY);
                surface.drawImage(place, part.image, part.jpeg);
            }
        } else {
            surface.drawImage(area, cell.image, JpegImage());
        }
        if (m_printBorder) {
            // The border is as thin on paper as on screen: its width is given for a 96-dpi device and grows
            // with the device's resolution (a 1200-dpi printer would otherwise draw an invisible line).
            const double deviceScale = std::max(1.0, surface.dotsPerInch() / 96.0);
            // Drawn after the image so that the image cannot cover it. At 1200 dpi the device
            // scale is 12.5, which makes the border 3.75 wide without a white background and 12.5
            // with one.
            surface.drawFrame(QRect(target.topLeft(), target.bottomRight() - QPoint(1, 1)),
                              (whiteBackground ? 1.0 : 0.3) * deviceScale);
        }
    }
    return true;
}

// ---- printers ----

bool PrintHandler::hasAvailablePrinter(bool, bool report)
{
    return PrinterSource::current().hasPrinter(report);
}

bool PrintHandler::isPrinterAvailable() const
{
    return !PrinterSource::current().printerNames().isEmpty();
}

QStringList PrintHandler::getAllPrinterNames()
{
    return PrinterSource::current().printerNames();
}

bool PrintHandler::isFileTarget() const
{
    return PrinterSource::current().isFileTarget(m_curPrinter);
}

void PrintHandler::setCurPrinter(const QString &name, const QPageSize &paper)
{
    const PrinterSource &source = PrinterSource::current();
    if (!source.knows(name))
        return;
    // The name is taken before the paper is checked, so an invalid paper still switches the
    // printer while the printable size stays as it was.
    m_curPrinter = name;
    if (!paper.isValid())
        return;
    // Measured in the device of a file target too: a placeholder file name is never written.
    std::unique_ptr<QPrinter> printer =
        source.makePrinter(name, QPrinter::HighResolution, QStringLiteral("/nonexistent/measure.pdf"));
    if (!printer)
        return;
    // Has to come before pageRect, whose result depends on the paper set.
    printer->setPageSize(paper);
    const QRectF pageRect = printer->pageRect(QPrinter::DevicePixel);
    // Cutting off the fraction keeps the size within the printable area. The setter also forgets
    // any page that oriented the earlier sheet.
    setPrintableSize(QSize(int(pageRect.width()), int(pageRect.height())));
    m_measuredPaper = paper;
    // Kept as measured while m_printableSize may be turned later: runJob compares the shapes of
    // the two to choose landscape or portrait for the device.
    m_measuredSize = m_printableSize;
}

void PrintHandler::setCurPrinter(const QString &name, const QPageSize::PageSizeId &paperId)
{
    if (!PrinterSource::current().knows(name))
        return;
    // Needed before the lookup below, because getPageSizeById searches the papers of m_curPrinter.
    m_curPrinter = name;
    m_pageSizeId = paperId;
    const QPageSize paper = getPageSizeById(paperId);
    if (paper.isValid())
        setCurPrinter(name, paper);
}

QPageSize PrintHandler::getPageSizeById(const QPageSize::PageSizeId &paperId) const
{
    if (m_curPrinter.isEmpty())
        return QPageSize();
    for (const QPageSize &paper : PrinterSource::current().supportedPageSizes(m_curPrinter)) {
        if (paper.id() == paperId)
            return paper;
    }
    return QPageSize();
}

QSize PrintHandler::getPaperSize(const QPageSize::PageSizeId &paperId)
{
    // Uses Qt's own definition of the paper, whether or not a printer offers it: A4 gives 210x297,
    // and Letter at 215.9x279.4 gives 216x279.
    const QSizeF millimetres = QPageSize(paperId).size(QPageSize::Millimeter);
    return QSize(roundAway(millimetres.width()), roundAway(millimetres.height()));
}

double PrintHandler::getPrinterDpi(const QPrinter &printer)
{
    // The horizontal resolution stands for both axes, as planCell takes a single dpi.
    return double(printer.physicalDpiX());
}

bool PrintHandler::openSystemPrintAttributes(void *)
{
    const PrinterSource &source = PrinterSource::current();
    if (!source.knows(m_curPrinter))
        return false;
    std::unique_ptr<QPrinter> printer = source.makePrinter(m_curPrinter, QPrinter::HighResolution, m_outputFile);
    // Without a device from the source the dialog still opens, on a default printer object.
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Only points to the printer, so it is declared after it and destroyed before it.
    QPrintDialog dialog(printer.get(), nullptr);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
}
