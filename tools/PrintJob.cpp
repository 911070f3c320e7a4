// The print job: a job thread that owns the device and paints one sheet after another, and a producer thread
// that lays out and renders the next sheet meanwhile. They hand sheets over through a queue of one sheet; the
// producer ends with an end marker so the job never waits for a sheet that will not come.
#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>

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

struct PrintHandler::JobState {
    struct Sheet {
        bool end = false;  // the producer made its last sheet
        std::vector<LayoutInfo> cells;
    };
    std::deque<Sheet> queue;  // at most one sheet
    QMutex mutex;
    QWaitCondition changed;
    std::atomic<bool> cancel{false};
    std::vector<int> pages;  // 1-based page numbers of every sheet, copies included, in print order
    QRect sheet;
    QPageSize::PageSizeId paperId = QPageSize::A4;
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
    state.paperId = m_pageSizeId;
    state.scale = m_scaleMode == Custom ? m_customScale : 1.0;
    const int total = int(state.pages.size());
    const double dpi = getPrinterDpi(*printer);
    // Pages in device pixels: the page and the paper are then measured alike, and actual size is actual size
    // on paper (screen pixels on a 1200-dpi sheet would print a page at a twelfth of its size).
    const double resolution = unitsPerDot * dpi;

    std::unique_ptr<QThread> producer(
        QThread::create([this, &state, engineer, resolution, dpi] { produceSheets(state, engineer, resolution, dpi); }));
    producer->start(QThread::InheritPriority);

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
        bool taken = false;
        {
            QMutexLocker locker(&state.mutex);
            while (state.queue.empty() && !state.cancel)
                state.changed.wait(&state.mutex);
            if (!state.queue.empty()) {
                sheet = std::move(state.queue.front());
                state.queue.pop_front();
                taken = true;
            }
            state.changed.wakeOne();
        }
        if (state.cancel)
            break;
        // An early end marker or a sheet without cells: the sheets cannot all be printed.
        if (!taken || sheet.end || sheet.cells.empty()) {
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
        if (!drawOnPaper(painter, state.sheet, sheet.cells, false)) {
            failed = true;
            break;
        }
        ++painted;
    }
    const bool cancelled = state.cancel && !failed;
    if (painter.isActive() && !painter.end())
        failed = true;
    if (!failed && !cancelled && progress != nullptr)
        progress->updateProgress(total, total);

    // The producer may be laying out or waiting to hand over a sheet nobody takes: stop and join it.
    state.stop();
    producer->wait();
    const bool deviceError = printer->printerState() == QPrinter::Error;
    return !failed && !cancelled && !deviceError && painted == total;
}

void PrintHandler::produceSheets(JobState &state, Engineer *engineer, double resolution, double dpi)
{
    auto handOver = [&state](JobState::Sheet sheet) {
        QMutexLocker locker(&state.mutex);
        while (!state.queue.empty() && !state.cancel)
            state.changed.wait(&state.mutex);
        if (state.cancel)
            return false;
        state.queue.push_back(std::move(sheet));
        state.changed.wakeOne();
        return true;
    };
    for (int pageNo : state.pages) {
        if (state.cancel)
            return;
        JobState::Sheet sheet;
        sheet.cells = layoutPage(engineer, resolution, pageNo, dpi, state.sheet, state.paperId, true, state.scale);
        const bool empty = sheet.cells.empty();
        if (!handOver(std::move(sheet)) || empty)
            return;
    }
    JobState::Sheet end;
    end.end = true;
    handOver(std::move(end));
}
