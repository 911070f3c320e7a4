#pragma once
// Where printers come from. The print service asks a printer source for the printer names, the default
// printer, each printer's papers and a device (`QPrinter`) to print on. The program uses the system source;
// tests install their own.

#include <memory>

#include <QByteArray>
#include <QList>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <QStringList>

class PrinterSource {
public:
    virtual ~PrinterSource() = default;

    // Every printer name, in the order a printer box lists them.
    virtual QStringList printerNames() const = 0;
    // The printer chosen when nothing else is; empty when the source has no printer.
    virtual QString defaultPrinterName() const = 0;
    // The papers of a printer, in its own order; empty for a name the source does not know.
    virtual QList<QPageSize> supportedPageSizes(const QString &name) const = 0;
    // The printer's default paper; invalid for a name the source does not know.
    virtual QPageSize defaultPageSize(const QString &name) const = 0;
    // True when printing to this entry writes a file whose name the user gives when printing starts.
    virtual bool isFileTarget(const QString &name) const = 0;
    // A device for the printer in the mode; `outputFile` names the file of a file target. Null for a name the
    // source does not know. The device is made on the calling thread and belongs to the caller.
    virtual std::unique_ptr<QPrinter> makePrinter(const QString &name, QPrinter::PrinterMode mode,
                                                  const QString &outputFile) const = 0;
    // Whether the source offers any printer at all; with `report` a diagnostic report goes to the debug log.
    virtual bool hasPrinter(bool report) const { return (void)report, !printerNames().isEmpty(); }

    bool knows(const QString &name) const { return !name.isEmpty() && printerNames().contains(name); }

    // The source the print service uses: the installed one, or the system source.
    static const PrinterSource &current();
    // Installs a source for the whole program (tests install fakes); null restores the system source.
    static void install(std::shared_ptr<PrinterSource> source);
};

// The printers the system knows (CUPS printers through Qt where present) followed by an entry that writes a
// PDF file with the standard papers, so the program always has somewhere to print.
class SystemPrinterSource : public PrinterSource {
public:
    // The name of the PDF-file entry.
    static QString pdfFileEntryName();
    // The papers the PDF-file entry offers; A4 first.
    static QList<QPageSize> pdfFilePapers();

    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    QList<QPageSize> supportedPageSizes(const QString &name) const override;
    QPageSize defaultPageSize(const QString &name) const override;
    bool isFileTarget(const QString &name) const override;
    std::unique_ptr<QPrinter> makePrinter(const QString &name, QPrinter::PrinterMode mode,
                                          const QString &outputFile) const override;
    // Reports what Qt found; when Qt lists no printer, also asks the system's print command. True because the
    // PDF-file entry is always there.
    bool hasPrinter(bool report) const override;

    // One run of a probe program with an argument list. A program that cannot start gives started false,
    // which is never read as success.
    struct ProbeResult {
        bool started = false;
        bool finished = false;
        int exitCode = -1;
        QByteArray output;
        bool succeeded() const { return started && finished && exitCode == 0; }
    };
    static ProbeResult runProbe(const QString &program, const QStringList &arguments, int timeoutMs = 30000);
    // The printers of the system's print command ("lpstat -a"); the program name can be changed for tests.
    static void setProbeProgram(const QString &program);
    static QString probeProgram();
};
