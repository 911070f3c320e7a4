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

ReadToolCont::ReadToolCont(QWidget *parent) : ToolContainer(parent)
{
    const SkinStates print = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_print"));
    const SkinStates word = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_pdf2word"));
    const SkinStates image = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_pdf2image"));
    const SkinStates rotate = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_rotate"));
    const SkinStates shot = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_shotcut"));
    const SkinStates background = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_background"));
    const SkinStates slide = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_slide"));
    m_btnPrint = largeButton(print.normal, print.hover, print.pressed, print.disabled, {45, 54},
                             QStringLiteral("打印"));
    m_btnPdf2Word = largeButton(word.normal, word.hover, word.pressed, word.disabled, {76, 54},
                                QStringLiteral("PDF转Word"));
    m_btnPdf2Image = largeButton(image.normal, image.hover, image.pressed, image.disabled, {70, 54},
                                 QStringLiteral("PDF转图片"));
    m_btnRotate = largeButton(rotate.normal, rotate.hover, rotate.pressed, rotate.disabled, {60, 54},
                              QStringLiteral("旋转文档"));
    m_btnScreenshot = largeButton(shot.normal, shot.hover, shot.pressed, shot.disabled, {45, 54},
                                  QStringLiteral("截图"));
    m_btnBackground = largeButton(background.normal, background.hover, background.pressed, background.disabled,
                                  {60, 54}, QStringLiteral("背景"));
    m_btnSlide = largeButton(slide.normal, slide.hover, slide.pressed, slide.disabled, {60, 54},
                             QStringLiteral("幻灯片"));

    m_toolBar->addWidget(m_btnPrint);
    m_toolBar->addWidget(m_btnPdf2Word);
    m_toolBar->addWidget(m_btnPdf2Image);
    addSplitLine();
    initPageDisplayView();
    addSplitLine();
    initPageSingleDoubleView();
    addSplitLine();
    m_toolBar->addWidget(m_btnScreenshot);
    m_toolBar->addWidget(m_btnBackground);
    m_toolBar->addWidget(m_btnSlide);
    m_toolBar->scrollableLayout()->addStretch();

    updateUiStatus(false);
    connectUiCtrls();
}

