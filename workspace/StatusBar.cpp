/*
 * Builds the bar below the pages and links its controls to the holder's canvas. A click handler
 * looks up the canvas, changes it, then sets this bar's own control and, for zoom, page number and
 * layout, the same control in the toolbar's reading row. The update methods go the other way: they
 * change just what the bar displays and call neither the canvas nor the row. A bar that is not
 * full creates the zoom controls alone, so the pointers to the other controls need a check before
 * use.
 */
#include "StatusBar.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>

#include "Canvas.h"
#include "EditPageNumberInput.h"
#include "Engineer.h"
#include "EventClickLabel.h"
#include "PageNavigation.h"
#include "ShadowMenu.h"
#include "SkinStates.h"
#include "SvgButton.h"
#include "ToolContainer.h"
#include "Toolbar.h"
#include "Workbench.h"
#include "WorkbenchHost.h"
#include "ZoomScaleInfo.h"

namespace {

// The layout belongs to the area it is installed on. The fill methods fetch it back with layout()
// and a static_cast, so it has to stay a QHBoxLayout.
QHBoxLayout *areaLayout(QWidget *area)
{
    auto *layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

// A parent that is not a HolderWidget makes the cast give null; canvas() and readingRow() then
// return null and the click handlers change no document. The order of the body matters: areas get
// their layouts first, the fill methods put controls into them, and connectControls comes last
// because it needs the controls to exist.
StatusBar::StatusBar(QWidget *parent, bool full)
    : QFrame(parent), m_full(full), m_holder(qobject_cast<HolderWidget *>(parent))
{
    setFixedHeight(36);
    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    // The QWidget selector also matches every descendant, so without the areas' own "border: none"
    // each child would draw the bar's top line too.
    setStyleSheet(QStringLiteral("QWidget {background-color: #FFFFFF;border-top: 1px solid #DDDDDD;"
                                 "border-bottom: 0px;border-left: 0px;border-right: 0px;}"));

    m_leftArea = new QWidget(this);
    m_centreArea = new QWidget(this);
    m_rightArea = new QWidget(this);
    // Widths of the left, centre and right area, 800 px together. The two stretches share what is
    // left: in a bar of 1200 px each takes 200, so the centre area's middle lies at 220 + 200 +
    // 130 = 550, 50 px left of the bar's middle.
    const int widths[] = {220, 260, 320};
    int i = 0;
    for (QWidget *area : {m_leftArea, m_centreArea, m_rightArea}) {
        area->setFixedWidth(widths[i++]);
        area->setStyleSheet(QStringLiteral("border: none;"));
        areaLayout(area);
    }
    fillLeftArea();
    fillCentreArea();
    fillRightArea();
    m_mainLayout->addWidget(m_leftArea);
    m_mainLayout->addStretch();
    m_mainLayout->addWidget(m_centreArea);
    m_mainLayout->addStretch();
    m_mainLayout->addWidget(m_rightArea);
    connectControls();
}

// The bar is only the first parent: adding the button to an area's layout makes it a child of that
// area. Its own style sheet removes the border that the bar's QWidget rule would give it.
SvgButton *StatusBar::makeButton(const SkinStates &skin, QSize size, const QString &tooltip)
{
    auto *button = ToolContainer::makeSkinnedButton<SvgButton>(skin, size, tooltip, this);
    button->setStyleSheet(QStringLiteral("QPushButton {    border: none;}"));
    return button;
}

// The size, 1 by 17 px, comes from the style sheet's minimum and maximum alone, so a new style
// sheet on the line must repeat it.
QLabel *StatusBar::makeSeparator()
{
    auto *line = new QLabel(this);
    line->setStyleSheet(QStringLiteral("QLabel {    min-width: 1px;    max-width: 1px;    min-height: 17px;    "
                                       "max-height: 17px;    background-color: #D8D8D8;    border-radius: 0px;}"));
    return line;
}

// The search covers all descendants, which it must, since the buttons are children of the areas
// and not of the bar. The tooltip is the key, so rewording one also changes what callers have to
// ask for. The result is null when no button carries the text.
SvgButton *StatusBar::button(const QString &tooltip) const
{
    for (SvgButton *button : findChildren<SvgButton *>())
        if (button->toolTip() == tooltip)
            return button;
    return nullptr;
}

void StatusBar::fillLeftArea()
{
    // In a bar that is not full the area stays empty but keeps its fixed width, so the right area
    // does not move.
    if (!m_full)
        return;
    // Views back and forth are not kept yet: the area holds its controls hidden and stays empty.
    m_btnPrevView = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_prev_view")), {16, 16},
                               QStringLiteral("返回到上一视图"));
    m_btnNextView = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_next_view")), {16, 16},
                               QStringLiteral("翻到下一视图"));
    m_leftSeparator = makeSeparator();
    m_leftLabel = new QLabel(this);
    m_leftLabel->setFixedSize(139, 16);
    auto *layout = static_cast<QHBoxLayout *>(m_leftArea->layout());
    layout->addSpacing(18);
    for (QWidget *w : std::initializer_list<QWidget *>{m_btnPrevView, m_btnNextView, m_leftSeparator, m_leftLabel}) {
        layout->addWidget(w);
        layout->addSpacing(10);
        // An explicit hide holds when the bar itself is shown later; a child that was merely not
        // shown yet would appear with it.
        w->hide();
    }
}

