#pragma once
// Tool row 0 of the document toolbar, shown when a tab opens: printing, two conversion launchers, the zoom
// group (in, out, the zoom entry with its step list, actual size, fit width, fit page, turns), the page group
// (previous, page entry, next, single, double and continuous), screen capture, the background colour menu and
// the slide show. Each control acts on the tab's canvas and mirrors the result into the status bar.
#include "ToolContainer.h"

class Canvas;
class EditPageNumberInput;
class EditZoomSelector;
class QButtonGroup;
class QHBoxLayout;
class QVBoxLayout;
class StatusBar;
class SvgButton;
class SvgRadioButton;

class ReadToolCont : public ToolContainer
{
    Q_OBJECT
public:
    explicit ReadToolCont(QWidget *parent = nullptr);

    void updateToolbarButtonStatus(bool enabled) override;
    void updateToolbarCurPageNum(int page) override;
    void updateToolbarMaxPageNum(int count) override;
    void updateToolbarScaleRatio(const QString &text) override;
    void updateToolbarSingleDoublePage(const int &mode) override;
    void updateToolbarContinuous(bool continuous) override;

    // Enables or disables every control that needs a document; the launchers stay enabled.
    void updateUiStatus(bool enabled);
    void initUiStatus() { updateUiStatus(false); }

    EditZoomSelector *zoomEntry() const { return m_zoomEntry; }
    EditPageNumberInput *pageEntry() const { return m_pageEntry; }
    SvgRadioButton *singlePageRadio() const { return m_btnSinglePage; }
    SvgRadioButton *doublePageRadio() const { return m_btnDoublePage; }
    SvgRadioButton *continuousRadio() const { return m_btnContinuous; }
    // A control by its tooltip, as a user finds it.
    QWidget *control(const QString &tooltip) const;

public slots:
    void onBtnPrint();
    void onBtnEditer();
    void onBtnInsert();
    void onBtnPdf2Word();
    void onBtnPdf2Image();
    void onBtnPageEditer();
    void onBtnActualSize();
    void onBtnFitWidth();
    void onBtnFitPage();
    void onBtnRotate();
    void onBtnZoomin();
    void onBtnZoomout();
    void onBtnPrevPage();
    void onBtnNextPage();
    void onBtnHighlight();
    void onBtnDrawLine();
    void onBtnTrans();
    void onBtnSlide();
    void onBtnImage2Text();
    void onBtnSplitMerger();
    void onBtnWatermark();
    void onBtnCompressed();
    void onBtnComparison();
    void onBtnSearhText();
    void onBtnContinuous();
    void onBtnCounterclockwise90();
    void onBtnClockwise90();
    void onBtnSinglePage();
    void onBtnDoublePage();
    void onBtnBackground();
    void onBtnScreenshot();
    void onBtrScaleRatio();
    void onPageNumberUpdated(int currentPage);

private:
    Canvas *canvas() const;
    StatusBar *statusBar() const;
    SvgButton *smallButton(const SkinStates &skin, const QString &tooltip);
    SvgRadioButton *pageModeRadio(const SkinStates &skin, const QString &text, const QString &tooltip);
    // A group of controls in two lines on the tool bar; returns the group's line layout.
    QVBoxLayout *addTwoLineGroup(int width, const QString &style, int leading, QHBoxLayout *&outer);
    void initPageDisplayView();
    void initPageSingleDoubleView();
    void connectUiCtrls();
    void showZoom(const QString &text);
    // A fit mode on the canvas, its worked-out zoom shown in both zoom boxes.
    void fit(int zoomMode);

    SvgButton *m_btnPrint = nullptr;
    SvgButton *m_btnPdf2Word = nullptr;
    SvgButton *m_btnPdf2Image = nullptr;
    SvgButton *m_btnZoomIn = nullptr;
    EditZoomSelector *m_zoomEntry = nullptr;
    SvgButton *m_btnScaleRatio = nullptr;
    SvgButton *m_btnZoomOut = nullptr;
    SvgButton *m_btnActualSize = nullptr;
    SvgButton *m_btnFitWidth = nullptr;
    SvgButton *m_btnFitPage = nullptr;
    SvgButton *m_btnRotateLeft = nullptr;
    SvgButton *m_btnRotateRight = nullptr;
    SvgButton *m_btnRotate = nullptr;
    SvgButton *m_btnPrevPage = nullptr;
    EditPageNumberInput *m_pageEntry = nullptr;
    SvgButton *m_btnNextPage = nullptr;
    SvgRadioButton *m_btnSinglePage = nullptr;
    SvgRadioButton *m_btnDoublePage = nullptr;
    QButtonGroup *m_pageModeGroup = nullptr;
    SvgRadioButton *m_btnContinuous = nullptr;
    SvgButton *m_btnScreenshot = nullptr;
    SvgButton *m_btnBackground = nullptr;
    SvgButton *m_btnSlide = nullptr;
};