SvgButton *ReadToolCont::largeButton(const QString &normal, const QString &hover, const QString &pressed,
                                     const QString &disabled, QSize size, const QString &text)
{
    auto *button = new SvgButton(normal, hover, pressed, disabled, this);
    button->setFixedSize(size);
    button->setText(text);
    button->setToolTip(text);
    button->setTextOffset(0, 32);
    button->setTextAlignment(Qt::AlignHCenter);
    button->setStyleSheet(largeButtonStyle());
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

SvgButton *ReadToolCont::smallButton(const QString &normal, const QString &hover, const QString &pressed,
                                     const QString &disabled, const QString &tooltip)
{
    auto *button = new SvgButton(normal, hover, pressed, disabled, this);
    button->setFixedSize(16, 16);
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

SvgRadioButton *ReadToolCont::pageModeRadio(const QString &normal, const QString &hover, const QString &pressed,
                                            const QString &disabled, const QString &text, const QString &tooltip)
{
    auto *radio = new SvgRadioButton(normal, hover, pressed, disabled, this);
    radio->setCheckable(true);
    radio->setFixedSize(51, 20);
    radio->setText(text);
    radio->setToolTip(tooltip);
    radio->setTextOffset(20, 0);
    radio->setTextAlignment(Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignVCenter);
    radio->setStyleSheet(largeButtonStyle());
    radio->setCursor(Qt::PointingHandCursor);
    return radio;
}

void ReadToolCont::initPageDisplayView()
{
    auto *group = new QWidget;
    group->setFixedWidth(219);
    group->setStyleSheet(QStringLiteral("border: none; background: #FFFFFF;"));
    m_toolBar->addWidget(group);
    auto *outer = new QHBoxLayout(group);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addSpacing(13);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(9);
    outer->addLayout(rows);
    outer->addSpacing(13);
    outer->addWidget(m_btnRotate);

    const SkinStates in = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_zoomin"));
    const SkinStates out = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_zoomout"));
    const SkinStates ratio = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_scaleratio"));
    const SkinStates actual = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_actualsize"));
    const SkinStates width = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_fitwidth"));
    const SkinStates height = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_fitheight"));
    const SkinStates left = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_counterclockwise90"));
    const SkinStates right = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_clockwise90"));
    m_btnZoomIn = smallButton(in.normal, in.hover, in.pressed, in.disabled, QStringLiteral("比例放大"));
    m_zoomEntry = new EditZoomSelector(this);
    m_zoomEntry->setFixedSize(61, 18);
    m_zoomEntry->setCursor(Qt::PointingHandCursor);
    m_zoomEntry->setStyleSheet(QStringLiteral(
        "QLineEdit {font-family: 'Microsoft YaHei'; font-size: 12px; color: #999999; background: #FFFFFF;"
        " border-radius: 0px; border: 1px solid #DDDDDD;}"
        "QMenu {background-color: white; color: black; border: 1px solid #ccc;}"
        "QMenu::item {padding: 5px 20px;} QMenu::item:selected {background-color: #e0e0e0;}"));
    m_btnScaleRatio = smallButton(ratio.normal, ratio.hover, ratio.pressed, ratio.disabled, QString());
    m_btnScaleRatio->setFixedSize(18, 18);
    m_btnZoomOut = smallButton(out.normal, out.hover, out.pressed, out.disabled, QStringLiteral("比例缩小"));
    m_btnActualSize = smallButton(actual.normal, actual.hover, actual.pressed, actual.disabled,
                                  QStringLiteral("实际大小"));
    m_btnFitWidth = smallButton(width.normal, width.hover, width.pressed, width.disabled, QStringLiteral("适合宽度"));
    m_btnFitPage = smallButton(height.normal, height.hover, height.pressed, height.disabled,
                               QStringLiteral("适合页面"));
    m_btnRotateLeft = smallButton(left.normal, left.hover, left.pressed, left.disabled,
                                  QStringLiteral("逆时针旋转90度"));
    m_btnRotateRight = smallButton(right.normal, right.hover, right.pressed, right.disabled,
                                   QStringLiteral("顺时针旋转90度"));

    auto *first = new QHBoxLayout;
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(0);
    first->addWidget(m_btnZoomIn);
    first->addSpacing(9);
    first->addWidget(m_zoomEntry);
    first->addWidget(m_btnScaleRatio);
    first->addSpacing(9);
    first->addWidget(m_btnZoomOut);
    auto *second = new QHBoxLayout;
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(0);
    bool firstItem = true;
    for (QWidget *w : std::initializer_list<QWidget *>{m_btnActualSize, m_btnFitWidth, m_btnFitPage,
                                                       m_btnRotateLeft, m_btnRotateRight}) {
        if (!firstItem)
            second->addSpacing(9);
        firstItem = false;
        second->addWidget(w);
    }
    rows->addLayout(first);
    rows->addLayout(second);
}

void ReadToolCont::initPageSingleDoubleView()
{
    auto *group = new QWidget;
    group->setFixedWidth(245);
    group->setStyleSheet(QStringLiteral("border: none"));
    m_toolBar->addWidget(group);
    auto *outer = new QHBoxLayout(group);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addSpacing(3);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(9);
    outer->addLayout(rows);

    const SkinStates prev = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_pageprev"));
    const SkinStates next = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_pagenext"));
    const SkinStates single = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_singlepage"));
    const SkinStates doubled = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_doublepage"));
    const SkinStates contin = skinStates(QStringLiteral(":/Skin/themes/reader/btn_toolbar_contionu"));
    m_btnPrevPage = smallButton(prev.normal, prev.hover, prev.pressed, prev.disabled, QStringLiteral("上一页"));
    m_pageEntry = new EditPageNumberInput(this);
    m_pageEntry->setFixedSize(108, 18);
    m_pageEntry->setCursor(Qt::PointingHandCursor);
    m_pageEntry->setStyleSheet(QStringLiteral(
        "QLineEdit {background: #FFFFFF;border-radius: 0px 0px 0px 0px;border: 1px solid #DDDDDD;"
        "font-family:Microsoft YaHei;text-align: center;font-size: 12px;color: #999999;}"));
    m_btnNextPage = smallButton(next.normal, next.hover, next.pressed, next.disabled, QStringLiteral("下一页"));
    m_btnSinglePage = pageModeRadio(single.normal, single.hover, single.pressed, single.disabled,
                                    QStringLiteral("单页"), QStringLiteral("单页阅读"));
    m_btnDoublePage = pageModeRadio(doubled.normal, doubled.hover, doubled.pressed, doubled.disabled,
                                    QStringLiteral("双页"), QStringLiteral("双页阅读"));
    m_btnContinuous = pageModeRadio(contin.normal, contin.hover, contin.pressed, contin.disabled,
                                    QStringLiteral("连续"), QStringLiteral("连续阅读"));

    auto *first = new QHBoxLayout;
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(0);
    first->addWidget(m_btnPrevPage);
    first->addSpacing(9);
    first->addWidget(m_pageEntry);
    first->addSpacing(9);
    first->addWidget(m_btnNextPage);
    first->addSpacing(20);
    auto *second = new QHBoxLayout;
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(0);
    second->addWidget(m_btnSinglePage);
    second->addSpacing(11);
    second->addWidget(m_btnDoublePage);
    second->addSpacing(11);
    second->addWidget(m_btnContinuous);
    rows->addLayout(first);
    rows->addLayout(second);

    m_pageModeGroup = new QButtonGroup(this);
    m_pageModeGroup->setExclusive(true);
    m_pageModeGroup->addButton(m_btnSinglePage);
    m_pageModeGroup->addButton(m_btnDoublePage);
}

void ReadToolCont::connectUiCtrls()
{
    connect(m_btnScaleRatio, &SvgButton::clicked, this, &ReadToolCont::onBtrScaleRatio);
    connect(m_zoomEntry, &EditZoomSelector::zoomModeChanged, this, [this](Canvas::ZoomMode mode) {
        if (Canvas *view = canvas())
            view->setZoomMode(mode);
    });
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

QWidget *ReadToolCont::control(const QString &tooltip) const
{
    for (QWidget *w : findChildren<QWidget *>())
        if (w->toolTip() == tooltip)
            return w;
    return nullptr;
}

Canvas *ReadToolCont::canvas() const
{
    return m_toolbar ? m_toolbar->getCanvas() : nullptr;
}

StatusBar *ReadToolCont::statusBar() const
{
    return m_toolbar ? m_toolbar->statusBar() : nullptr;
}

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
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_btnPrint, m_btnZoomIn, m_zoomEntry, m_btnScaleRatio, m_btnZoomOut, m_btnActualSize, m_btnFitWidth,
             m_btnFitPage, m_btnRotateLeft, m_btnRotateRight, m_btnRotate, m_btnPrevPage, m_pageEntry,
             m_btnNextPage, m_btnSinglePage, m_btnDoublePage, m_btnContinuous, m_btnBackground, m_btnSlide})
        w->setEnabled(enabled);
}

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
    FunctionExecutor::getInstance()->executeFunction(ConversionFunction::PdfToWord, QString(), QString());
}

