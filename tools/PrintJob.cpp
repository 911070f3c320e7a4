// The print job: a job thread that owns the device and paints one sheet after another (or writes it to a PDF
// file), and worker threads that lay out and render the next sheets meanwhile. Workers claim sheets in print
// order, at most a few ahead of the sheet being painted, and hand each claimed sheet over (also a failed
// one), so the job never waits for a sheet that will not come and memory stays bounded whatever the number
// of sheets.
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QThread>
#include <QWaitCondition>

#include "Canvas.h"
#include "Engineer.h"
#include "FreeMemory.h"
#include "InkBands.h"
#include "PdfSheetFile.h"
#include "PrintHandler.h"
#include "PrinterSource.h"
#include "RenderControl.h"

namespace {

// Workers. The engines let one thread at a time into a document (the PDF engine one into the whole
// library), so for a printer one worker renders; a second would mostly wait while its page images cost
// memory. For a PDF file the workers also compress their sheets' images, which a second worker does while
// the first renders.
constexpr int kPrinterWorkers = 1;
constexpr int kFileWorkers = 2;

// Blank rows that part two bands of ink. Each band is stored as an image of its own, so the white between
// paragraphs and beside short lines is left out; bands never touch, so no seam can show between two images.
constexpr int kBandGap = 8;
// A band this many rows high ends at its next blank row: a page of dense text would otherwise be one image,
// compressed on one thread.
constexpr int kBandRows = 256;

// The pixels of a sheet's bands, handed back to the job's pool when the last band image is dropped.
using BandPixels = std::shared_ptr<QRgb>;

// Lays the bands of a page white again: what is outside them is white already (a blank row is exactly paper).
void whitenBands(QImage &page, const std::vector<QRect> &bands)
{
    for (const QRect &band : bands) {
        for (int y = band.top(); y <= band.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb *>(page.scanLine(y)) + band.left(), band.width(), 0xffffffffu);
    }
}

// Compresses every part's image on up to four threads, the largest first so that no large one is left for
// last; false when one could not be compressed.
template <typename Part>
bool compressParts(std::vector<Part> &parts)
{
    std::vector<size_t> order(parts.size());
    for (size_t index = 0; index < order.size(); ++index)
        order[index] = index;
    std::sort(order.begin(), order.end(), [&parts](size_t a, size_t b) {
        return qint64(parts[a].image.width()) * parts[a].image.height() >
               qint64(parts[b].image.width()) * parts[b].image.height();
    });
    std::atomic<size_t> next{0};
    const int threads = int(std::min<size_t>(parts.size(), size_t(std::clamp(QThread::idealThreadCount(), 1, 4))));
    ink::together(threads, [&](int) {
        for (size_t index = next++; index < order.size(); index = next++)
            parts[order[index]].jpeg = JpegImage::compress(parts[order[index]].image);
    });
    return std::all_of(parts.begin(), parts.end(), [](const Part &part) { return !part.jpeg.data.isEmpty(); });
}

}  // namespace

struct PrintHandler::JobState {
    // Buffers for the bands of the sheets in flight. A sheet's buffer comes back when its band images are
    // dropped, so every sheet reuses memory that is already mapped (a fresh page-sized block costs thousands
    // of page faults) and the job's memory does not grow with the number of sheets.
    class BandBuffers {
    public:
        BandPixels take(qsizetype pixels)
        {
            std::unique_ptr<QRgb[]> buffer;
            qsizetype size = 0;
            {
                QMutexLocker locker(&m_mutex);
                if (pixels > m_size) {
                    m_spare.clear();
                    m_size = pixels;
                }
                size = m_size;
                if (!m_spare.empty()) {
                    buffer = std::move(m_spare.back());
                    m_spare.pop_back();
                }
            }
            if (!buffer)
                buffer.reset(new (std::nothrow) QRgb[size_t(size)]);
            if (!buffer)
                return nullptr;
            return BandPixels(buffer.release(), [this, size](QRgb *data) { giveBack(data, size); });
        }

    private:
        void giveBack(QRgb *data, qsizetype size)
        {
            std::unique_ptr<QRgb[]> buffer(data);
            QMutexLocker locker(&m_mutex);
            if (size == m_size)
                m_spare.push_back(std::move(buffer));
        }

        QMutex m_mutex;
        qsizetype m_size = 0;  // pixels of every buffer: the largest page asked for
        std::vector<std::unique_ptr<QRgb[]>> m_spare;
    };
    // First, so that it outlives every sheet below.
    BandBuffers buffers;

