/*
 * Builds the common part of a tool row and links its two pointer radios with the canvas in both
 * directions. A click sets the canvas's mouse shape through the toolbar, and a shape reported back
 * checks the matching radio without counting as a click. Derived rows append their own controls
 * after the pointer area and override the update operations they need.
 */
#include "ToolContainer.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Canvas.h"
#include "Engineer.h"
#include "FunctionExecutor.h"
#include "ScrollableToolBar.h"
#include "SvgButton.h"
#include "Toolbar.h"
#include "WidgetAncestor.h"

ToolContainer::ToolContainer(QWidget *parent) : QWidget(parent), m_toolbar(selfOrAncestor<Toolbar>(parent))
{
    // Having no selector, this rule also reaches child widgets, except where their own style
    // sheets override it.
    setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    m_toolBar = new ScrollableToolBar(this);
    m_mainLayout->addWidget(m_toolBar);
    // Must come after the tool bar is made, since it puts the pointer area and the split line into
    // it.
    initCursorHandArea();
}

const QString &ToolContainer::largeButtonStyle()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // for every button.
    static const QString style = QStringLiteral(
        "QPushButton {font-family:Microsoft YaHei;font-size: 12px; color: #333333;} "
        "QPushButton:disabled {color: #CCCCCC;}");
    return style;
}

void ToolContainer::launchTool(ConversionFunction function)
{
    FunctionExecutor::getInstance()->executeFunction(function, QString(), QString());
}

SvgButton *ToolContainer::makeToolButton(const SkinStates &skin, QSize size, const QString &caption)
{
    auto *button = makeSkinnedButton<SvgButton>(skin, size, caption, this);
    button->setText(caption);
    button->setTextOffset(0, 32);
    button->setTextAlignment(Qt::AlignHCenter);
    button->setStyleSheet(largeButtonStyle());
    return button;
}

void ToolContainer::appendToBar(QWidget *control)
{
    m_toolBar->addWidget(control);
}

void ToolContainer::setToolButtonsEnabled(bool enabled)
{
    // Covers the buttons made by addToolButtons; the pointer radios are not in this list and go
    // through updateArrowStatus.
    for (SvgButton *button : m_toolButtons)
        button->setEnabled(enabled);
}

void ToolContainer::packToTheLeft()
{
    // Even with factor 0 the stretch is an expanding item, so it takes up spare width that would
    // otherwise spread the controls apart.
    m_toolBar->scrollableLayout()->addStretch(0);
}

void ToolContainer::initCursorHandArea()
{
    m_cursorArea = new QWidget(this);
    // Of the 90 pixels, 19 are left margin and 55 the radios, which leaves 16 at the right.
    m_cursorArea->setFixedWidth(90);
    m_cursorArea->setStyleSheet(QStringLiteral("border: none; background: #FFFFFF;"));
    auto *areaLayout = new QHBoxLayout(m_cursorArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);
    areaLayout->addSpacing(19);
    auto *radios = new QVBoxLayout;
    areaLayout->addLayout(radios);

    // Both radios share size, text offset and style, and differ only in pictures and caption. The
    // picture for checked and disabled is set separately because the skin's states have none for
    // it.
    auto makeRadio = [this](const SkinStates &skin, const QString &checkedDisabled, const QString &text) {
        auto *radio = makeSkinnedButton<HandSelectionArrowRadio>(skin, {55, 20}, text, m_cursorArea);
        radio->setCheckedDisabledImage(checkedDisabled);
        radio->setText(text);
        radio->setTextOffset(23, 0);
        radio->setStyleSheet(largeButtonStyle());
        return radio;
    };
    m_btnHand = makeRadio(skinStates(QStringLiteral(":/Skin/themes/reader/btn_handler")),
                          QStringLiteral(":/Skin/themes/reader/btn_handler_disabled_selected.svg"),
                          QStringLiteral("手型"));
    m_btnHand->setChecked(true);
    m_btnSelect = makeRadio(skinStates(QStringLiteral(":/Skin/themes/reader/btn_selectarrow")),
                            QStringLiteral(":/Skin/themes/reader/btn_selectarrow_disabled_selected.svg"),
                            QStringLiteral("选择"));
    radios->addSpacing(6);
    radios->addWidget(m_btnHand);
    radios->addSpacing(6);
    radios->addWidget(m_btnSelect);

    // Added during construction, so the area and its split line precede the controls a derived row
    // appends later.
    m_toolBar->addWidget(m_cursorArea);
    addSplitLine();

    m_arrowGroup = new QButtonGroup(this);
    // Checking one radio unchecks the other, so code that follows the canvas needs to check just
    // one.
    m_arrowGroup->setExclusive(true);
    m_arrowGroup->addButton(m_btnHand);
    m_arrowGroup->addButton(m_btnSelect);
    // Connected to clicked, not toggled: setChecked emits no clicked, so updatTollbarMouseShape
    // does not send the shape back to the canvas.
    connect(m_btnHand, &QPushButton::clicked, this, &ToolContainer::onBtnArrowHandClick);
    connect(m_btnSelect, &QPushButton::clicked, this, &ToolContainer::onBtnArrowSelClick);
    // Nothing to point at before a document opens.
    updateArrowStatus(false);
}

void ToolContainer::updateArrowStatus(bool enabled)
{
    m_btnHand->setEnabled(enabled);
    m_btnSelect->setEnabled(enabled);
}

void ToolContainer::addSplitLine()
{
    auto *line = new QLabel(this);
    // Equal minimum and maximum sizes fix the line at 1 x 45 pixels, whatever the layout offers.
    line->setStyleSheet(QStringLiteral("QLabel {    min-width: 1px;    max-width: 1px;    min-height: 45px;    "
                                       "max-height: 45px;    background-color: #D8D8D8;    border-radius: 0px;}"));
    m_toolBar->addWidget(line);
}

void ToolContainer::updateToolbarButtonStatus(bool enabled)
{
    // The base handles the pointer radios alone. An override that should still switch them has to
    // call this or updateArrowStatus itself.
    updateArrowStatus(enabled);
}

// This update and the four after it are empty rather than pure virtual, so a row overrides just
// those it has a control for.
void ToolContainer::updateToolbarCurPageNum(int)
{
}

void ToolContainer::updateToolbarMaxPageNum(int)
{
}

void ToolContainer::updateToolbarScaleRatio(const QString &)
{
}

void ToolContainer::updateToolbarSingleDoublePage(const int &)
{
}

void ToolContainer::updateToolbarContinuous(bool)
{
}

void ToolContainer::updatTollbarMouseShape(const int &shape)
{
    if (shape == Canvas::HandTool)
        m_btnHand->setChecked(true);
    else if (shape == Canvas::SelectTool)
        m_btnSelect->setChecked(true);
}

void ToolContainer::onBtnArrowHandClick()
{
    // The canvas is looked up at each click, so the shape goes to the one the toolbar has at that
    // moment. Without a toolbar or a canvas the click changes only the radio.
    if (Canvas *canvas = m_toolbar ? m_toolbar->getCanvas() : nullptr)
        canvas->setMouseShape(Canvas::HandTool);
}

void ToolContainer::onBtnArrowSelClick()
{
    if (Canvas *canvas = m_toolbar ? m_toolbar->getCanvas() : nullptr)
        canvas->setMouseShape(Canvas::SelectTool);
}
