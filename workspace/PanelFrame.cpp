/*
 * Builds a panel's fixed frame in the constructor: title bar, separator, then room for content in
 * one vertical layout. Subclasses add to it afterwards through addTopBarButton() and
 * addContentView(). The layout and close button are kept in members so that those calls can find
 * their place.
 */
#include "PanelFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "SkinStates.h"
#include "SvgButton.h"

PanelFrame::PanelFrame(const QString &title, int titleMinimumWidth, QWidget *parent) : ContBar(parent)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    m_titleBar = new QWidget(this);
    // Makes Qt paint the style sheet's background on this widget.
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setFixedHeight(40);
    m_titleBar->setStyleSheet(QStringLiteral("background-color: #F4F6F7;"));
    auto *grid = new QGridLayout(m_titleBar);
    grid->setContentsMargins(8, 0, 10, 0);
    grid->setVerticalSpacing(0);

    m_titleLabel = new QLabel(title, m_titleBar);
    m_titleLabel->setStyleSheet(QStringLiteral(
        "font-family: Microsoft YaHei; font-size: 12px; color: #333333; padding-top: 11px; padding-bottom: 11px;"
        " margin: 0px;"));
    if (titleMinimumWidth > 0)
        m_titleLabel->setMinimumWidth(titleMinimumWidth);
    grid->addWidget(m_titleLabel, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);

    // The buttons get a widget and layout of their own, so adding one leaves the title's grid cell
    // alone.
    auto *buttons = new QWidget(m_titleBar);
    m_buttonLayout = new QHBoxLayout(buttons);
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(7);
    const SkinStates close = skinStates(QStringLiteral(":/Skin/themes/siderbar/bookmark/btn_close"));
    m_btnClose = new SvgButton(close.normal, close.hover, close.pressed, close.disabled, buttons);
    m_btnClose->setFixedSize(16, 16);
    m_btnClose->setCursor(Qt::PointingHandCursor);
    m_btnClose->setStyleSheet(QStringLiteral("margin: 11px 0;"));
    m_buttonLayout->addWidget(m_btnClose);
    grid->addWidget(buttons, 0, 1, Qt::AlignRight);
    m_mainLayout->addWidget(m_titleBar);

    auto *separator = new QWidget(this);
    separator->setAttribute(Qt::WA_StyledBackground);
    separator->setFixedHeight(1);
    separator->setStyleSheet(QStringLiteral("background-color: #EEEEEE; margin-left: 10px; margin-right: 10px;"));
    m_mainLayout->addWidget(separator);

    // Passes the click on as the panel's own signal; the frame does not hide itself here.
    connect(m_btnClose, &SvgButton::clicked, this, &ContBar::closeSiderbar);
}

void PanelFrame::addTopBarButton(QWidget *button)
{
    // Inserting at the close button's index pushes it right: the first added button takes index 0
    // and the second index 1, leaving the close button at 2.
    m_buttonLayout->insertWidget(m_buttonLayout->indexOf(m_btnClose), button);
}

void PanelFrame::addContentView(QWidget *view)
{
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(1);
    row->addWidget(view);
    row->addSpacing(1);
    // Appended at the end, so the content lands below the separator the constructor added.
    m_mainLayout->addLayout(row);
}