void StatusBar::fillCentreArea()
{
    // Without this part m_pageInput is never created, which is why the page number updates test it
    // first.
    if (!m_full)
        return;
    m_btnFirstPage = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_statusbar_home")), {24, 24},
                                QStringLiteral("显示首页"));
    m_btnPrevPage = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_statusbar_prev")), {24, 24},
                               QStringLiteral("上一页"));
    m_pageInput = new EditPageNumberInput(this);
    m_pageInput->setFixedSize(120, 24);
    m_pageInput->setStyleSheet(QStringLiteral(
        "QLineEdit {background: #FFFFFF;border-radius: 0px 0px 0px 0px;border: 1px solid #DDDDDD;"
        "font-family:Microsoft YaHei;font-size: 12px;color: #999999;text-align: center;}"));
    m_btnNextPage = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_statusbar_next")), {24, 24},
                               QStringLiteral("下一页"));
    m_btnLastPage = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_statusbar_end")), {24, 24},
                               QStringLiteral("显示尾页"));
    auto *layout = static_cast<QHBoxLayout *>(m_centreArea->layout());
    for (QWidget *w : std::initializer_list<QWidget *>{m_btnFirstPage, m_btnPrevPage, m_pageInput, m_btnNextPage,
                                                       m_btnLastPage}) {
        layout->addWidget(w);
        layout->addSpacing(10);
    }
}

