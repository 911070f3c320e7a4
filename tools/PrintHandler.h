#pragma once
// The print service of one document view: the print settings, the page-range text, the preview's page
// cursor, the layout of one document page on one sheet (shared by the preview and the job), the drawing of
// laid-out sheets, the printers (through the installed PrinterSource) and the print job.
//
// Lives on the GUI thread; shared by the print entry and the dialog through a std::shared_ptr. The job
// (startPrintJob) blocks the GUI thread while a job thread paints sheets and a producer thread lays out and
// renders the next one; nothing on that path waits for the GUI thread.
//
// The GUI thread reads no page: the preview lays pages out with the sizes the page-size reader has read
// (Engineer::layoutPageSize: the document's page area until then), and the dialog lays it out again when
// they arrive (Canvas::pageSizesArrived). The job's threads read each page's true size.

#include <atomic>
#include <vector>

#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "RenderOptions.h"
#include "SheetSurface.h"

class Canvas;
class Engineer;
namespace ofd {
class RenderControl;
}
class QPainter;
class PrinterSource;

class PrintHandler : public QObject {
    Q_OBJECT
public:
    enum ScaleMode : int { Fit = 0, Actual = 1, Custom = 3 };
    enum PrintDirection : int { Auto = 0, Portrait = 1, Landscape = 2 };

    // One cell of a sheet: a document page (0-based; -1 an empty cell, never drawn), its image (null until
    // rendered) and the cell at (0, 0) with the page's size on the sheet.
    struct LayoutInfo {
        int pageIndex = -1;
        QImage image;
        QRect rect;
    };

    // Lets a caller follow and stop a job. Called on the job thread.
    class PrintProgress {
    public:
        virtual ~PrintProgress() = default;
        // The job is about to paint sheet `current` (1-based) of `total`; once more with (total, total) at
        // the end of a job that was not cancelled.
        virtual void updateProgress(int current, int total) = 0;
        // True asks the job to stop before the next sheet.
        virtual bool isCanceled() = 0;
    };

    // Images for the printer are rendered at no more than this many dots per inch of the paper and scaled
    // into their cells; a high-resolution printer (1200 dpi) would otherwise need hundreds of MB a page.
    static constexpr double kDefaultMaxRenderDpi = 300.0;

    explicit PrintHandler(Canvas *canvas, QObject *parent = nullptr);
    ~PrintHandler() override;

    // Page ranges: "1-3,5", "7-5", "4-" ...; white space means nothing; pages beyond maxPage become maxPage.
    static std::vector<int> processPageNumbers(const QString &text, int maxPage);
    // The pages (ascending, each once) as a page range reads them: runs of following pages joined by a dash,
    // "2-9,11". Past kMostRangesShown runs the rest is left out with an ellipsis.
    static QString pageRangeText(const std::vector<int> &pages);
    static constexpr int kMostRangesShown = 10;
    void setJobPrintPage(const std::vector<int> &pages) { m_jobPages = pages; }
    const std::vector<int> &jobPrintPages() const { return m_jobPages; }

    // The preview's page (1-based).
    int getCurPageNo() const { return m_curPageNo; }
    void nextPageNo();
    void prevPageNo();
    void fristPageNo();
    void lastPageNo();
    // Shows that page (1-based) in the preview; the dialog uses it to walk the pages chosen for printing.
    void setCurPageNo(int pageNo) { m_curPageNo = pageNo; }
    int pageCount() const;

    // Settings.
    bool isAutoCenter() const { return m_autoCenter; }
    void setAutoCenter(bool on) { m_autoCenter = on; }
    bool isPrintBorder() const { return m_printBorder; }
    void setPrintBorder(bool on) { m_printBorder = on; }
    bool isPrintAutoRotation() const { return m_printAutoRotation; }
    void setPrintAutoRotation(bool on) { m_printAutoRotation = on; }
    int getPrintConsumPapers() const { return m_printConsumPapers; }
    void setPrintConsumPapers(int copies) { m_printConsumPapers = copies; }
    PrintDirection getPrintDirection() const { return m_printDirection; }
    void setPrintDirection(const PrintDirection &direction) { m_printDirection = direction; }
    ScaleMode getScaleMode() const { return m_scaleMode; }
    void setScaleMode(const ScaleMode &mode) { m_scaleMode = mode; }
    double getCustomScale() const { return m_customScale; }
    void setCustomScale(double scale) { m_customScale = scale; }
    double maxRenderDpi() const { return m_maxRenderDpi; }
    void setMaxRenderDpi(double dpi) { m_maxRenderDpi = dpi; }

