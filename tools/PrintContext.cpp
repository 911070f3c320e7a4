/*
 * Takes a print request from the printer check through the dialog and the optional file choice to
 * the job and its report. Each early exit returns an empty pointer before the job starts; once it
 * has run, the handler is returned even if it failed.
 */
#include "PrintContext.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "Engineer.h"
#include "Canvas.h"
#include "InstalledHook.h"
#include "MsgBox.h"
#include "PrintEntry.h"
#include "PrintHandler.h"
#include "PrinterDlg.h"

namespace printContext {

namespace {

using InstalledChooser = InstalledHook<struct FileChooserTag, FileChooser>;

QString askForFile(QWidget *parent, const QString &suggestedName)
{
    // An installed chooser replaces the save dialog entirely, and its empty answer counts as a
    // cancel too.
    if (const FileChooser &chooser = InstalledChooser::get())
        return chooser(parent, suggestedName);
    return QFileDialog::getSaveFileName(parent, QStringLiteral("打印为 PDF 文件"), suggestedName,
                                        QStringLiteral("PDF (*.pdf)"));
}

}  // namespace

void setFileChooser(FileChooser chooser)
{
    InstalledChooser::install(std::move(chooser));
}

std::shared_ptr<PrintHandler> popupPrintDialog(Canvas *canvas, QWidget *parent)
{
    if (canvas == nullptr)
        return {};
    if (!PrintHandler::hasAvailablePrinter(false, true)) {
        MsgBox::showWarning(parent, QStringLiteral("未检测到打印机"), QStringLiteral("系统没有打印机，请安装打印机。"),
                            QMessageBox::Ok, QMessageBox::NoButton);
        return {};
    }
    // Created before the dialog, which gets only a raw pointer, so the handler outlives it and can
    // be returned.
    auto handler = std::make_shared<PrintHandler>(canvas);
    PrinterDlg dialog(canvas, handler.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (handler->isFileTarget()) {
        const QFileInfo document(handler->getDocName());
        // Only the last suffix is replaced: /docs/report.v2.ofd suggests /docs/report.v2.pdf.
        const QString suggested = QFileInfo(document.absolutePath(), document.completeBaseName() + ".pdf").filePath();
        const QString path = askForFile(&dialog, suggested);
        if (path.isEmpty())
            return {};
        handler->setOutputFile(path);
    }
    handler->startPrintJob();
    const PrintHandler::JobReport &job = handler->lastJob();
    // Tested first because the other message says that the remaining pages were printed, which
    // holds only for a finished job.
    if (!job.finished)
        MsgBox::showWarning(parent, QStringLiteral("打印失败"), QStringLiteral("打印未完成，请检查打印机后重试。"),
                            QMessageBox::Ok, QMessageBox::NoButton);
    else if (!job.pagesNotWhole.empty())
        MsgBox::showWarning(parent, QStringLiteral("打印不完整"),
                            QStringLiteral("第 %1 页未能完整打印，其余页面已打印。")
                                .arg(PrintHandler::pageRangeText(job.pagesNotWhole)),
                            QMessageBox::Ok, QMessageBox::NoButton);
    return handler;
}

void installPrintEntry()
{
    // The hook returns nothing, so the lambda drops its reference to the handler.
    printEntry::Installed::install([](Canvas *canvas, QWidget *parent) { popupPrintDialog(canvas, parent); });
}

}  // namespace printContext
