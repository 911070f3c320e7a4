/*
 * Builds the reading row of a document tab's toolbar and turns clicks and typed values into calls
 * on the canvas, the toolbar or a launched tool. The constructor makes the buttons, lays out the
 * zoom and page groups, disables the document controls and connects the signals last. Handlers
 * look up the canvas and status bar through m_toolbar at the moment of use, and those that find no
 * canvas or toolbar do nothing. Changes to zoom, page layout and continuous reading are written to
 * the canvas first and then shown here and in the status bar. The updateToolbar... methods write
 * values handed in from outside into the controls.
 */
#include "ReadToolCont.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Canvas.h"
#include "ColorMenus.h"
#include "EditPageNumberInput.h"
#include "EditZoomSelector.h"
#include "Engineer.h"
#include "FunctionExecutor.h"
#include "PageNavigation.h"
#include "ScrollableToolBar.h"
#include "SkinStates.h"
#include "StatusBar.h"
#include "SvgButton.h"
#include "Toolbar.h"
#include "ZoomScaleInfo.h"

namespace {

// One line of a control group: margins 0, spacing 0.
QHBoxLayout *plainLine()
{
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    return line;
}

// Adds the controls to the line with the given spacing between each two.
void addSpaced(QHBoxLayout *line, std::initializer_list<QWidget *> controls, int spacing)
{
    // The gap goes before every control but the first, so n controls get n - 1 gaps and none
    // trails the last. Five controls with spacing 9 therefore take 4 * 9 = 36 pixels of gaps.
    bool first = true;
    for (QWidget *control : controls) {
        if (!first)
            line->addSpacing(spacing);
        first = false;
        line->addWidget(control);
    }
}

}  // namespace

// The order of the steps matters: m_btnRotate must exist before the zoom group takes it, and both
// groups must be built before updateUiStatus and connectUiCtrls, which use their controls without
// a null check.
ReadToolCont::ReadToolCont(QWidget *parent) : ToolContainer(parent)
{
    m_btnPrint = makeToolButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_print")), {45, 54},
                                QStringLiteral("打印"));
    m_btnPdf2Word = makeToolButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_pdf2word")),
                                   {76, 54}, QStringLiteral("PDF转Word"));
    m_btnPdf2Image = makeToolButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_pdf2image")),
                                    {70, 54}, QStringLiteral("PDF转图片"));
    // Made with the large buttons but not appended to the bar below: initPageDisplayView places it
    // at the right end of the zoom group.
    m_btnRotate = makeToolButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_rotate")), {60, 54},
                                 QStringLiteral("旋转文档"));
    m_btnScreenshot = makeToolButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_shotcut")),
                                     {45, 54}, QStringLiteral("截图"));
    m_btnBackground = makeToolButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_background")),
                                     {60, 54}, QStringLiteral("背景"));
    m_btnSlide = makeToolButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_slide")), {60, 54},
                                QStringLiteral("幻灯片"));

    appendToBar(m_btnPrint);
    appendToBar(m_btnPdf2Word);
    appendToBar(m_btnPdf2Image);
    addSplitLine();
    initPageDisplayView();
    addSplitLine();
    initPageSingleDoubleView();
    addSplitLine();
    appendToBar(m_btnScreenshot);
    appendToBar(m_btnBackground);
    appendToBar(m_btnSlide);
    packToTheLeft();

    // The row starts out disabled, as no document is known yet; updateToolbarButtonStatus(true)
    // switches it on.
    updateUiStatus(false);
    connectUiCtrls();
}

SvgButton *ReadToolCont::smallButton(const SkinStates &skin, const QString &tooltip)
{
    return makeSkinnedButton<SvgButton>(skin, {16, 16}, tooltip, this);
}

// Makes one captioned radio of the page group. It joins no button group here;
// initPageSingleDoubleView decides which radios exclude each other.
SvgRadioButton *ReadToolCont::pageModeRadio(const SkinStates &skin, const QString &text, const QString &tooltip)
{
    auto *radio = makeSkinnedButton<SvgRadioButton>(skin, {51, 20}, tooltip, this);
    radio->setText(text);
    radio->setTextOffset(20, 0);
    radio->setTextAlignment(Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignVCenter);
    radio->setStyleSheet(largeButtonStyle());
    return radio;
}