void StatusBar::fillRightArea()
{
    auto *layout = static_cast<QHBoxLayout *>(m_rightArea->layout());
    m_btnZoomIn = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_statusbar_zoomin")), {16, 16},
                             QStringLiteral("放大"));
    m_zoomLabel = new EventClickLabel(this);
    m_zoomLabel->setFixedSize(32, 16);
    m_zoomLabel->setStyleSheet(QStringLiteral(
        "QLabel {    background-color: #FFFFFF;    font-family: 'Microsoft YaHei';    font-size: 12px;    "
        "color: #333333;    text-align: left;    font-style: normal;    text-transform: none;}"));
    // A starting text only; it stands until the first zoom update or zoom action replaces it.
    m_zoomLabel->setText(QStringLiteral("100%"));
    m_btnArrow = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_arrow")), {8, 8}, QString());
    m_btnZoomOut = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_statusbar_zoomout")), {16, 16},
                              QStringLiteral("缩小"));
    // The short form: the stretch pushes the zoom controls to the right end, and the return leaves
    // the fit, layout and fullscreen buttons, the page layout group and the separators uncreated.
    // Code that uses any of those must check m_full or the pointer.
    if (!m_full) {
        layout->addStretch();
        layout->addWidget(m_btnZoomIn);
        layout->addSpacing(5);
        layout->addWidget(m_zoomLabel);
        layout->addSpacing(13);
        layout->addWidget(m_btnArrow);
        layout->addSpacing(10);
        layout->addWidget(m_btnZoomOut);
        layout->addSpacing(10);
        return;
    }

    m_btnActualSize = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_statusbar_actualsize")),
                                 {24, 24}, QStringLiteral("原始大小"));
    m_btnFitPage = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_statusbar_fitpageheight")),
                              {24, 24}, QStringLiteral("适合页面"));
    m_btnFitWidth = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_statusbar_fitwidth")), {24, 24},
                               QStringLiteral("适合宽度"));
    m_separator1 = makeSeparator();
    // Makes the buttons that display a state, in contrast to makeButton's plain ones; both clear
    // the border in the same way.
    auto makeSwitch = [this](const SkinStates &skin, const QString &tip) {
        auto *sw = ToolContainer::makeSkinnedButton<SvgRadioButton>(skin, {16, 16}, tip, this);
        sw->setStyleSheet(QStringLiteral("QPushButton {    border: none;}"));
        return sw;
    };
    m_btnContinuous = makeSwitch(skinStates(QStringLiteral(":/Skin/themes/reader/btn_statusbar_contin")),
                                 QStringLiteral("连续阅读"));
    m_btnSinglePage = makeSwitch(skinStates(QStringLiteral(":/Skin/themes/reader/btn_statusbar_singlepage")),
                                 QStringLiteral("单页显示"));
    m_btnDoublePage = makeSwitch(skinStates(QStringLiteral(":/Skin/themes/reader/btn_statusbar_doublepage")),
                                 QStringLiteral("双页显示"));
    m_separator2 = makeSeparator();
    m_separator3 = makeSeparator();
    m_btnFullscreen = makeButton(skinStates(QStringLiteral(":/Skin/themes/reader/btn_statusbar_fullscreen")),
                                 {16, 16}, QStringLiteral("全屏显示"));

    for (QWidget *w : std::initializer_list<QWidget *>{m_btnActualSize, m_btnFitPage, m_btnFitWidth, m_separator1,
                                                       m_btnContinuous, m_btnSinglePage, m_btnDoublePage,
                                                       m_separator2}) {
        layout->addWidget(w);
        layout->addSpacing(10);
    }
    layout->addWidget(m_btnZoomIn);
    layout->addSpacing(5);
    layout->addWidget(m_zoomLabel);
    layout->addSpacing(13);
    for (QWidget *w : std::initializer_list<QWidget *>{m_btnArrow, m_btnZoomOut, m_separator3, m_btnFullscreen}) {
        layout->addWidget(w);
        layout->addSpacing(10);
    }
    // Only the single and double page buttons exclude each other. The continuous button stays out
    // of the group because the read mode is a separate canvas setting that combines with either
    // column count.
    m_pageLayoutGroup = new QButtonGroup(this);
    m_pageLayoutGroup->setExclusive(true);
    m_pageLayoutGroup->addButton(m_btnSinglePage);
    m_pageLayoutGroup->addButton(m_btnDoublePage);
}

// Handlers hang on clicked, which setChecked does not emit. The update methods can therefore set a
// button's state without starting a handler and changing the canvas again.
void StatusBar::connectControls()
{
    connect(m_btnZoomIn, &SvgButton::clicked, this, [this] { onBtnZoomin(); });
    connect(m_btnZoomOut, &SvgButton::clicked, this, [this] { onBtnZoomout(); });
    // Some controls connected below are null in a bar that is not full, so the two zoom buttons,
    // which both forms have, are connected before this return.
    if (!m_full)
        return;
    connect(m_btnArrow, &SvgButton::clicked, this, &StatusBar::onBtnZoomFactor);
    connect(m_zoomLabel, &EventClickLabel::clicked, this, &StatusBar::onBtnZoomFactor);
    connect(m_pageInput, &EditPageNumberInput::pageNumberUpdated, this, &StatusBar::onPageNumberUpdated);
    connect(m_btnActualSize, &SvgButton::clicked, this, [this] { onBtnActualSize(); });
    connect(m_btnFitWidth, &SvgButton::clicked, this, [this] { onBtnFitWidth(); });
    connect(m_btnFitPage, &SvgButton::clicked, this, [this] { onBtnFitPage(); });
    connect(m_btnSinglePage, &SvgButton::clicked, this, [this] { onBtnSinglePage(); });
    connect(m_btnDoublePage, &SvgButton::clicked, this, [this] { onBtnDoublePage(); });
    connect(m_btnContinuous, &SvgButton::clicked, this, [this] { onBtnContinuous(); });
    connect(m_btnPrevPage, &SvgButton::clicked, this, [this] { onBtnPrevPage(); });
    connect(m_btnNextPage, &SvgButton::clicked, this, [this] { onBtnNextPage(); });
    connect(m_btnFirstPage, &SvgButton::clicked, this, [this] { onBtnFristPage(); });
    connect(m_btnLastPage, &SvgButton::clicked, this, [this] { onBtnLastPage(); });
    connect(m_btnFullscreen, &SvgButton::clicked, this, [this] { onBtnFullscreen(); });
}

// Asked of the holder at each call and not stored, so a handler works on the canvas the holder has
// at that moment. Callers must expect null.
Canvas *StatusBar::canvas() const
{
    return m_holder ? m_holder->canvas() : nullptr;
}

