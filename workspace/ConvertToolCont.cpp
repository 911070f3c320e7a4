/*
 * Fills the conversion tool row with twelve buttons and turns each click into the launch of one
 * conversion. The constructor passes a table of label, skin, size and slot to addToolButtons and
 * then enables the row. Each onBtn slot hands a single ConversionFunction value to launchTool, and
 * the class keeps no state of its own in this code.
 */
#include "ConvertToolCont.h"

#include "FunctionExecutor.h"

ConvertToolCont::ConvertToolCont(QWidget *parent) : ToolContainer(parent)
{
    using Row = ConvertToolCont;
    // Each entry ties a label to a slot by member pointer, and the compiler accepts any of the
    // slots in any entry, so label, skin and slot have to be matched by hand. The heights are all
    // 54, and the widths add up to 856 pixels before any spacing: six of 76, four of 70 and two of
    // 60.
    addToolButtons<Row>(
        this,
        {
            {"PDF转Word", skinStates(QStringLiteral(":/Skin/themes/convert/btn_toolbar_pdf2word")), {76, 54},
             &Row::onBtnPdf2Word},
            {"PDF转Excel", skinStates(QStringLiteral(":/Skin/themes/convert/btn_toolbar_pdf2excel")), {76, 54},
             &Row::onBtnPdf2Excel},
            {"PDF转PPT", skinStates(QStringLiteral(":/Skin/themes/convert/btn_toolbar_pdf2ppt")), {70, 54},
             &Row::onBtnPdf2PPT},
            {"PDF转TXT", skinStates(QStringLiteral(":/Skin/themes/convert/btn_toolbar_pdf2text")), {70, 54},
             &Row::onBtnPdf2Text},
            {"PDF转图片", skinStates(QStringLiteral(":/Skin/themes/convert/btn_toolbar_pdf2image")), {70, 54},
             &Row::onBtnPdf2Image},
            {"图片转PDF", skinStates(QStringLiteral(":/Skin/themes/convert/btn_toolbar_image2pdf")), {70, 54},
             &Row::onBtnImage2Pdf},
            {"Word转PDF", skinStates(QStringLiteral(":/Skin/themes/convert/btn_toolbar_word2pdf")), {76, 54},
             &Row::onBtnWord2Pdf},
            {"Excel转PDF", skinStates(QStringLiteral(":/Skin/themes/convert/btn_toolbar_excel2pdf")), {76, 54},
             &Row::onBtnExcel2Pdf},
            {"PPT转PDF", skinStates(QStringLiteral(":/Skin/themes/convert/btn_toolbar_ppt2pdf")), {76, 54},
             &Row::onBtnPPT2Pdf},
            {"图片转文本", skinStates(QStringLiteral(":/Skin/themes/convert/btn_toolbar_image2text")), {76, 54},
             &Row::onBtnImage2Text},
            {"PDF拆分", skinStates(QStringLiteral(":/Skin/themes/convert/btn_toolbar_pdfsplit")), {60, 54},
             &Row::onBtnPdfSplit},
            {"PDF压缩", skinStates(QStringLiteral(":/Skin/themes/convert/btn_toolbar_pdfcompressed")), {60, 54},
             &Row::onBtnPdfCompress},
        });
    // Follows the table so that the buttons exist when they are enabled. Called from a
    // constructor, this runs this class's own version even if a subclass overrides it.
    updateUiStatus(true);
}

// Passes the flag on to the arrows only; the tool buttons are switched separately, through
// updateUiStatus.
void ConvertToolCont::updateToolbarButtonStatus(bool enabled)
{
    updateArrowStatus(enabled);
}

void ConvertToolCont::updateUiStatus(bool enabled)
{
    setToolButtonsEnabled(enabled);
}

void ConvertToolCont::onBtnPdf2Word()
{
    launchTool(ConversionFunction::PdfToWord);
}

void ConvertToolCont::onBtnPdf2Excel()
{
    launchTool(ConversionFunction::PdfToExcel);
}

void ConvertToolCont::onBtnPdf2PPT()
{
    launchTool(ConversionFunction::PdfToPpt);
}

void ConvertToolCont::onBtnPdf2Text()
{
    launchTool(ConversionFunction::PdfToText);
}

void ConvertToolCont::onBtnPdf2Image()
{
    launchTool(ConversionFunction::PdfToImage);
}

void ConvertToolCont::onBtnImage2Pdf()
{
    launchTool(ConversionFunction::ImageToPdf);
}

void ConvertToolCont::onBtnWord2Pdf()
{
    launchTool(ConversionFunction::WordToPdf);
}

void ConvertToolCont::onBtnExcel2Pdf()
{
    launchTool(ConversionFunction::ExcelToPdf);
}

void ConvertToolCont::onBtnPPT2Pdf()
{
    launchTool(ConversionFunction::PptToPdf);
}

void ConvertToolCont::onBtnPdf2CAD()
{
    launchTool(ConversionFunction::PdfToCad);
}

void ConvertToolCont::onBtnCAD2Pdf()
{
    launchTool(ConversionFunction::CadToPdf);
}

void ConvertToolCont::onBtnImage2Text()
{
    launchTool(ConversionFunction::ImageToText);
}

void ConvertToolCont::onBtnScaner2Word()
{
    launchTool(ConversionFunction::ScannerToWord);
}

void ConvertToolCont::onBtnSplitMerger()
{
    launchTool(ConversionFunction::SplitMerge);
}

// PdfSplit is a separate value from SplitMerge, which the floating panel's split and merge entry
// uses.
void ConvertToolCont::onBtnPdfSplit()
{
    launchTool(ConversionFunction::PdfSplit);
}

// The last entry of the floating panel hands over this same value, so a change to what it launches
// shows in both places.
void ConvertToolCont::onBtnPdfCompress()
{
    launchTool(ConversionFunction::PdfCompress);
}

void ConvertToolCont::onBtnPdf2OnlyImage()
{
    launchTool(ConversionFunction::PdfToOnlyImage);
}