// Puts a fixed-width widget on the bar holding a horizontal layout: first the leading space, then
// the column for the two lines. The column is returned for the caller to fill, and outer is handed
// back so that more can be placed to the right of it, as the zoom group does with its rotate
// button.
QVBoxLayout *ReadToolCont::addTwoLineGroup(int width, const QString &style, int leading, QHBoxLayout *&outer)
{
    auto *group = new QWidget;
    group->setFixedWidth(width);
    // A style without a selector also reaches the child widgets, so "border: none" would strip the
    // entries too; that is why the zoom and page entries carry style sheets that set their own
    // border.
    group->setStyleSheet(style);
    appendToBar(group);
    outer = new QHBoxLayout(group);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addSpacing(leading);
    auto *lines = new QVBoxLayout;
    // The 9 pixels here separate the upper line from the lower one; the gaps within a line are set
    // by the callers.
    lines->setSpacing(9);
    outer->addLayout(lines);
    return lines;
}

// Builds the zoom group. Of its 219 pixels, 13 + 13 go to the spaces around the lines and 60 to
// the rotate button, which leaves 133 for the lines. The upper one needs 16 + 9 + 61 + 18 + 9 + 16
// = 129 and the lower one 5 * 16 + 4 * 9 = 116, so a wider control or a sixth button means a
// larger group width.
void ReadToolCont::initPageDisplayView()
{
    QHBoxLayout *outer = nullptr;
    QVBoxLayout *lines =
        addTwoLineGroup(219, QStringLiteral("border: none; background: #FFFFFF;"), 13, outer);
    // These two go into the outer layout after the column, so the rotate button stands beside both
    // lines instead of in one of them.
    outer->addSpacing(13);
    outer->addWidget(m_btnRotate);

    m_btnZoomIn = smallButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_zoomin")),
                              QStringLiteral("比例放大"));
    m_zoomEntry = new EditZoomSelector(this);
    m_zoomEntry->setFixedSize(61, 18);
    m_zoomEntry->setCursor(Qt::PointingHandCursor);
    // The zoom is text the user reads and edits: drawn in the status bar's dark grey, not in the grey that
    // reads as a disabled entry.
    m_zoomEntry->setStyleSheet(QStringLiteral(
        "QLineEdit {font-family: 'Microsoft YaHei'; font-size: 12px; color: #333333; background: #FFFFFF;"
        " border-radius: 0px; border: 1px solid #DDDDDD;}"
        "QLineEdit:disabled {color: #999999;}"
        "QMenu {background-color: white; color: black; border: 1px solid #ccc;}"
        "QMenu::item {padding: 5px 20px;} QMenu::item:selected {background-color: #e0e0e0;}"));
    m_btnScaleRatio = makeSkinnedButton<SvgButton>(
        skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_scaleratio")), {18, 18}, QString(), this);
    m_btnZoomOut = smallButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_zoomout")),
                               QStringLiteral("比例缩小"));
    m_btnActualSize = smallButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_actualsize")),
                                  QStringLiteral("实际大小"));
    m_btnFitWidth = smallButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_fitwidth")),
                                QStringLiteral("适合宽度"));
    m_btnFitPage = smallButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_fitheight")),
                               QStringLiteral("适合页面"));
    m_btnRotateLeft = smallButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_counterclockwise90")),
                                  QStringLiteral("逆时针旋转90度"));
    m_btnRotateRight = smallButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_clockwise90")),
                                   QStringLiteral("顺时针旋转90度"));

    QHBoxLayout *first = plainLine();
    first->addWidget(m_btnZoomIn);
    first->addSpacing(9);
    first->addWidget(m_zoomEntry);
    // No spacing before this button: it sits flush against the zoom entry, whose list it opens
    // through onBtrScaleRatio.
    first->addWidget(m_btnScaleRatio);
    first->addSpacing(9);
    first->addWidget(m_btnZoomOut);
    QHBoxLayout *second = plainLine();
    addSpaced(second, {m_btnActualSize, m_btnFitWidth, m_btnFitPage, m_btnRotateLeft, m_btnRotateRight}, 9);
    // Until now the line layouts had no parent. Adding them hands their ownership to the column
    // and moves their controls into the group widget, so those are no longer direct children of
    // this row.
    lines->addLayout(first);
    lines->addLayout(second);
}