// The holder, its workbench and the toolbar may each be missing; the first gap ends the chain with
// null, and the handlers then update this bar alone.
ToolContainer *StatusBar::readingRow() const
{
    Workbench *workbench = m_holder ? m_holder->getWorkbench() : nullptr;
    Toolbar *toolbar = workbench ? workbench->toolbar() : nullptr;
    return toolbar ? toolbar->getToolContainer(Toolbar::Reading) : nullptr;
}

void StatusBar::updateStatusbarCurPageNum(int page)
{
    if (m_pageInput)
        m_pageInput->setCurrentPage(page);
}

void StatusBar::updateStatusbarMaxPageNum(int count)
{
    if (m_pageInput)
        m_pageInput->setMaxPage(count);
}

void StatusBar::updateStatusScaleRatio(const QString &text)
{
    // An empty text keeps the last zoom on display instead of blanking the label.
    if (!text.isEmpty())
        m_zoomLabel->setText(text);
}

// A mode other than the two column modes leaves the buttons as they are. Checking one unchecks the
// other through the exclusive group.
void StatusBar::updateStatusbarSingleDoublePage(const int &mode)
{
    if (!m_full)
        return;
    if (mode == Canvas::OneColumn)
        m_btnSinglePage->setChecked(true);
    else if (mode == Canvas::TwoColumns)
        m_btnDoublePage->setChecked(true);
}

void StatusBar::updateStatusbarContinuous(bool on)
{
    if (m_btnContinuous)
        m_btnContinuous->setChecked(on);
}

void StatusBar::zoomFactorChanged(double factor)
{
    m_zoomLabel->setText(ZoomScaleInfo::zoomText(factor));
}

// Serves both the arrow and the zoom label: sender() tells which was clicked, and the menu is
// placed at that control. Called directly, without a signal, it has no sender and falls back to
// the arrow.
void StatusBar::onBtnZoomFactor()
{
    auto *control = qobject_cast<QWidget *>(sender());
    if (!control)
        control = m_btnArrow;
    // The menu lives on the stack, which works because exec blocks until it closes: setZoomFactor
    // runs, and reads its action, before the menu and its actions are destroyed.
    ShadowMenu menu(this, true);
    for (const ZoomScaleItem &step : ZoomScaleInfo::getInstance()->getZoomScales()) {
        QAction *action = menu.addAction(QIcon(), step.label);
        // The action carries the whole step, so setZoomFactor gets the scale and mode from it and
        // need not parse the label.
        action->setData(QVariant::fromValue(step));
        connect(action, &QAction::triggered, this, &StatusBar::setZoomFactor);
    }
    // Opens above the control, left-aligned with it: the bar sits at the bottom of the window.
    const QPoint at = control->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu.sizeHint().height());
    // The height comes from sizeHint because the menu has not been shown and has no final size
    // yet. With the control's top at y = 1000 and a hint of 200, the menu starts at 800 and ends
    // where the control begins.
    menu.exec(at);
}

// Works only as a slot of a menu action: without a sending action, or with one that carries no
// ZoomScaleItem, it changes nothing.
void StatusBar::setZoomFactor()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action || !action->data().canConvert<ZoomScaleItem>())
        return;
    const ZoomScaleItem step = action->data().value<ZoomScaleItem>();
    m_zoomLabel->setText(step.label);
    if (step.zoomMode != Canvas::FreeZoom)
        return;
    Canvas *view = canvas();
    if (!view)
        return;
    // The mode goes first, so that the canvas has left any fit mode when the chosen scale arrives.
    view->setZoomMode(Canvas::FreeZoom);
    view->setZoomFactor(step.scale);
    const QString text = ZoomScaleInfo::zoomText(step.scale);
    m_zoomLabel->setText(text);
    if (ToolContainer *row = readingRow())
        row->updateToolbarScaleRatio(text);
}

// The number goes unchanged to the canvas and to the reading row, so the input field, gotoPage and
// the row must all count pages from the same base.
void StatusBar::onPageNumberUpdated(int page)
{
    Canvas *view = canvas();
    if (!view)
        return;
    view->gotoPage(page);
    if (ToolContainer *row = readingRow())
        row->updateToolbarCurPageNum(page);
}

