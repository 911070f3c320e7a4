#pragma once
// Tool row 1 of the document toolbar: fifteen annotation tools. Annotations are not edited in this reader, so
// the buttons stay disabled and their slots do nothing; only the pointer radios follow the document. No tab
// button brings this row up.
#include "ToolContainer.h"

class AnnotToolCont : public ToolContainer
{
    Q_OBJECT
public:
    explicit AnnotToolCont(QWidget *parent = nullptr);

    // The pointer radios follow the flag; the annotation buttons stay disabled.
    void updateToolbarButtonStatus(bool enabled) override;
    void initUiStatus() { updateUiStatus(false); }
    // Disables the fifteen buttons whatever the flag: there is nothing for them to do.
    void updateUiStatus(bool enabled);


public slots:
    void onBtnTextHighlight();
    void onBtnUnderline();
    void onBtnWavyline();
    void onBtnStrikethrough();
    void onBtnHighlight();
    void onBtnNote();
    void onBtnLine();
    void onBtnArrow();
    void onBtnRect();
    void onBtnEllipse();
    void onBtnFreedraw();
    void onBtnEraser();
    void onBtnStamp();
    void onBtnMeasure();
    void onBtnExportComments();
};