// Builds the page group, 245 pixels wide with 3 of them leading. The upper line takes 16 + 9 + 108
// + 9 + 16 + 20 = 178 and the lower one 3 * 51 + 2 * 11 = 175, so both fit.
void ReadToolCont::initPageSingleDoubleView()
{
    QHBoxLayout *outer = nullptr;
    QVBoxLayout *lines = addTwoLineGroup(245, QStringLiteral("border: none"), 3, outer);

    m_btnPrevPage = smallButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_pageprev")),
                                QStringLiteral("上一页"));
    m_pageEntry = new EditPageNumberInput(this);
    m_pageEntry->setFixedSize(108, 18);
    m_pageEntry->setCursor(Qt::PointingHandCursor);
    m_pageEntry->setStyleSheet(QStringLiteral(
        "QLineEdit {background: #FFFFFF;border-radius: 0px 0px 0px 0px;border: 1px solid #DDDDDD;"
        "font-family:Microsoft YaHei;text-align: center;font-size: 12px;color: #999999;}"));
    m_btnNextPage = smallButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_pagenext")),
                                QStringLiteral("下一页"));
    m_btnSinglePage = pageModeRadio(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_singlepage")),
                                    QStringLiteral("单页"), QStringLiteral("单页阅读"));
    m_btnDoublePage = pageModeRadio(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_doublepage")),
                                    QStringLiteral("双页"), QStringLiteral("双页阅读"));
    m_btnContinuous = pageModeRadio(skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_contionu")),
                                    QStringLiteral("连续"), QStringLiteral("连续阅读"));

    QHBoxLayout *first = plainLine();
    addSpaced(first, {m_btnPrevPage, m_pageEntry, m_btnNextPage}, 9);
    first->addSpacing(20);
    QHBoxLayout *second = plainLine();
    addSpaced(second, {m_btnSinglePage, m_btnDoublePage, m_btnContinuous}, 11);
    lines->addLayout(first);
    lines->addLayout(second);

    // Only the single and double page radios exclude each other. Continuous reading is a separate
    // choice that combines with either, so its radio stays out of the group; adding it would clear
    // the page layout shown whenever it is checked.
    m_pageModeGroup = new QButtonGroup(this);
    m_pageModeGroup->setExclusive(true);
    m_pageModeGroup->addButton(m_btnSinglePage);
    m_pageModeGroup->addButton(m_btnDoublePage);
}