void StatusBar::onBtnActualSize()
{
    Canvas *view = canvas();
    if (!view)
        return;
    view->setZoomMode(Canvas::FreeZoom);
    view->setZoomFactor(1.0);
    m_zoomLabel->setText(QStringLiteral("100%"));
    if (ToolContainer *row = readingRow())
        row->updateToolbarScaleRatio(QStringLiteral("100%"));
}

void StatusBar::onBtnFitWidth()
{
    fit(Canvas::FitToWidth);
}

void StatusBar::onBtnFitPage()
{
    fit(Canvas::FitToPage);
}

// The number is cast to Canvas::ZoomMode unchecked, so callers must pass a value of that enum. The
// zoom can be read back only after setZoomMode, since the fit is what determines it.
void StatusBar::fit(int zoomMode)
{
    Canvas *view = canvas();
    if (!view)
        return;
    view->setZoomMode(Canvas::ZoomMode(zoomMode));
    // Both zoom boxes show the zoom the fit worked out, not the one before it.
    const QString text = ZoomScaleInfo::zoomText(view->zoomFactor());
    m_zoomLabel->setText(text);
    if (ToolContainer *row = readingRow())
        row->updateToolbarScaleRatio(text);
}

void StatusBar::onBtnSinglePage()
{
    Canvas *view = canvas();
    if (!view)
        return;
    view->setPageDisplayMode(Canvas::OneColumn);
    // Set here as well as by a click, so that the button is also right when the method is called
    // directly; the group unchecks the double page button.
    m_btnSinglePage->setChecked(true);
    if (ToolContainer *row = readingRow())
        row->updateToolbarSingleDoublePage(Canvas::OneColumn);
}

void StatusBar::onBtnDoublePage()
{
    Canvas *view = canvas();
    if (!view)
        return;
    view->setPageDisplayMode(Canvas::TwoColumns);
    m_btnDoublePage->setChecked(true);
    if (ToolContainer *row = readingRow())
        row->updateToolbarSingleDoublePage(Canvas::TwoColumns);
}

void StatusBar::onBtnContinuous()
{
    Canvas *view = canvas();
    if (!view)
        return;
    // Continuous turns into OnePage, and any other read mode turns into Continuous. The decision
    // rests on the canvas's mode and not on the button, whose state is then set from the result.
    const Canvas::ReadMode mode = view->readMode() == Canvas::Continuous ? Canvas::OnePage : Canvas::Continuous;
    view->setReadMode(mode);
    m_btnContinuous->setChecked(mode == Canvas::Continuous);
    if (ToolContainer *row = readingRow())
        row->updateToolbarContinuous(mode == Canvas::Continuous);
}

// The four page buttons only move the canvas, through its navigation object, which has to exist
// whenever the canvas does. They do not write the page number field; the new number gets there
// through updateStatusbarCurPageNum.
void StatusBar::onBtnPrevPage()
{
    if (Canvas *view = canvas())
        view->pageNavigation()->goToPreviousPage();
}

void StatusBar::onBtnNextPage()
{
    if (Canvas *view = canvas())
        view->pageNavigation()->goToNextPage();
}

void StatusBar::onBtnFristPage()
{
    if (Canvas *view = canvas())
        view->pageNavigation()->goToFristPage();
}

void StatusBar::onBtnLastPage()
{
    if (Canvas *view = canvas())
        view->pageNavigation()->goToLastPage();
}

// Steps from the canvas's present zoom and not from the label, so it also works from an in-between
// value that a fit has left.
void StatusBar::stepZoom(bool in)
{
    Canvas *view = canvas();
    if (!view)
        return;
    const ZoomScaleInfo *steps = ZoomScaleInfo::getInstance();
    const double factor = in ? steps->zoominScale(view->zoomFactor()) : steps->zoomoutScale(view->zoomFactor());
    view->setZoomFactor(factor);
    // Read back from the canvas instead of using factor, so both zoom displays show the zoom the
    // canvas really has, even if it did not take the requested one.
    const QString text = ZoomScaleInfo::zoomText(view->zoomFactor());
    m_zoomLabel->setText(text);
    if (ToolContainer *row = readingRow())
        row->updateToolbarScaleRatio(text);
}

void StatusBar::onBtnZoomin()
{
    stepZoom(true);
}

void StatusBar::onBtnZoomout()
{
    stepZoom(false);
}

// The request goes to the window host, not to the canvas; without a holder or a host the click
// does nothing.
void StatusBar::onBtnFullscreen()
{
    if (WorkbenchHost *host = m_holder ? m_holder->mWnd() : nullptr)
        host->toggleFullScreen();
}