void ReadToolCont::onBtnPdf2Image()
{
    FunctionExecutor::getInstance()->executeFunction(ConversionFunction::PdfToImage, QString(), QString());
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
    view->setZoomMode(Canvas::FreeZoom);
    view->setZoomFactor(1.0);
    showZoom(QStringLiteral("100%"));
}

void ReadToolCont::onBtnFitWidth()
{
    if (Canvas *view = canvas())
        view->setZoomMode(Canvas::FitToWidth);
}

void ReadToolCont::onBtnFitPage()
{
    if (Canvas *view = canvas())
        view->setZoomMode(Canvas::FitToPage);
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
    view->setZoomFactor(ZoomScaleInfo::getInstance()->zoominScale(view->zoomFactor()));
    showZoom(ZoomScaleInfo::zoomText(view->zoomFactor()));
}

void ReadToolCont::onBtnZoomout()
{
    Canvas *view = canvas();
    if (!view)
        return;
    view->setZoomFactor(ZoomScaleInfo::getInstance()->zoomoutScale(view->zoomFactor()));
    showZoom(ZoomScaleInfo::zoomText(view->zoomFactor()));
}

void ReadToolCont::onBtnPrevPage()
{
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
    connect(&menu, &BackgroundColorMenuBar::backgroundColorSelected, this,
            [this](const QString &, const QColor &, int mode) {
                if (Canvas *view = canvas())
                    view->setBackgroundMode(mode);
            });
    auto *from = qobject_cast<QWidget *>(sender());
    menu.exec(from ? from->mapToGlobal(QPoint(0, from->height())) : QCursor::pos());
}

void ReadToolCont::onBtnScreenshot()
{
    FunctionExecutor::getInstance()->executeFunction(ConversionFunction::CaptureScreen, QString(), QString());
}

void ReadToolCont::onBtrScaleRatio()
{
    m_zoomEntry->showDrop();
}

void ReadToolCont::onPageNumberUpdated(int currentPage)
{
    Canvas *view = canvas();
    if (!view)
        return;
    view->gotoPage(currentPage);
    if (StatusBar *bar = statusBar())
        bar->updateStatusbarCurPageNum(currentPage);
}
