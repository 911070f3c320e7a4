// The print job: a job thread that owns the device and paints one sheet after another, and worker threads
// that lay out and render the next sheets meanwhile. Workers claim sheets in print order, at most a few
// ahead of the sheet being painted, and hand each claimed sheet over (also a failed one), so the job never
// waits for a sheet that will not come and memory stays bounded whatever the number of sheets.
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QThread>
#include <QWaitCondition>

#include "Canvas.h"
#include "Engineer.h"
#include "InkBands.h"
#include "PrintHandler.h"
#include "PrinterSource.h"

namespace {

// One worker: the engines let one thread at a time into a document (the PDF engine one into the whole
// library), so a second worker mostly waits, while its page images in flight cost more memory traffic than
// it saves (100 PDF sheets took 5 s with one worker and 13 s with two). Raise it for an engine that renders
// in parallel.
constexpr int kWorkers = 1;

// Blank rows that part two bands of ink. Each band is stored as an image of its own, so the white between
// paragraphs and beside short lines is left out; bands never touch, so no seam can show between two images.
constexpr int kBandGap = 8;

// The pixels of a sheet's bands, handed back to the job's pool when the last band image is dropped.
using BandPixels = std::shared_ptr<QRgb>;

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
    };
    std::map<int, Sheet> ready;             // sheets laid out and not yet taken, by print index
    int claimed = 0;                        // the next print index a worker lays out
    int taken = 0;                          // the print index the job paints next
    int ahead = 1;                          // how far workers may run ahead of the job
    QMutex mutex;
    QWaitCondition changed;
    std::atomic<bool> cancel{false};
    std::vector<int> pages;  // 1-based page numbers of every sheet, copies included, in print order
    QRect sheet;
    QSize paper;  // in whole millimetres
    double scale = 1.0;

    void stop()
    {
        cancel = true;
        QMutexLocker locker(&mutex);
        changed.wakeAll();
    }
};

PrintHandler::InkArea PrintHandler::cutInkedBands(QImage &page, JobState &state)
{
    InkArea area;
    if (page.hasAlphaChannel() && page.format() != QImage::Format_ARGB32 &&
        page.format() != QImage::Format_ARGB32_Premultiplied)
        page.convertTo(QImage::Format_ARGB32_Premultiplied);
    else if (!page.hasAlphaChannel() && page.format() != QImage::Format_RGB32)
        page.convertTo(QImage::Format_RGB32);
    const std::vector<QRect> bands = ink::findBands(page, kBandGap);
    // A buffer of a whole page takes the bands of any page of this size; only what they fill is touched.
    const BandPixels buffer = bands.empty() ? BandPixels() : state.buffers.take(qsizetype(page.width()) * page.height());
    if (!bands.empty() && !buffer)
        return area;  // out of memory: the sheet fails
    area.page = page.size();
    ink::copyBandsOnPaper(page, bands, buffer.get());
    QRgb *next = buffer.get();
    for (const QRect &band : bands) {
        auto *owner = new BandPixels(buffer);
        area.parts.push_back({band, QImage(reinterpret_cast<uchar *>(next), band.width(), band.height(),
                                           band.width() * qsizetype(sizeof(QRgb)), QImage::Format_RGB32,
                                           [](void *pixels) { delete static_cast<BandPixels *>(pixels); }, owner)});
        next += qsizetype(band.width()) * band.height();
    }
    return area;
}

bool PrintHandler::startPrintJob(PrintProgress *progress)
{
    if (m_jobPages.empty() || m_printConsumPapers < 1)
        return false;
    // Read on the GUI thread, once: the job threads never touch the canvas. The canvas's pixels per page unit
    // are divided by its dots per inch, so that the job measures pages in the device's own pixels.
    Engineer *engineer = m_engineer.data();
    const double unitsPerDot =
        m_canvas && m_canvas->screenDpi() > 0 ? m_canvas->getScreenResolution() / m_canvas->screenDpi() : 1.0 / 72;
    bool printed = false;
    std::unique_ptr<QThread> thread(QThread::create(
        [this, engineer, unitsPerDot, progress, &printed] { printed = runJob(engineer, unitsPerDot, progress); }));
    thread->start(QThread::InheritPriority);
    thread->wait();
    return printed;
}

bool PrintHandler::runJob(Engineer *engineer, double unitsPerDot, PrintProgress *progress)
{
    // The device: the chosen printer and paper, in the orientation the sheet was turned to, in the mode the
    // printable size was measured in. Copies are painted as sheets, so the device makes one of each.
    std::unique_ptr<QPrinter> printer =
        PrinterSource::current().makePrinter(m_curPrinter, QPrinter::HighResolution, m_outputFile);
    if (!printer || !m_measuredPaper.isValid() || m_printableSize.width() <= 0 || m_printableSize.height() <= 0)
        return false;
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
    const int workerCount = std::min(kWorkers, total);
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

    int painted = 0;
    bool failed = false;
    QPainter painter;
    if (!painter.begin(printer.get())) {
        failed = true;
        state.stop();
    }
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
        // A page whose render failed would come out as a blank sheet.
        const bool anyImage = std::any_of(sheet.inks.begin(), sheet.inks.end(),
                                          [](const InkArea &ink) { return ink.page.isValid(); });
        if (!anyImage) {
            failed = true;
            break;
        }
        if (painted > 0 && !printer->newPage()) {
            failed = true;
            break;
        }
        if (!drawCells(painter, state.sheet, sheet.cells, false, &sheet.inks)) {
            failed = true;
            break;
        }
        ++painted;
        // The last sheet's cells stay the handler's layouts, as after any synchronous layout.
        if (index == total - 1)
            m_layouts = std::move(sheet.cells);
    }
    const bool cancelled = state.cancel && !failed;
    if (painter.isActive() && !painter.end())
        failed = true;
    if (!failed && !cancelled && progress != nullptr)
        progress->updateProgress(total, total);

    // Workers may be laying out or waiting to run ahead: stop and join them.
    state.stop();
    for (const std::unique_ptr<QThread> &worker : workers)
        worker->wait();
    const bool deviceError = printer->printerState() == QPrinter::Error;
    return !failed && !cancelled && !deviceError && painted == total;
}

void PrintHandler::produceSheets(JobState &state, Engineer *engineer, double resolution, double dpi) const
{
    const int total = int(state.pages.size());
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
        CellPlan plan = planCell(engineer, resolution, state.pages[size_t(index)], dpi, state.sheet, state.paper,
                                 state.scale);
        if (!state.cancel) {
            QImage page = renderCell(engineer, plan, dpi);
            // A failed render stays a cell without an image, which fails the job.
            InkArea area = page.isNull() ? InkArea() : cutInkedBands(page, state);
            sheet.cells.push_back(std::move(plan.cell));
            sheet.inks.push_back(std::move(area));
        }
        QMutexLocker locker(&state.mutex);
        state.ready.emplace(index, std::move(sheet));
        state.changed.wakeAll();
    }
}
