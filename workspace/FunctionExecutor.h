#pragma once
// The launcher of the maker's separate tool programs (conversions, page tools, screen capture). Every tool
// row names the wanted function and asks the process-wide launcher to run it. On this system none of the
// tools exists, so the launcher tells the user the function is not supported; it keeps the table of the
// tools so that a check for an installed tool stays possible. It fetches and starts nothing.
#include <QMap>
#include <QObject>
#include <QString>

#include "Singleton.h"

enum class ConversionFunction : int {
    PdfToWord = 0,
    PdfToExcel = 1,
    PdfToPpt = 2,
    PdfToText = 3,
    PdfToImage = 4,
    ImageToPdf = 5,
    WordToPdf = 6,
    ExcelToPdf = 7,
    PptToPdf = 8,
    PdfToCad = 9,
    CadToPdf = 10,
    ImageToText = 11,
    ScannerToWord = 12,
    SplitMerge = 13,
    PdfSplit = 14,
    PdfCompress = 15,
    PdfToOnlyImage = 16,
    RecoverData = 17,
    RepairDocument = 18,
    CompareText = 19,
    CaptureScreen = 20,
};

struct ConversionTool
{
    QString program;      // relative to the application folder
    QString arguments;    // the tool's command-line template
    QString downloadUrl;  // where the tool could be fetched; always empty, nothing is fetched
};

class FunctionExecutor : public QObject, public Singleton<FunctionExecutor>
{
    Q_OBJECT
public:
    FunctionExecutor();

    // Tells the user (a modal box without parent) that the function is not supported here; returns false
    // once the box is closed.
    bool executeFunction(const ConversionFunction &function, const QString &first, const QString &second);
    // Whether the function's tool program lies in the application folder; false for a function not in the
    // table.
    bool isSoftwareInstalled(const ConversionFunction &function) const;
    // The tool's conversion type code as decimal text.
    static QString getConvertTypeString(ConversionFunction function);

    const QMap<ConversionFunction, ConversionTool> &tools() const { return m_tools; }
    // The folder tool programs are looked for in; empty means the program's own folder.
    void setApplicationFolder(const QString &folder) { m_applicationFolder = folder; }

signals:
    // Emitted by executeFunction before its box shows: which function a control asked for (tests and any
    // later tool start read the request here).
    void functionRequested(ConversionFunction function);

private:
    QMap<ConversionFunction, ConversionTool> m_tools;
    QString m_applicationFolder;
};