    // The printable area of the current printer and paper, in that printer's high-resolution pixels; the
    // dialog turns it to match the chosen orientation. (-1, -1) until a printer with that paper was chosen.
    QSize printableSize() const { return m_printableSize; }
    void setPrintableSize(const QSize &size)
    {
        m_printableSize = size;
        m_sheetGuessPage = -1;
    }
    // Turns the printable area to the orientation the direction chooses; the automatic one follows the
    // preview's page (upright for a square page). A page whose size is not read yet is taken at its layout
    // size (getDocPageSizeByIndex): the job then turns the sheet again by the page's true size.
    void orientSheet();
    QPageSize::PageSizeId pageSizeId() const { return m_pageSizeId; }

    // The page's size on screen in pixels: its size in page units times the canvas's screen resolution. The
    // size the page is laid out with (Engineer::layoutPageSize), so that the GUI thread reads no page; (-1, -1)
    // for a missing page.
    QSize getDocPageSizeByIndex(int index) const;
    // 3 (a quarter turn) when auto rotation is on and the page's orientation differs from the sheet's (a
    // square page counts as landscape, a square sheet as not upright), else 0.
    int getContentRotation(const QSize &pageSize, const QSize &sheetSize) const;
    QString getDocName() const;

    // Lays page pageNo (1-based) out on the sheet and returns the cells. dpi turns paper millimetres into
    // pixels; scale is the custom factor (1.0 otherwise). Synchronous reads the page's size and renders at
    // once (on the calling thread); otherwise the page takes its layout size (getDocPageSizeByIndex) and the
    // image is asked of the canvas and arrives through layoutInfoUpdate.
    const std::vector<LayoutInfo> &getPaperLayout(int pageNo, double dpi, const QRect &sheet,
                                                  const QPageSize::PageSizeId &paperId, bool synchronous,
                                                  double scale);
    // Draws the cells on the sheet: centred or at the top left, with an optional gray border. False for an
    // empty cell list, true otherwise (also when no cell could be drawn).
    bool drawOnPaper(QPainter &painter, const QRect &sheet, const std::vector<LayoutInfo> &cells,
                     bool whiteBackground) const;
    const std::vector<LayoutInfo> &layouts() const { return m_layouts; }

    // Printers (through PrinterSource::current()).
    static bool hasAvailablePrinter(bool unused, bool report);
    bool isPrinterAvailable() const;
    static QStringList getAllPrinterNames();
    const QString &getCurPrinter() const { return m_curPrinter; }
    bool isFileTarget() const;
    // Makes the printer current and measures the printable size of the paper on it; an unknown printer or an
    // invalid paper changes nothing.
    void setCurPrinter(const QString &name, const QPageSize &paper);
    // Chooses printer and paper by id; a paper the printer lacks keeps the id but not the size.
    void setCurPrinter(const QString &name, const QPageSize::PageSizeId &paperId);
    QPageSize getPageSizeById(const QPageSize::PageSizeId &paperId) const;
    static QSize getPaperSize(const QPageSize::PageSizeId &paperId);
    static double getPrinterDpi(const QPrinter &printer);
    // Shows the platform's print dialog for the current printer; true when accepted. Nothing is kept.
    bool openSystemPrintAttributes(void *windowId);
    // The file the PDF-file entry writes.
    void setOutputFile(const QString &path) { m_outputFile = path; }
    QString outputFile() const { return m_outputFile; }

