#include "PrintContext.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "Engineer.h"
#include "Canvas.h"
#include "MsgBox.h"
#include "PrintEntry.h"
#include "PrintHandler.h"
#include "PrinterDlg.h"

namespace printContext {

namespace {

FileChooser &fileChooser()
{
    static FileChooser chooser;
    return chooser;
}

QString askForFile(QWidget *parent, const QString &suggestedName)
{
    if (fileChooser())
        return fileChooser()(parent, suggestedName);
    return QFileDialog::getSaveFileName(parent, QStringLiteral("打印为 PDF 文件"), suggestedName,
                                        QStringLiteral("PDF (*.pdf)"));
}

}  // namespace

void setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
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
    auto handler = std::make_shared<PrintHandler>(canvas);
    PrinterDlg dialog(canvas, handler.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (handler->isFileTarget()) {
        const QFileInfo document(handler->getDocName());
        const QString suggested = QFileInfo(document.absolutePath(), document.completeBaseName() + ".pdf").filePath();
        const QString path = askForFile(&dialog, suggested);
        if (path.isEmpty())
            return {};
        handler->setOutputFile(path);
    }
    if (!handler->startPrintJob())
        MsgBox::showWarning(parent, QStringLiteral("打印失败"), QStringLiteral("打印未完成，请检查打印机后重试。"),
                            QMessageBox::Ok, QMessageBox::NoButton);
    return handler;
}

void installPrintEntry()
{
    printEntry::install([](Canvas *canvas, QWidget *parent) { popupPrintDialog(canvas, parent); });
}

}  // namespace printContext