    struct Sheet {
        std::vector<LayoutInfo> cells;  // none: the sheet could not be laid out
        std::vector<InkArea> inks;      // per cell, its page's inked parts (the cells keep no image)
        bool whole = true;              // false: a page's render failed or a budget left part of it undrawn
    };
    std::map<int, Sheet> ready;             // sheets laid out and not yet taken, by print index
    int claimed = 0;                        // the next print index a worker lays out
    int taken = 0;                          // the print index the job paints next
    int ahead = 1;                          // how far workers may run ahead of the job
    QMutex mutex;
    QWaitCondition changed;
    std::atomic<bool> cancel{false};
    bool compress = false;   // the workers compress the sheets' images (the job writes a PDF file itself)
    std::vector<int> pages;  // 1-based page numbers of every sheet, copies included, in print order
    QRect sheet;
    QSize paper;  // in whole millimetres
    double scale = 1.0;

    // The renders under way, known while they run so that a job that stops does not wait for them.
    std::set<ofd::RenderControl *> renders;  // under mutex

    void stop()
    {
        cancel = true;
        QMutexLocker locker(&mutex);
        for (ofd::RenderControl *render : renders)
            render->abort();
        changed.wakeAll();
    }

    // A worker's render known to the job for as long as it lives; aborted at once when the job has stopped.
    class RenderWatch {
    public:
        RenderWatch(JobState &state, ofd::RenderControl &control) : m_state(state), m_control(control)
        {
            QMutexLocker locker(&m_state.mutex);
            m_state.renders.insert(&m_control);
            if (m_state.cancel)
                m_control.abort();
        }
        ~RenderWatch()
        {
            QMutexLocker locker(&m_state.mutex);
            m_state.renders.erase(&m_control);
        }
        RenderWatch(const RenderWatch &) = delete;
        RenderWatch &operator=(const RenderWatch &) = delete;

    private:
        JobState &m_state;
        ofd::RenderControl &m_control;
    };
};

PrintHandler::InkArea PrintHandler::cutInkedBands(QImage &page, JobState &state, bool reused)
{
    InkArea area;
    if (page.hasAlphaChannel() && page.format() != QImage::Format_ARGB32 &&
        page.format() != QImage::Format_ARGB32_Premultiplied)
        page.convertTo(QImage::Format_ARGB32_Premultiplied);
    else if (!page.hasAlphaChannel() && page.format() != QImage::Format_RGB32)
        page.convertTo(QImage::Format_RGB32);
    const std::vector<QRect> bands = ink::findBands(page, kBandGap, kBandRows);
    area.page = page.size();
    if (state.compress && ink::kindOf(page) == ink::PixelKind::Opaque) {
        // Already on paper, and compressed at once: the parts are views of the page and let go of it before
        // the worker draws its next page there.
        for (const QRect &band : bands)
            area.parts.push_back({band,
                                  QImage(page.constScanLine(band.top()) + qsizetype(band.left()) * sizeof(QRgb),
                                         band.width(), band.height(), page.bytesPerLine(), QImage::Format_RGB32),
                                  JpegImage()});
        const bool compressed = compressParts(area.parts);
        for (InkPart &part : area.parts)
            part.image = QImage();
        if (reused)
            whitenBands(page, bands);
        return compressed ? area : InkArea();  // a part left out would print as paper: the sheet fails
    }
    // A buffer of a whole page takes the bands of any page of this size; only what they fill is touched.
    const BandPixels buffer = bands.empty() ? BandPixels() : state.buffers.take(qsizetype(page.width()) * page.height());
    if (!bands.empty() && !buffer)
        return InkArea();  // out of memory: the sheet fails
    ink::copyBandsOnPaper(page, bands, buffer.get());
    if (reused)
        whitenBands(page, bands);
    QRgb *next = buffer.get();
    for (const QRect &band : bands) {
        auto *owner = new BandPixels(buffer);
        area.parts.push_back({band, QImage(reinterpret_cast<uchar *>(next), band.width(), band.height(),
                                           band.width() * qsizetype(sizeof(QRgb)), QImage::Format_RGB32,
                                           [](void *pixels) { delete static_cast<BandPixels *>(pixels); }, owner),
                              JpegImage()});
        next += qsizetype(band.width()) * band.height();
    }
    return area;
}

