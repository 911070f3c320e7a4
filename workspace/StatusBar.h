#pragma once
// The 36 px bar at the bottom of a document tab. The full variant (document view) has page navigation with a
// page entry in the centre and, on the right, actual size, fit page, fit width, the continuous, single and
// double page switches, zoom in and out around the zoom percentage (a click opens the zoom steps) and full
// screen. The reduced variant (page grid) keeps only the zoom controls. The bar drives the tab's canvas and
// mirrors each change into the reading row of the tab's toolbar; the toolbar and the reading row push their
// changes back through the update slots.
#include <QFrame>

class EditPageNumberInput;
class EventClickLabel;
class HolderWidget;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
struct SkinStates;
class SvgButton;
class SvgRadioButton;
class Canvas;
class ToolContainer;

class StatusBar : public QFrame
{
    Q_OBJECT
public:
    // The parent is the tab's holder, through which the bar reaches the canvas and the toolbar.
    StatusBar(QWidget *parent, bool full);

    EditPageNumberInput *pageInput() const { return m_pageInput; }
    EventClickLabel *zoomLabel() const { return m_zoomLabel; }
    SvgButton *zoomArrow() const { return m_btnArrow; }
    SvgButton *button(const QString &tooltip) const;
    SvgRadioButton *continuousSwitch() const { return m_btnContinuous; }
    SvgRadioButton *singlePageSwitch() const { return m_btnSinglePage; }
    SvgRadioButton *doublePageSwitch() const { return m_btnDoublePage; }
    QWidget *leftArea() const { return m_leftArea; }
    QWidget *centreArea() const { return m_centreArea; }

public slots:
    void updateStatusbarCurPageNum(int page);
    virtual void updateStatusbarMaxPageNum(int count);
    void updateStatusScaleRatio(const QString &text);
    void updateStatusbarSingleDoublePage(const int &mode);
    void updateStatusbarContinuous(bool on);
    void zoomFactorChanged(double factor);

    void onBtnZoomFactor();
    void setZoomFactor();
    void onPageNumberUpdated(int page);
    void onBtnActualSize();
    void onBtnFitWidth();
    void onBtnFitPage();
    void onBtnSinglePage();
    void onBtnDoublePage();
    void onBtnContinuous();
    void onBtnPrevPage();
    void onBtnNextPage();
    void onBtnFristPage();
    void onBtnLastPage();
    void onBtnZoomin();
    void onBtnZoomout();
    void onBtnFullscreen();

private:
    Canvas *canvas() const;
    ToolContainer *readingRow() const;
    SvgButton *makeButton(const SkinStates &skin, QSize size, const QString &tooltip);
    QLabel *makeSeparator();
    void fillLeftArea();
    void fillCentreArea();
    void fillRightArea();
    void connectControls();
    void stepZoom(bool in);
    // A fit mode on the canvas, its worked-out zoom shown in both zoom boxes.
    void fit(int zoomMode);

    bool m_full;
    QHBoxLayout *m_mainLayout = nullptr;
    QWidget *m_leftArea = nullptr;
    QWidget *m_centreArea = nullptr;
    QWidget *m_rightArea = nullptr;
    SvgButton *m_btnPrevView = nullptr;
    SvgButton *m_btnNextView = nullptr;
    QLabel *m_leftSeparator = nullptr;
    QLabel *m_leftLabel = nullptr;
    SvgButton *m_btnFirstPage = nullptr;
    SvgButton *m_btnPrevPage = nullptr;
    EditPageNumberInput *m_pageInput = nullptr;
    SvgButton *m_btnNextPage = nullptr;
    SvgButton *m_btnLastPage = nullptr;
    SvgButton *m_btnActualSize = nullptr;
    SvgButton *m_btnFitPage = nullptr;
    SvgButton *m_btnFitWidth = nullptr;
    QLabel *m_separator1 = nullptr;
    SvgRadioButton *m_btnContinuous = nullptr;
    SvgRadioButton *m_btnSinglePage = nullptr;
    SvgRadioButton *m_btnDoublePage = nullptr;
    QButtonGroup *m_pageLayoutGroup = nullptr;
    QLabel *m_separator2 = nullptr;
    SvgButton *m_btnZoomIn = nullptr;
    EventClickLabel *m_zoomLabel = nullptr;
    SvgButton *m_btnArrow = nullptr;
    SvgButton *m_btnZoomOut = nullptr;
    QLabel *m_separator3 = nullptr;
    SvgButton *m_btnFullscreen = nullptr;
    HolderWidget *m_holder = nullptr;
};
