/*
 * Fills a table from function to tool program once, in the constructor, and looks up there whether
 * a tool's file exists. A request to run a function does not consult the table: it emits the
 * signal, shows a box and reports false. The type codes come from a separate switch.
 */
#include "FunctionExecutor.h"

#include <QFileInfo>

#include "Comm.h"
#include "MsgBox.h"

FunctionExecutor::FunctionExecutor()
{
    const QString arguments = QStringLiteral("--open=%1 --type=%2");
    // The casts rely on the enum's values running without gaps from 0 to 16, so these 17 functions
    // share one program. A function added inside that range gets this tool too.
    for (int f = int(ConversionFunction::PdfToWord); f <= int(ConversionFunction::PdfToOnlyImage); ++f)
        m_tools.insert(ConversionFunction(f), {QStringLiteral("Tools//Pravelin.exe"), arguments, QString()});
    m_tools.insert(ConversionFunction::RecoverData, {QStringLiteral("Tools//Lomvary.exe"), arguments, QString()});
    m_tools.insert(ConversionFunction::RepairDocument,
                   {QStringLiteral("Tools//Quistelle.exe"), arguments, QString()});
    m_tools.insert(ConversionFunction::CompareText, {QStringLiteral("Tools//Navrosk.exe"), arguments, QString()});
    m_tools.insert(ConversionFunction::CaptureScreen, {QStringLiteral("Feldwick.exe"), QString(), QString()});
}

bool FunctionExecutor::executeFunction(const ConversionFunction &function, const QString &first,
                                       const QString &second)
{
    Q_UNUSED(first);
    Q_UNUSED(second);
    // Directly connected slots finish before the box opens and blocks the caller.
    emit functionRequested(function);
    MsgBox::showQuestion(nullptr, QStringLiteral("不支持该系统"),
                         QStringLiteral("当前使用的功能，不支持该系统，请等待后期支持。"), QMessageBox::Ok,
                         QMessageBox::NoButton);
    return false;
}

bool FunctionExecutor::isSoftwareInstalled(const ConversionFunction &function) const
{
    const auto tool = m_tools.constFind(function);
    if (tool == m_tools.constEnd())
        return false;
    // With the folder set to "/app", CompareText is looked for at "/app/Tools//Navrosk.exe".
    const QString path = m_applicationFolder.isEmpty()
                             ? Comm::getFilePath(tool->program)
                             : m_applicationFolder + QLatin1Char('/') + tool->program;
    // A directory of that name does not count as installed.
    return QFileInfo(path).isFile();
}

// The codes are not the enum's values: PdfToImage is 4 there but gives "6", WordToPdf is 6 but
// gives "18".
QString FunctionExecutor::getConvertTypeString(ConversionFunction function)
{
    switch (function) {
    case ConversionFunction::PdfToWord: return QStringLiteral("0");
    case ConversionFunction::PdfToExcel: return QStringLiteral("1");
    case ConversionFunction::PdfToPpt: return QStringLiteral("2");
    case ConversionFunction::PdfToText: return QStringLiteral("3");
    case ConversionFunction::PdfToImage: return QStringLiteral("6");
    case ConversionFunction::ImageToPdf: return QStringLiteral("21");
    case ConversionFunction::WordToPdf: return QStringLiteral("18");
    case ConversionFunction::ExcelToPdf: return QStringLiteral("19");
    case ConversionFunction::PptToPdf: return QStringLiteral("20");
    // Functions without a case, such as SplitMerge, share "0" with PdfToWord.
    default: return QStringLiteral("0");
    }
}