bool PrintHandler::startPrintJob(PrintProgress *progress)
{
    m_lastJob = JobReport();
    if (m_jobPages.empty() || m_printConsumPapers < 1)
        return false;
    // Read on the GUI thread, once: the job threads never touch the canvas. The canvas's pixels per page unit
    // are divided by its dots per inch, so that the job measures pages in the device's own pixels.
    Engineer *engineer = m_engineer.data();
    const double unitsPerDot =
        m_canvas && m_canvas->screenDpi() > 0 ? m_canvas->getScreenResolution() / m_canvas->screenDpi() : 1.0 / 72;
    JobReport report;
    std::unique_ptr<QThread> thread(QThread::create([this, engineer, unitsPerDot, progress, &report] {
        report = runJob(engineer, unitsPerDot, progress);
        giveBackJobMemory(engineer);
    }));
    thread->start(QThread::InheritPriority);
    thread->wait();
    m_lastJob = std::move(report);
    return m_lastJob.finished && m_lastJob.pagesNotWhole.empty();
}

void PrintHandler::giveBackJobMemory(Engineer *engineer)
{
    // The job's pages were drawn at printing resolution: what the engine kept of them (decoded pictures and
    // fonts) and what the job freed (page images, bands, compressed sheets, the workers' arenas) would
    // otherwise stay with the program until it quits.
    if (engineer != nullptr)
        engineer->releaseCaches();
    FreeMemory::giveBack();
}

PrintHandler::JobReport PrintHandler::runJob(Engineer *engineer, double unitsPerDot, PrintProgress *progress)
{
    // The device: the chosen printer and paper, in the orientation the sheet was turned to, in the mode the
    // printable size was measured in. Copies are painted as sheets, so the device makes one of each.
    std::unique_ptr<QPrinter> printer =
        PrinterSource::current().makePrinter(m_curPrinter, QPrinter::HighResolution, m_outputFile);
    if (!printer || !m_measuredPaper.isValid() || m_printableSize.width() <= 0 || m_printableSize.height() <= 0)
        return JobReport();
    // The sheet was turned by a page whose size the GUI thread had not read yet: here it is read.
    if (m_sheetGuessPage >= 0 && m_printDirection == Auto)
        setPrintableSize(sheetFor(pageSizeAt(engineer, 1.0, m_sheetGuessPage)));
    printer->setDocName(getDocName());
    printer->setCopyCount(1);
    printer->setPageSize(m_measuredPaper);
    const bool turned = (m_printableSize.width() > m_printableSize.height()) !=
                        (m_measuredSize.width() > m_measuredSize.height());
    printer->setPageOrientation(turned ? QPageLayout::Landscape : QPageLayout::Portrait);

    JobState state;
    for (int copy = 0; copy < m_printConsumPapers; ++copy)
        state.pages.insert(state.pages.end(), m_jobPages.begin(), m_jobPages.end());
    state.sheet = QRect(QPoint(0, 0), m_printableSize);
    state.paper = paperMillimetres(m_pageSizeId);
    state.scale = m_scaleMode == Custom ? m_customScale : 1.0;
    const int total = int(state.pages.size());
    state.compress = PrinterSource::current().isFileTarget(m_curPrinter);
    const int workerCount = std::min(state.compress ? kFileWorkers : kPrinterWorkers, total);
    state.ahead = workerCount;
    const double dpi = getPrinterDpi(*printer);
    // Pages in device pixels: the page and the paper are then measured alike, and actual size is actual size
    // on paper (screen pixels on a 1200-dpi sheet would print a page at a twelfth of its size).
    const double resolution = unitsPerDot * dpi;

    std::vector<std::unique_ptr<QThread>> workers;
    for (int worker = 0; worker < workerCount; ++worker) {
        workers.emplace_back(QThread::create(
            [this, &state, engineer, resolution, dpi] { produceSheets(state, engineer, resolution, dpi); }));
        workers.back()->start(QThread::InheritPriority);
    }

    // A PDF file is written here; a printer is painted on.
    std::unique_ptr<PdfSheetFile> file;
    QPainter painter;
    std::unique_ptr<PainterSurface> painterSurface;
    SheetSurface *surface = nullptr;
    bool failed = false;
    if (state.compress) {
        file = std::make_unique<PdfSheetFile>(m_outputFile, getDocName(), int(dpi));
        failed = !file->open();
        surface = file.get();
    } else {
        failed = !painter.begin(printer.get());
        painterSurface = std::make_unique<PainterSurface>(painter);
        surface = painterSurface.get();
    }
    if (failed)
        state.stop();

    int painted = 0;
    std::set<int> notWhole;
    for (int index = 0; index < total && !state.cancel; ++index) {
        if (progress != nullptr) {
            if (progress->isCanceled()) {
                state.cancel = true;
                break;
            }
            progress->updateProgress(index + 1, total);
        }
        JobState::Sheet sheet;
        {
            QMutexLocker locker(&state.mutex);
            while (state.ready.count(index) == 0 && !state.cancel)
                state.changed.wait(&state.mutex);
            const auto found = state.ready.find(index);
            if (found != state.ready.end()) {
                sheet = std::move(found->second);
                state.ready.erase(found);
            }
            state.taken = index + 1;
            state.changed.wakeAll();
        }
        if (state.cancel)
            break;
        // A sheet without cells: the sheets cannot all be printed.
        if (sheet.cells.empty()) {
            failed = true;
            break;
        }
        // A sheet with no page to draw cannot be printed; one whose page failed to render goes out blank, and
        // the page is named in the report.
        const bool anyImage = std::any_of(sheet.inks.begin(), sheet.inks.end(),
                                          [](const InkArea &ink) { return ink.page.isValid(); });
        if (!anyImage && sheet.whole) {
            failed = true;
            break;
        }
        const bool started = file ? file->newSheet(printer->pageLayout()) : (painted == 0 || printer->newPage());
        if (!started || !drawCells(*surface, state.sheet, sheet.cells, false, &sheet.inks)) {
            failed = true;
            break;
        }
        ++painted;
        if (!sheet.whole)
            notWhole.insert(state.pages[size_t(index)]);
        // The last sheet's cells stay the handler's layouts, as after any synchronous layout.
        if (index == total - 1)
            m_layouts = std::move(sheet.cells);
    }
    const bool cancelled = state.cancel && !failed;
    if (painter.isActive() && !painter.end())
        failed = true;
    // An unfinished file is dropped with its writer; the target keeps what it had.
    if (file && !failed && !cancelled && !file->finish())
        failed = true;
    if (!failed && !cancelled && progress != nullptr)
        progress->updateProgress(total, total);

    // Workers may be laying out or waiting to run ahead: stop and join them.
    state.stop();
    for (const std::unique_ptr<QThread> &worker : workers)
        worker->wait();
    const bool deviceError = printer->printerState() == QPrinter::Error;
    JobReport report;
    report.finished = !failed && !cancelled && !deviceError && painted == total;
    report.pagesNotWhole.assign(notWhole.begin(), notWhole.end());
    return report;
}

