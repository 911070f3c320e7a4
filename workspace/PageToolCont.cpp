/*
 * Builds a tool row with two working buttons, each of which hands a ConversionFunction to
 * launchTool(). Enabling passes through updateUiStatus(), which switches the tool buttons
 * together; the remaining slots have empty bodies.
 */
#include "PageToolCont.h"

#include "FunctionExecutor.h"

PageToolCont::PageToolCont(QWidget *parent) : ToolContainer(parent)
{
    using Row = PageToolCont;
    // Each entry ties a label, its state pictures and a size to the member function run on a
    // click.
    addToolButtons<Row>(
        this, {
                  {"PDF合并", skinStates(QStringLiteral(":/Skin/themes/page/btn_toolbar_pdfmerger")), {60, 54},
                   &Row::onBtnPDFMerger},
                  {"PDF拆分", skinStates(QStringLiteral(":/Skin/themes/page/btn_toolbar_pdfsplit")), {60, 54},
                   &Row::onBtnPDFSplit},
              });
    // Comes after the buttons are added, so that they start disabled; updateToolbarButtonStatus()
    // enables them later.
    initUiStatus();
}

void PageToolCont::updateToolbarButtonStatus(bool)
{
    updateUiStatus(true);
}

void PageToolCont::updateUiStatus(bool enabled)
{
    setToolButtonsEnabled(enabled);
}

// Merging and splitting name their own conversions, as the conversion row's split does.
void PageToolCont::onBtnPDFMerger()
{
    launchTool(ConversionFunction::SplitMerge);
}

void PageToolCont::onBtnPDFSplit()
{
    launchTool(ConversionFunction::PdfSplit);
}

void PageToolCont::onBtnGetPage()
{
}

void PageToolCont::onBtnReplacePage()
{
}

void PageToolCont::onBtnInsertPage()
{
}

void PageToolCont::onBtnDeletePage()
{
}

void PageToolCont::onBtnPageNo()
{
}

void PageToolCont::onBtnPageBeginEnd()
{
}

void PageToolCont::onBtnPageSize()
{
}

void PageToolCont::onBtnPageCut()
{
}

void PageToolCont::onBtnPageSplite()
{
}

void PageToolCont::onBtnClockwise90()
{
}

void PageToolCont::onBtnCounterclockwise90()
{
}

void PageToolCont::onBtnRotate()
{
}
