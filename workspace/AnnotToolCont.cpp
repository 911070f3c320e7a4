/*
 * Builds the row from one table and then disables its buttons. A status update splits in two: the
 * flag goes to updateArrowStatus, while updateUiStatus disables the tool buttons again.
 */
#include "AnnotToolCont.h"

AnnotToolCont::AnnotToolCont(QWidget *parent) : ToolContainer(parent)
{
    using Row = AnnotToolCont;
    // Each entry holds a caption, an image path stem for skinStates, a size and the slot for the
    // click. The height is 54 throughout and the width goes with the caption: 39 for two
    // characters, 50 for three, 60 for four.
    addToolButtons<Row>(
        this,
        {
            {"文本高亮", skinStates(QStringLiteral(":/Skin/themes/annot/btn_texthighlight")), {60, 54},
             &Row::onBtnTextHighlight},
            {"下划线", skinStates(QStringLiteral(":/Skin/themes/annot/btn_underline")), {50, 54},
             &Row::onBtnUnderline},
            {"波浪线", skinStates(QStringLiteral(":/Skin/themes/annot/btn_wavyline")), {50, 54}, &Row::onBtnWavyline},
            {"删除线", skinStates(QStringLiteral(":/Skin/themes/annot/btn_strikethrough")), {50, 54},
             &Row::onBtnStrikethrough},
            {"区域高亮", skinStates(QStringLiteral(":/Skin/themes/annot/btn_arcehighlight")), {60, 54},
             &Row::onBtnHighlight},
            {"便签", skinStates(QStringLiteral(":/Skin/themes/annot/btn_note")), {39, 54}, &Row::onBtnNote},
            {"直线", skinStates(QStringLiteral(":/Skin/themes/annot/btn_line")), {39, 54}, &Row::onBtnLine},
            {"箭头", skinStates(QStringLiteral(":/Skin/themes/annot/btn_arrow")), {39, 54}, &Row::onBtnArrow},
            {"矩形", skinStates(QStringLiteral(":/Skin/themes/annot/btn_rect")), {39, 54}, &Row::onBtnRect},
            {"椭圆", skinStates(QStringLiteral(":/Skin/themes/annot/btn_ellipse")), {39, 54}, &Row::onBtnEllipse},
            {"随意画", skinStates(QStringLiteral(":/Skin/themes/annot/btn_freedraw")), {50, 54}, &Row::onBtnFreedraw},
            {"橡皮擦", skinStates(QStringLiteral(":/Skin/themes/annot/btn_eraser")), {50, 54}, &Row::onBtnEraser},
            {"图章", skinStates(QStringLiteral(":/Skin/themes/annot/btn_stamp")), {39, 54}, &Row::onBtnStamp},
            {"测量", skinStates(QStringLiteral(":/Skin/themes/annot/btn_measure")), {39, 54}, &Row::onBtnMeasure},
            {"导出注释", skinStates(QStringLiteral(":/Skin/themes/annot/btn_exportcomments")), {60, 54},
             &Row::onBtnExportComments},
        });
    // This has to follow addToolButtons, since the buttons must exist before they can be disabled.
    updateUiStatus(false);
}

void AnnotToolCont::updateToolbarButtonStatus(bool enabled)
{
    updateArrowStatus(enabled);
    updateUiStatus(false);
}

void AnnotToolCont::updateUiStatus(bool)
{
    // The parameter is unnamed and the value here is a constant, so a caller that passes true
    // still gets disabled buttons.
    setToolButtonsEnabled(false);
}

// The slots from here to the end have empty bodies, but the constructor's table takes their
// addresses. Each must stay declared and defined for as long as its entry stands.
void AnnotToolCont::onBtnTextHighlight()
{
}

void AnnotToolCont::onBtnUnderline()
{
}

void AnnotToolCont::onBtnWavyline()
{
}

void AnnotToolCont::onBtnStrikethrough()
{
}

void AnnotToolCont::onBtnHighlight()
{
}

void AnnotToolCont::onBtnNote()
{
}

void AnnotToolCont::onBtnLine()
{
}

void AnnotToolCont::onBtnArrow()
{
}

void AnnotToolCont::onBtnRect()
{
}

void AnnotToolCont::onBtnEllipse()
{
}

void AnnotToolCont::onBtnFreedraw()
{
}

void AnnotToolCont::onBtnEraser()
{
}

void AnnotToolCont::onBtnStamp()
{
}

void AnnotToolCont::onBtnMeasure()
{
}

void AnnotToolCont::onBtnExportComments()
{
}