void PrintHandler::produceSheets(JobState &state, Engineer *engineer, double resolution, double dpi) const
{
    const int total = int(state.pages.size());
    QImage paper;  // this worker's page image, drawn over again for each sheet of its size
    bool paperWorks = true;
    for (;;) {
        int index = 0;
        {
            QMutexLocker locker(&state.mutex);
            while (!state.cancel && state.claimed < total && state.claimed >= state.taken + state.ahead)
                state.changed.wait(&state.mutex);
            if (state.cancel || state.claimed >= total)
                return;
            index = state.claimed++;
        }
        JobState::Sheet sheet;
        const int pageNo = state.pages[size_t(index)];
        CellPlan plan = planCell(pageNo, pageSizeAt(engineer, resolution, std::max(pageNo - 1, 0)), dpi, state.sheet,
                                 state.paper, state.scale);
        if (!state.cancel) {
            // Drawn over this worker's paper where the engine can, else rendered anew.
            const QSize size = renderSize(plan, dpi);
            if (plan.drawable && paperWorks && paper.size() != size) {
                paper = QImage(size, QImage::Format_RGB32);
                paper.fill(Qt::white);
            }
            ofd::RenderControl control;
            const JobState::RenderWatch watch(state, control);
            const bool onPaper = plan.drawable && paperWorks && engineer != nullptr && !paper.isNull() &&
                                 engineer->renderOnPaper(plan.cell.pageIndex, paper, plan.options, control);
            if (plan.drawable && !onPaper && !control.isAborted()) {
                paperWorks = false;  // the engine cannot: the paper is let go for the rest of the job
                paper = QImage();
            }
            QImage page = onPaper || control.isAborted() ? QImage() : renderCell(engineer, plan, dpi, control);
            // The job stopped, or the document is closing: no further sheet is wanted.
            if (control.isAborted()) {
                state.stop();
                return;
            }
            // A failed render stays a cell without an image: a blank sheet, its page named in the report.
            InkArea area = onPaper        ? cutInkedBands(paper, state, true)
                           : page.isNull() ? InkArea()
                                           : cutInkedBands(page, state, false);
            if (state.compress && !area.parts.empty() && area.parts.front().jpeg.data.isEmpty() &&
                !compressParts(area.parts))
                area = InkArea();
            sheet.whole = !control.isIncomplete() && (!plan.drawable || area.page.isValid());
            sheet.cells.push_back(std::move(plan.cell));
            sheet.inks.push_back(std::move(area));
        }
        QMutexLocker locker(&state.mutex);
        state.ready.emplace(index, std::move(sheet));
        state.changed.wakeAll();
    }
}
