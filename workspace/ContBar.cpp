#include "ContBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Canvas.h"
#include "Engineer.h"
#include "SkinStates.h"
#include "SvgButton.h"

ContBar::ContBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ContBar"));
    setStyleSheet(QStringLiteral("#ContBar {background-color: #F4F6F7;border-right: 1px solid #DDDDDD;"
                                 "border-left: 0px;border-top: 0px;border-bottom: 0px;}"));
}

void ContBar::setCanvas(Canvas *canvas)
{
    m_canvas = canvas;
}

Canvas *ContBar::canvas() const
{
    return m_canvas.data();
}

void ContBar::load()
{
}

PlaceholderBar::PlaceholderBar(const QString &title, QWidget *parent) : ContBar(parent), m_title(title)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setFixedHeight(36);
    auto *titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(12, 0, 8, 0);
    auto *label = new QLabel(title, m_titleBar);
    label->setStyleSheet(QStringLiteral("font-family: 'Microsoft YaHei'; font-size: 12px; color: #333333;"));
    titleLayout->addWidget(label);
    titleLayout->addStretch();

    const SkinStates close = skinStates(QStringLiteral(":/Skin/themes/comm/btn_close"));
    m_btnClose = new SvgButton(close.normal, close.hover, close.pressed, close.disabled, m_titleBar);
    m_btnClose->setFixedSize(20, 20);
    m_btnClose->setCursor(Qt::PointingHandCursor);
    titleLayout->addWidget(m_btnClose);
    connect(m_btnClose, &SvgButton::clicked, this, &ContBar::closeSiderbar);

    m_mainLayout->addWidget(m_titleBar);
    m_mainLayout->addStretch();
}

void PlaceholderBar::load()
{
    emit loaded();
}
