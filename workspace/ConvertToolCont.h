#pragma once
// Tool row 2 of the document toolbar (the "转换" tab): twelve document conversions as captioned buttons. Each
// button names its conversion to the conversion launcher; the row holds no document state, and its buttons
// work with or without an open document.
#include "ToolContainer.h"

class ConvertToolCont : public ToolContainer
{
    Q_OBJECT
public:
    explicit ConvertToolCont(QWidget *parent = nullptr);

    // Only the pointer radios follow the document; the conversion buttons keep their state.
    void updateToolbarButtonStatus(bool enabled) override;
    void initUiStatus() { updateUiStatus(true); }
    // Enables or disables the twelve conversion buttons.
    void updateUiStatus(bool enabled);


public slots:
    // One slot per conversion, in the order of the conversion values 0 to 16. The slots for 9, 10, 12, 13 and
    // 16 have no button.
    void onBtnPdf2Word();
    void onBtnPdf2Excel();
    void onBtnPdf2PPT();
    void onBtnPdf2Text();
    void onBtnPdf2Image();
    void onBtnImage2Pdf();
    void onBtnWord2Pdf();
    void onBtnExcel2Pdf();
    void onBtnPPT2Pdf();
    void onBtnPdf2CAD();
    void onBtnCAD2Pdf();
    void onBtnImage2Text();
    void onBtnScaner2Word();
    void onBtnSplitMerger();
    void onBtnPdfSplit();
    void onBtnPdfCompress();
    void onBtnPdf2OnlyImage();
};
