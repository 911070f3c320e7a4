// The print job: a job thread that owns the device and paints one sheet after another, and worker threads
// that lay out and render the next sheets meanwhile. Workers claim sheets in print order, at most a few
// ahead of the sheet being painted, and hand each claimed sheet over (also a failed one), so the job never
// waits for a sheet that will not come and memory stays bounded whatever the number of sheets.
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QThread>
#include <QWaitCondition>

#include "Canvas.h"
#include "Engineer.h"
#include "PrintHandler.h"
#include "PrinterSource.h"

namespace {

// One worker: the engines let one thread at a time into a document (the PDF engine one into the whole
// library), so a second worker mostly waits, while its page images in flight cost more memory traffic than
// it saves (100 PDF sheets took 5 s with one worker and 13 s with two). Raise it for an engine that renders
// in parallel.
constexpr int kWorkers = 1;

// Lays a transparent page over white paper, in place: the device stores an opaque page as one image, while
// any alpha makes it scan every pixel and store a second, alpha image beside each page.
void layOnWhitePaper(QImage &image)
{
    if (image.isNull() || !image.hasAlphaChannel())
        return;
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            const uint alpha = qAlpha(pixel);
            if (alpha == 255)
                continue;
            if (alpha == 0) {
                line[x] = 0xffffffffu;
                continue;
            }
            const uint paper = 255 - alpha;
            auto over = [&](uint colour) {
                return premultiplied ? colour + paper : (colour * alpha + 255 * paper + 127) / 255;
            };
            line[x] = qRgb(int(over(qRed(pixel))), int(over(qGreen(pixel))), int(over(qBlue(pixel))));
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
}

bool isPaper(const QRgb *line, int from, int to)
{
    for (int x = from; x < to; ++x) {
        if (line[x] != 0xffffffffu)
            return false;
    }
    return true;
}

// The part of an opaque page that carries ink (anything but white paper); one pixel for a blank page. The
// device compresses every pixel it is given, margins and blank lines included.
QRect inkedPart(const QImage &page)
{
    const int width = page.width();
    const int height = page.height();
    auto line = [&page](int y) { return reinterpret_cast<const QRgb *>(page.constScanLine(y)); };
    int top = 0;
    while (top < height && isPaper(line(top), 0, width))
        ++top;
    if (top == height)
        return QRect(0, 0, 1, 1);
    int bottom = height - 1;
    while (bottom > top && isPaper(line(bottom), 0, width))
        --bottom;
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb *pixels = line(y);
        int x = 0;
        while (x < left && pixels[x] == 0xffffffffu)
            ++x;
        left = std::min(left, x);
        int end = width - 1;
        while (end > right && pixels[end] == 0xffffffffu)
            --end;
        right = std::max(right, end);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

struct PrintHandler::JobState {
    struct Sheet {
        std::vector<LayoutInfo> cells;  // none: the sheet could not be laid out
        std::vector<InkArea> inks;      // per cell, where its image holds only the inked part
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
    state.ahead = workerCount + 1;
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
        const bool anyImage = std::any_of(sheet.cells.begin(), sheet.cells.end(),
                                          [](const LayoutInfo &cell) { return !cell.image.isNull(); });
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
#ifdef __GLIBC__
        // Each sheet's images differ in size (only their inked part is kept), so the freed blocks of one sheet
        // rarely fit the next and the heap would grow with the sheets: hand the free pages back each time.
        ::malloc_trim(0);
#endif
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
            plan.cell.image = renderCell(engineer, plan, dpi);
            layOnWhitePaper(plan.cell.image);
            InkArea area;
            if (plan.cell.image.format() == QImage::Format_RGB32) {
                const QRect ink = inkedPart(plan.cell.image);
                if (ink != plan.cell.image.rect()) {
                    area = {plan.cell.image.size(), ink};
                    plan.cell.image = plan.cell.image.copy(ink);
                }
            }
            sheet.cells.push_back(std::move(plan.cell));
            sheet.inks.push_back(area);
        }
        QMutexLocker locker(&state.mutex);
        state.ready.emplace(index, std::move(sheet));
        state.changed.wakeAll();
    }
}