// Must run once only: a second call would connect every signal again, and a click on the
// continuous button, for example, would then toggle twice and end where it began.
void ReadToolCont::connectUiCtrls()
{
    connect(m_btnScaleRatio, &SvgButton::clicked, this, &ReadToolCont::onBtrScaleRatio);
    connect(m_zoomEntry, &EditZoomSelector::zoomModeChanged, this, [this](Canvas::ZoomMode mode) {
        if (Canvas *view = canvas())
            view->setZoomMode(mode);
    });
    // This signal has two receivers, run in the order they are connected: the canvas takes the new
    // factor first, then the status bar gets the same number. Each looks up its own target, so one
    // being absent does not hold back the other.
    connect(m_zoomEntry, &EditZoomSelector::zoomFactorChanged, this, [this](double factor) {
        if (Canvas *view = canvas())
            view->setZoomFactor(factor);
    });
    connect(m_zoomEntry, &EditZoomSelector::zoomFactorChanged, this, [this](double factor) {
        if (StatusBar *bar = statusBar())
            bar->zoomFactorChanged(factor);
    });
    connect(m_btnPrint, &SvgButton::clicked, this, &ReadToolCont::onBtnPrint);
    connect(m_btnPdf2Word, &SvgButton::clicked, this, &ReadToolCont::onBtnPdf2Word);
    connect(m_btnPdf2Image, &SvgButton::clicked, this, &ReadToolCont::onBtnPdf2Image);
    connect(m_btnZoomIn, &SvgButton::clicked, this, &ReadToolCont::onBtnZoomin);
    connect(m_btnZoomOut, &SvgButton::clicked, this, &ReadToolCont::onBtnZoomout);
    connect(m_btnActualSize, &SvgButton::clicked, this, &ReadToolCont::onBtnActualSize);
    connect(m_btnFitWidth, &SvgButton::clicked, this, &ReadToolCont::onBtnFitWidth);
    connect(m_btnFitPage, &SvgButton::clicked, this, &ReadToolCont::onBtnFitPage);
    connect(m_btnRotateLeft, &SvgButton::clicked, this, &ReadToolCont::onBtnCounterclockwise90);
    connect(m_btnRotateRight, &SvgButton::clicked, this, &ReadToolCont::onBtnClockwise90);
    connect(m_btnRotate, &SvgButton::clicked, this, &ReadToolCont::onBtnRotate);
    connect(m_btnPrevPage, &SvgButton::clicked, this, &ReadToolCont::onBtnPrevPage);
    connect(m_btnNextPage, &SvgButton::clicked, this, &ReadToolCont::onBtnNextPage);
    connect(m_btnSinglePage, &SvgButton::clicked, this, &ReadToolCont::onBtnSinglePage);
    connect(m_btnDoublePage, &SvgButton::clicked, this, &ReadToolCont::onBtnDoublePage);
    connect(m_btnContinuous, &SvgButton::clicked, this, &ReadToolCont::onBtnContinuous);
    connect(m_btnScreenshot, &SvgButton::clicked, this, &ReadToolCont::onBtnScreenshot);
    connect(m_btnBackground, &SvgButton::clicked, this, &ReadToolCont::onBtnBackground);
    connect(m_btnSlide, &SvgButton::clicked, this, &ReadToolCont::onBtnSlide);
    connect(m_pageEntry, &EditPageNumberInput::pageNumberUpdated, this, &ReadToolCont::onPageNumberUpdated);
}

// Searches all descendants, since most controls live inside the group widgets, and returns the
// first match or null. The tooltip texts thus serve as lookup keys: rewording one in the code
// above breaks callers that search for the old text.
QWidget *ReadToolCont::control(const QString &tooltip) const
{
    for (QWidget *w : findChildren<QWidget *>())
        if (w->toolTip() == tooltip)
            return w;
    return nullptr;
}

// May be null, so callers check the result before use. It is asked for afresh each time and not
// stored, so a handler works on the canvas the toolbar has at that moment.
Canvas *ReadToolCont::canvas() const
{
    return m_toolbar ? m_toolbar->getCanvas() : nullptr;
}

StatusBar *ReadToolCont::statusBar() const
{
    return m_toolbar ? m_toolbar->statusBar() : nullptr;
}

// Unlike updateUiStatus alone, this also passes the state on to updateArrowStatus, which covers
// more than the controls of this row.
void ReadToolCont::updateToolbarButtonStatus(bool enabled)
{
    updateArrowStatus(enabled);
    updateUiStatus(enabled);
}

void ReadToolCont::updateToolbarCurPageNum(int page)
{
    m_pageEntry->setCurrentPage(page);
}

void ReadToolCont::updateToolbarMaxPageNum(int count)
{
    m_pageEntry->setMaxPage(count);
}

void ReadToolCont::updateToolbarScaleRatio(const QString &text)
{
    m_zoomEntry->setText(text);
}

// Checking one radio clears the other through the exclusive group. A mode that is neither of the
// two leaves both as they are. setChecked does not emit clicked, so this cannot set off
// onBtnSinglePage or onBtnDoublePage again.
void ReadToolCont::updateToolbarSingleDoublePage(const int &mode)
{
    if (mode == Canvas::OneColumn)
        m_btnSinglePage->setChecked(true);
    else if (mode == Canvas::TwoColumns)
        m_btnDoublePage->setChecked(true);
}

void ReadToolCont::updateToolbarContinuous(bool continuous)
{
    m_btnContinuous->setChecked(continuous);
}

