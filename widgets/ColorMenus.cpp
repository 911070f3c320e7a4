/*
 * Builds two popup colour menus and paints the small squares that one of them offers. A click on a
 * background button or on a colour square reaches a slot of its menu, which emits the choice as a
 * signal and then calls closeMenu(), so directly connected receivers have run by then. The
 * background menu finds the choice by the button's place in a list that runs parallel to its
 * entries, while a colour square sends its own colour along.
 */
#include "ColorMenus.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

BackgroundColorMenuBar::BackgroundColorMenuBar(QWidget *parent) : PopupMenuBase(parent)
{
    setFixedSize(75, 120);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The order matters: the buttons are appended to m_buttons in this order and
    // handleButtonClicked() picks the entry by a button's index, so both lists must keep the same
    // length and order.
    m_entries = {
        {QStringLiteral("默认"), QColor(0xED, 0xED, 0xED), 0},
        {QStringLiteral("夜间"), QColor(0xCE, 0xCE, 0xCE), 1},
        {QStringLiteral("简约"), QColor(0xFF, 0xFF, 0xFF), 2},
        {QStringLiteral("护眼"), QColor(0xC6, 0xDD, 0xB5), 3},
        {QStringLiteral("羊皮纸"), QColor(0xEF, 0xE6, 0xC7), 4},
    };
    for (const Entry &entry : m_entries) {
        auto *button = new QPushButton(this);
        button->setFixedSize(75, 25);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background-color: #FFFFFF; border: none; text-align: left; padding-left: 5px; }"
            "QPushButton:hover { background-color: #DFE1EF; }"));
        // The layout sits on the button itself, so the labels are its children. A plain QLabel
        // ignores mouse presses and Qt passes them to the parent, so a click on the swatch or the
        // name still counts for the button.
        auto *row = new QHBoxLayout(button);
        row->setContentsMargins(10, 0, 10, 0);
        auto *swatch = new QLabel(button);
        swatch->setFixedSize(14, 14);
        swatch->setStyleSheet(
            QStringLiteral("background-color: %1; border: 1px solid #EFEFEF;").arg(entry.colour.name()));
        auto *name = new QLabel(entry.name, button);
        name->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei;font-size: 11px; color: #333333;"));
        row->addWidget(swatch);
        row->addWidget(name);
        connect(button, &QPushButton::clicked, this, &BackgroundColorMenuBar::handleButtonClicked);
        m_buttons.append(button);
        m_layout->addWidget(button);
    }
}

BackgroundColorMenuBar::~BackgroundColorMenuBar() = default;

void BackgroundColorMenuBar::handleButtonClicked()
{
    // sender() is null when the slot is called directly rather than by a signal; indexOf() then
    // gives -1, as for a widget outside the list, and nothing is emitted.
    const int i = m_buttons.indexOf(qobject_cast<QPushButton *>(sender()));
    if (i < 0)
        return;
    const Entry &entry = m_entries.at(i);
    emit backgroundColorSelected(entry.name, entry.colour, entry.mode);
    closeMenu();
}

ColorTile::ColorTile(const QColor &colour, QWidget *parent) : QWidget(parent), m_colour(colour)
{
    setFixedSize(14, 14);
}

void ColorTile::mousePressEvent(QMouseEvent *event)
{
    emit colorClicked(m_colour);
    QWidget::mousePressEvent(event);
}

void ColorTile::enterEvent(QEnterEvent *event)
{
    // The flag alone changes nothing on screen: update() queues the repaint in which paintEvent()
    // reads it.
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void ColorTile::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void ColorTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
    if (m_hovered) {
        painter.setPen(QPen(Qt::red, 1, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        // Corners (0, 0) and (width - 2, height - 2): the outline leaves the last column and row in colour.
        painter.drawRect(0, 0, width() - 2, height() - 2);
    }
}

HighlightColorMenuBar::HighlightColorMenuBar(QWidget *parent)
    : PopupMenuBase(parent), m_tileArea(new QWidget(this)),
      m_textHighlightButton(new QPushButton(QStringLiteral("文本高亮"), this)),
      m_areaHighlightButton(new QPushButton(QStringLiteral("区域高亮"), this))
{
    setFixedSize(120, 119);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_tileArea->setFixedSize(120, 58);
    m_layout->addWidget(m_tileArea);

    m_colours = {QColor(0xFF, 0x00, 0x00), QColor(0x00, 0xFF, 0x00), QColor(0x00, 0x00, 0xFF),
                 QColor(0xFF, 0xFF, 0x00), QColor(0xFF, 0x00, 0xFF), QColor(0x00, 0xFF, 0xFF),
                 QColor(0xFF, 0xA5, 0x00), QColor(0x80, 0x00, 0x80)};
    auto *grid = new QGridLayout(m_tileArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(5);
    for (int i = 0; i < m_colours.size(); ++i) {
        auto *tile = new ColorTile(m_colours.at(i), m_tileArea);
        // Four tiles to a row: i = 5 lands in row 1, column 1.
        grid->addWidget(tile, i / 4, i % 4);
        connect(tile, &ColorTile::colorClicked, this, &HighlightColorMenuBar::handleColorClicked);
        m_tiles.append(tile);
    }

    auto *separator = new QLabel(this);
    separator->setFixedSize(120, 1);
    separator->setStyleSheet(QStringLiteral("background-color: #DDDDDD;"));
    m_layout->addWidget(separator);
    // Replaces the 0 set above for the whole layout, not just for what follows: 58 + 5 + 1 + 5 + 2
    // x 25 = 119, the menu's fixed height.
    m_layout->setSpacing(5);

    auto *kinds = new QVBoxLayout;
    kinds->setContentsMargins(0, 0, 0, 0);
    kinds->setSpacing(0);
    for (QPushButton *button : {m_textHighlightButton, m_areaHighlightButton}) {
        button->setFixedHeight(25);
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: #FFFFFF; border: none; }"
                                             "QPushButton:hover { background-color: #DFE1EF; }"));
        kinds->addWidget(button);
    }
    m_layout->addLayout(kinds);
}

HighlightColorMenuBar::~HighlightColorMenuBar() = default;

void HighlightColorMenuBar::handleColorClicked(const QColor &colour)
{
    emit colorSelected(colour);
    closeMenu();
}

void HighlightColorMenuBar::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass with its own paintEvent() has to draw this primitive itself for a style
    // sheet's background and border to appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    // Two painters must not be active on one widget at once, so this one ends before the base
    // handler runs.
    painter.end();
    PopupMenuBase::paintEvent(event);
}