    // What a job came to. finished: every sheet was painted and the device reported no error (false when
    // nothing could be printed, a sheet or the device failed, the job was cancelled or its document closed).
    // pagesNotWhole: the pages (1-based, ascending, each once) whose sheets went out blank or in part
    // because their render failed or ran out of its budget.
    struct JobReport {
        bool finished = false;
        std::vector<int> pagesNotWhole;
    };
    // Prints the job pages, collated, printConsumPapers times, and returns when the job has ended: true only
    // when it finished with every page whole (lastJob() tells the rest).
    bool startPrintJob(PrintProgress *progress = nullptr);
    const JobReport &lastJob() const { return m_lastJob; }

signals:
    void layoutInfoUpdate(const std::vector<PrintHandler::LayoutInfo> &layouts);

private:
    struct JobState;
    void onPrintThumb(int pageIndex, const QImage &image);
    // The page's true size in pixels of that resolution: reads the page unless its size is kept. For the
    // job's threads and synchronous layouts. (-1, -1) for a missing page.
    static QSize pageSizeAt(Engineer *engineer, double resolution, int index);
    // The size the page is laid out with (Engineer::layoutPageSize), in the same pixels; reads no page.
    static QSize layoutSizeAt(Engineer *engineer, double resolution, int index);
    // The printable area turned as orientSheet turns it for a page of that size.
    QSize sheetFor(const QSize &page) const;
    // The size the preview asks a cell's image at: its cell in the screen's device pixels.
    static QSize previewImageSize(const QRect &cell);
    // What the job kept of a cell's page render: the page's full render size and its inked parts, each with
    // its place on the page. A null page size: the cell's image is the whole page.
    struct InkPart {
        QRect place;
        QImage image;
        JpegImage jpeg;  // the image compressed, when the job writes a PDF file itself
    };
    struct InkArea {
        QSize page;
        std::vector<InkPart> parts;  // none: a blank page
    };
    // Lays a page render over white paper and cuts out its bands of ink into a buffer of the job's (or, for a
    // PDF file, compresses them at once). A reused page is laid white again where its bands were.
    static InkArea cutInkedBands(QImage &page, JobState &state, bool reused);
    // drawOnPaper, with the inked parts of the cells' images where the job cut them out.
    bool drawCells(SheetSurface &surface, const QRect &sheet, const std::vector<LayoutInfo> &cells, bool whiteBackground,
                   const std::vector<InkArea> *inks) const;
    // One page's cell on a sheet before its image: the cell, the render options (the turn) and whether it
    // has an area to draw.
    struct CellPlan {
        LayoutInfo cell;
        RenderOptions options;
        bool drawable = false;
    };
    // The paper in whole millimetres on the current printer; (-1, -1) when the printer lacks it.
    QSize paperMillimetres(QPageSize::PageSizeId paperId) const;
    // Lays page pageNo, of the given size in pixels, out on the sheet of the given paper; reads settings
    // only, so the job's workers may plan at once while the GUI thread waits for the job.
    CellPlan planCell(int pageNo, QSize page, double dpi, const QRect &sheet, QSize paper, double scale) const;
    // The size a cell's page is rendered at: no more than maxRenderDpi of the paper.
    QSize renderSize(const CellPlan &plan, double dpi) const;
    // The cell's image, under the control; null when there is nothing to draw or the render failed.
    QImage renderCell(Engineer *engineer, const CellPlan &plan, double dpi, ofd::RenderControl &control) const;
    // getPaperLayout with the document and the screen resolution given.
    const std::vector<LayoutInfo> &layoutPage(Engineer *engineer, double resolution, int pageNo, double dpi,
                                              const QRect &sheet, QPageSize::PageSizeId paperId, bool synchronous,
                                              double scale);
    JobReport runJob(Engineer *engineer, double unitsPerDot, PrintProgress *progress);
    // After a job, on its thread: hands back what the job's pages left in the engine and the allocator.
    static void giveBackJobMemory(Engineer *engineer);
    void produceSheets(JobState &state, Engineer *engineer, double resolution, double dpi) const;

    Canvas *m_canvas;
    QPointer<Engineer> m_engineer;
    QString m_curPrinter;
    int m_curPageNo = 1;
    std::vector<int> m_jobPages;
    ScaleMode m_scaleMode = Fit;
    QSize m_printableSize{-1, -1};
    PrintDirection m_printDirection = Auto;
    QPageSize::PageSizeId m_pageSizeId = QPageSize::A4;
    int m_printConsumPapers = 1;
    bool m_autoCenter = true;
    bool m_printBorder = false;
    bool m_printAutoRotation = true;
    double m_customScale = 1.0;
    std::vector<LayoutInfo> m_layouts;
    double m_maxRenderDpi = kDefaultMaxRenderDpi;
    QString m_outputFile;
    JobReport m_lastJob;
    // The paper and the upright size printableSize was measured with; the job opens its device with them.
    QPageSize m_measuredPaper;
    QSize m_measuredSize{-1, -1};
    // The page (0-based) whose layout size, not read yet, oriented the sheet last (orientSheet); -1 when the
    // orientation is sure.
    int m_sheetGuessPage = -1;
};

Q_DECLARE_METATYPE(PrintHandler::LayoutInfo)
Q_DECLARE_METATYPE(std::vector<PrintHandler::LayoutInfo>)