void ReadToolCont::updateUiStatus(bool enabled)
{
    // The element type is spelled out because the list mixes several widget classes, from which no
    // common type could be deduced. A new control that needs a document has to be added here, or
    // it stays enabled without one.
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_btnPrint, m_btnZoomIn, m_zoomEntry, m_btnScaleRatio, m_btnZoomOut, m_btnActualSize, m_btnFitWidth,
             m_btnFitPage, m_btnRotateLeft, m_btnRotateRight, m_btnRotate, m_btnPrevPage, m_pageEntry,
             m_btnNextPage, m_btnSinglePage, m_btnDoublePage, m_btnContinuous, m_btnBackground, m_btnSlide})
        w->setEnabled(enabled);
}

// Common last step of the zoom buttons: writes one text to the zoom entry and, where there is one,
// the status bar, so the two boxes agree.
void ReadToolCont::showZoom(const QString &text)
{
    updateToolbarScaleRatio(text);
    if (StatusBar *bar = statusBar())
        bar->updateStatusScaleRatio(text);
}

void ReadToolCont::onBtnPrint()
{
    if (m_toolbar)
        m_toolbar->printDocument(this);
}

void ReadToolCont::onBtnEditer()
{
}

void ReadToolCont::onBtnInsert()
{
}

void ReadToolCont::onBtnPdf2Word()
{
    launchTool(ConversionFunction::PdfToWord);
}

void ReadToolCont::onBtnPdf2Image()
{
    launchTool(ConversionFunction::PdfToImage);
}

void ReadToolCont::onBtnPageEditer()
{
    if (m_toolbar)
        m_toolbar->switchToPage();
}

void ReadToolCont::onBtnActualSize()
{
    Canvas *view = canvas();
    if (!view)
        return;
    // Any fit mode is left before the factor is set, so that 1.0 is applied as a free zoom. The
    // text can be fixed, as the factor is always the same.
    view->setZoomMode(Canvas::FreeZoom);
    view->setZoomFactor(1.0);
    showZoom(QStringLiteral("100%"));
}

void ReadToolCont::onBtnFitWidth()
{
    fit(Canvas::FitToWidth);
}

void ReadToolCont::onBtnFitPage()
{
    fit(Canvas::FitToPage);
}

// Takes an int because the header only forward-declares Canvas and so cannot name its nested
// ZoomMode; the cast below restores the type. Callers must pass a Canvas::ZoomMode value.
void ReadToolCont::fit(int zoomMode)
{
    Canvas *view = canvas();
    if (!view)
        return;
    view->setZoomMode(Canvas::ZoomMode(zoomMode));
    // Both zoom boxes show the zoom the fit worked out, not the one before it.
    showZoom(ZoomScaleInfo::zoomText(view->zoomFactor()));
}

void ReadToolCont::onBtnRotate()
{
    if (Canvas *view = canvas())
        view->autoRotate();
}

void ReadToolCont::onBtnZoomin()
{
    Canvas *view = canvas();
    if (!view)
        return;
    // The next step is worked out from the canvas's present factor, not from the text in the
    // entry. The factor is then read back for display, so the boxes show what the canvas holds,
    // even if that differs from the step asked for.
    view->setZoomFactor(ZoomScaleInfo::getInstance()->zoominScale(view->zoomFactor()));
    showZoom(ZoomScaleInfo::zoomText(view->zoomFactor()));
}

void ReadToolCont::onBtnZoomout()
{
    Canvas *view = canvas();
    if (!view)
        return;
    // Mirrors onBtnZoomin with the step downwards, again reading the factor back from the canvas
    // before showing it.
    view->setZoomFactor(ZoomScaleInfo::getInstance()->zoomoutScale(view->zoomFactor()));
    showZoom(ZoomScaleInfo::zoomText(view->zoomFactor()));
}

void ReadToolCont::onBtnPrevPage()
{
    // Writes neither the page entry nor the status bar; the entry takes its page number through
    // updateToolbarCurPageNum.
    if (Canvas *view = canvas())
        view->pageNavigation()->goToPreviousPage();
}

void ReadToolCont::onBtnNextPage()
{
    if (Canvas *view = canvas())
        view->pageNavigation()->goToNextPage();
}

void ReadToolCont::onBtnHighlight()
{
    HighlightColorMenuBar menu;
    auto *from = qobject_cast<QWidget *>(sender());
    menu.exec(from ? from->mapToGlobal(QPoint(0, from->height())) : QCursor::pos());
}

