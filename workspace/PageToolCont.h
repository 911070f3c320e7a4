#pragma once
// Tool row 3 of the document toolbar (the "页面" tab): merge and split, which go to the conversion launcher.
// Both wait for an open document. The page tools without a button (extract, replace, insert, delete, numbers,
// sizes, cuts, turns) have slots that do nothing. The row's pointer radios stay disabled: the page row shows
// the page grid, where there is nothing to point at.
#include "ToolContainer.h"

class PageToolCont : public ToolContainer
{
    Q_OBJECT
public:
    explicit PageToolCont(QWidget *parent = nullptr);

    // An opened document enables both buttons, whatever the flag; the pointer radios are left as they are.
    void updateToolbarButtonStatus(bool enabled) override;
    void initUiStatus() { updateUiStatus(false); }
    void updateUiStatus(bool enabled);
    void initPageNoComboxView() {}


public slots:
    void onBtnPDFMerger();
    void onBtnPDFSplit();
    void onBtnGetPage();
    void onBtnReplacePage();
    void onBtnInsertPage();
    void onBtnDeletePage();
    void onBtnPageNo();
    void onBtnPageBeginEnd();
    void onBtnPageSize();
    void onBtnPageCut();
    void onBtnPageSplite();
    void onBtnClockwise90();
    void onBtnCounterclockwise90();
    void onBtnRotate();
};
