/*
 * Supplies printer names, papers and QPrinter devices, either from a replacement source held in a
 * program-wide slot or from Qt's printer list with a PDF-file entry added. The system source's
 * methods that take a printer name test for the PDF entry first and answer it from fixed values;
 * other names are looked up afresh in QPrinterInfo on each call. When Qt lists no printer,
 * hasPrinter also runs an external command, but only to log what it finds.
 */
#include "PrinterSource.h"

#include <mutex>

#include <QDebug>
#include <QPrinterInfo>
#include <QProcess>

#include "InstalledHook.h"

namespace {

// A function-local static is built on first use, so the mutex is ready even if a source is
// installed while other globals are still being initialised.
std::mutex &sourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Read and replaced under the mutex: the print dialog's worker asks for printers while a test may install.
using InstalledSource = InstalledHook<struct PrinterSourceTag, std::shared_ptr<PrinterSource>>;

QString &probeProgramName()
{
    static QString name = QStringLiteral("lpstat");
    return name;
}

}  // namespace

const PrinterSource &PrinterSource::current()
{
    static SystemPrinterSource systemSource;
    std::lock_guard<std::mutex> lock(sourceMutex());
    const std::shared_ptr<PrinterSource> &source = InstalledSource::get();
    // An empty slot selects the system source, which is how installing null brings it back.
    return source ? *source : static_cast<const PrinterSource &>(systemSource);
}

void PrinterSource::install(std::shared_ptr<PrinterSource> source)
{
    std::lock_guard<std::mutex> lock(sourceMutex());
    InstalledSource::install(std::move(source));
}

QString SystemPrinterSource::pdfFileEntryName()
{
    return QStringLiteral("输出为 PDF 文件");
}

QList<QPageSize> SystemPrinterSource::pdfFilePapers()
{
    return {QPageSize(QPageSize::A4),     QPageSize(QPageSize::A3),     QPageSize(QPageSize::A5),
            QPageSize(QPageSize::B4),     QPageSize(QPageSize::B5),     QPageSize(QPageSize::Letter),
            QPageSize(QPageSize::Legal),  QPageSize(QPageSize::Executive)};
}

QStringList SystemPrinterSource::printerNames() const
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    // Removing before appending keeps the entry single and last, even if a system printer bears
    // the same name: {A, PDF entry, B} becomes {A, B, PDF entry}.
    names.removeAll(pdfFileEntryName());
    names.append(pdfFileEntryName());
    return names;
}

QString SystemPrinterSource::defaultPrinterName() const
{
    const QString name = QPrinterInfo::defaultPrinterName();
    // The fallback is a name that printerNames also lists, so a default exists even without any
    // system printer.
    return name.isEmpty() ? pdfFileEntryName() : name;
}

QList<QPageSize> SystemPrinterSource::supportedPageSizes(const QString &name) const
{
    if (isFileTarget(name))
        return pdfFilePapers();
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    return info.isNull() ? QList<QPageSize>() : info.supportedPageSizes();
}

QPageSize SystemPrinterSource::defaultPageSize(const QString &name) const
{
    if (isFileTarget(name))
        return QPageSize(QPageSize::A4);
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    return info.isNull() ? QPageSize() : info.defaultPageSize();
}

bool SystemPrinterSource::isFileTarget(const QString &name) const
{
    // The entry is recognised by its exact text alone, so a changed or translated name must come
    // from pdfFileEntryName everywhere.
    return name == pdfFileEntryName();
}

std::unique_ptr<QPrinter> SystemPrinterSource::makePrinter(const QString &name, QPrinter::PrinterMode mode,
                                                           const QString &outputFile) const
{
    if (isFileTarget(name)) {
        // Null here means the file name is missing, not that the printer is unknown; the caller
        // must have the name before asking for a device.
        if (outputFile.isEmpty())
            return nullptr;
        auto printer = std::make_unique<QPrinter>(mode);
        // Set explicitly so that a file name without a .pdf suffix still gets PDF output.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(outputFile);
        return printer;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, mode);
    printer->setOutputFormat(QPrinter::NativeFormat);
    return printer;
}

bool SystemPrinterSource::hasPrinter(bool report) const
{
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    const qsizetype count = printers.size();
    if (report) {
        qDebug().noquote().nospace() << "\n=== 打印机检测报告 ===" << "\n* Qt检测结果: " << (count > 0 ? "有" : "无")
                                     << "打印机" << "\n* 详细列表:";
        for (const QPrinterInfo &printer : printers)
            qDebug() << "  - " << printer.printerName() << "(默认:" << printer.isDefault() << ")"
                     << "状态:" << int(printer.state());
        if (printers.isEmpty())
            qDebug() << "  (空)";
        const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
        qDebug() << "* 默认打印机: "
                 << (defaultPrinter.isNull() ? QStringLiteral("无") : defaultPrinter.printerName());
    }
    // Runs with or without `report`, and blocks the calling thread while the command is awaited.
    if (count == 0) {
        qDebug() << "\n[备用检测] 尝试通过系统命令验证...";
        const ProbeResult probe = runProbe(probeProgram(), {QStringLiteral("-a")});
        if (report)
            qDebug() << "lpstat输出:\n" << probe.output;
        // Exit code 0 while Qt lists nothing is taken as a sign of a printer Qt missed, so this
        // warning does not depend on `report`.
        if (probe.succeeded())
            qWarning() << "警告：系统检测到打印机，但Qt未识别！" << "\n可能原因：" << "\n  1. 缺少Qt打印模块权限"
                       << "\n  2. CUPS服务未运行(macOS/Linux)" << "\n  3. 驱动程序不兼容";
    }
    // The PDF-file entry is always there, whatever the system offers.
    return true;
}

// Runs the program synchronously. The timeout applies to starting and to finishing separately, so
// 30000 ms can mean up to about 60 s, plus 1 s after a kill.
SystemPrinterSource::ProbeResult SystemPrinterSource::runProbe(const QString &program, const QStringList &arguments,
                                                               int timeoutMs)
{
    ProbeResult result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.start(QIODevice::ReadOnly);
    result.started = process.waitForStarted(timeoutMs);
    if (!result.started)
        return result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        // Gives the killed process a moment to end before the QProcess is destroyed; the result
        // keeps exit code -1 and no output.
        process.waitForFinished(1000);
        return result;
    }
    result.output = process.readAllStandardOutput();
    // A crashed program has no meaningful exit code, so -1 keeps succeeded() false although
    // `finished` is true.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

void SystemPrinterSource::setProbeProgram(const QString &program)
{
    probeProgramName() = program;
}

QString SystemPrinterSource::probeProgram()
{
    return probeProgramName();
}