void ReadToolCont::onBtnDrawLine()
{
}

void ReadToolCont::onBtnTrans()
{
}

void ReadToolCont::onBtnSlide()
{
    if (m_toolbar)
        m_toolbar->startSlide();
}

void ReadToolCont::onBtnImage2Text()
{
}

void ReadToolCont::onBtnSplitMerger()
{
}

void ReadToolCont::onBtnWatermark()
{
}

void ReadToolCont::onBtnCompressed()
{
}

void ReadToolCont::onBtnComparison()
{
}

void ReadToolCont::onBtnSearhText()
{
}

void ReadToolCont::onBtnContinuous()
{
    Canvas *view = canvas();
    if (!view)
        return;
    // The toggle goes by the canvas's read mode, not by the radio's check mark, which the click
    // may already have changed. Any mode other than Continuous becomes Continuous, and Continuous
    // becomes OnePage, so an earlier third mode is not brought back.
    const Canvas::ReadMode mode = view->readMode() != Canvas::Continuous ? Canvas::Continuous : Canvas::OnePage;
    view->setReadMode(mode);
    updateToolbarContinuous(mode == Canvas::Continuous);
    if (StatusBar *bar = statusBar())
        bar->updateStatusbarContinuous(mode == Canvas::Continuous);
}

void ReadToolCont::onBtnCounterclockwise90()
{
    if (Canvas *view = canvas())
        view->setOrientation(3);
}

void ReadToolCont::onBtnClockwise90()
{
    if (Canvas *view = canvas())
        view->setOrientation(1);
}

void ReadToolCont::onBtnSinglePage()
{
    Canvas *view = canvas();
    if (!view)
        return;
    // The canvas changes first, then the radio and the status bar follow. The read mode is left
    // alone, so continuous reading stays as it was.
    view->setPageDisplayMode(Canvas::OneColumn);
    updateToolbarSingleDoublePage(Canvas::OneColumn);
    if (StatusBar *bar = statusBar())
        bar->updateStatusbarSingleDoublePage(Canvas::OneColumn);
}

void ReadToolCont::onBtnDoublePage()
{
    Canvas *view = canvas();
    if (!view)
        return;
    view->setPageDisplayMode(Canvas::TwoColumns);
    updateToolbarSingleDoublePage(Canvas::TwoColumns);
    if (StatusBar *bar = statusBar())
        bar->updateStatusbarSingleDoublePage(Canvas::TwoColumns);
}

void ReadToolCont::onBtnBackground()
{
    BackgroundColorMenuBar menu;
    // Connected before exec, because the choice arrives while the menu is open. The menu is a
    // local, so the connection ends with it and repeated clicks do not pile up receivers. The
    // canvas is looked up when a colour is chosen, not when the menu opens.
    connect(&menu, &BackgroundColorMenuBar::backgroundColorSelected, this,
            [this](const QString &, const QColor &colour, int mode) {
                Canvas *view = canvas();
                if (!view)
                    return;
                view->setBackgroundMode(mode);
                // The menu's colours are the paper's; its first entry goes back to the plain white page.
                view->setPageColor(mode == 0 ? QColor(Qt::white) : colour);
            });
    // sender() is the clicked button when a signal led here, and the menu opens at its lower left
    // corner. On a direct call it is null, and the menu opens at the mouse pointer.
    auto *from = qobject_cast<QWidget *>(sender());
    menu.exec(from ? from->mapToGlobal(QPoint(0, from->height())) : QCursor::pos());
}

void ReadToolCont::onBtnScreenshot()
{
    launchTool(ConversionFunction::CaptureScreen);
}

void ReadToolCont::onBtrScaleRatio()
{
    m_zoomEntry->showDrop();
}

// Runs when the page entry reports a number: the canvas goes there and the status bar is told the
// same number. The entry itself is not written back, as the value came from it.
void ReadToolCont::onPageNumberUpdated(int currentPage)
{
    Canvas *view = canvas();
    if (!view)
        return;
    view->gotoPage(currentPage);
    if (StatusBar *bar = statusBar())
        bar->updateStatusbarCurPageNum(currentPage);
}
