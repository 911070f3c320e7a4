#include "DialogParts.h"

#include "SvgButton.h"
#include "SvgRadioBox.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tools {

const char *const kNavButtonStyle =
    "QPushButton { text-align: center; font-family: Microsoft YaHei; font-size: 12px; background: #F4F6F7; "
    "color: #333333; border: none; padding: 5px 10px; }"
    "QPushButton::hover { background: #DBE8FF; color: #333333; }"
    "QPushButton::checked { background: #FFFFFF; color: #333333; border: 1px solid #EEEEEE; }";

namespace {

SvgButton *captionButton(SvgButton *button, const QString &text, const char *style)
{
    button->setText(text);
    button->setFixedSize(90, 32);
    button->setStyleSheet(style);
    button->setCursor(Qt::PointingHandCursor);
    button->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return button;
}

}  // namespace

SvgButton *blueButton(QWidget *parent, const QString &text, const char *style)
{
    return captionButton(new SvgButton(":/Skin/themes/comm/btn_blue_90x32_normal.svg",
                                       ":/Skin/themes/comm/btn_blue_90x32_hover.svg",
                                       ":/Skin/themes/comm/btn_blue_90x32_pressed.svg",
                                       ":/Skin/themes/comm/btn_blue_90x32_disabled.svg", parent),
                         text, style);
}

SvgButton *whiteButton(QWidget *parent, const QString &text, const char *style)
{
    return captionButton(new SvgButton(":/Skin/themes/comm/btn_white_90x32_normal.svg",
                                       ":/Skin/themes/comm/btn_white_90x32_hover.svg",
                                       ":/Skin/themes/comm/btn_white_90x32_pressed.svg",
                                       ":/Skin/themes/comm/btn_white_90x32_disabled.svg", parent),
                         text, style);
}

PagedLayout buildPagedLayout(QWidget *client, QVBoxLayout *clientLayout)
{
    PagedLayout parts;
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    clientLayout->addLayout(row);

    parts.navPanel = new QWidget(client);
    parts.navPanel->setObjectName("navPanel");
    parts.navPanel->setFixedWidth(120);
    parts.navPanel->setStyleSheet("background-color: #F0F4F7;");
    row->addWidget(parts.navPanel);

    auto *column = new QWidget(client);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    parts.stack = new QStackedWidget(column);
    parts.stack->setStyleSheet("background-color: #FFFFFF;");
    columnLayout->addWidget(parts.stack);
    auto *bottom = new QWidget(column);
    bottom->setFixedHeight(72);
    parts.bottomBar = new QHBoxLayout(bottom);
    parts.bottomBar->setContentsMargins(2, 20, 2, 20);
    parts.bottomBar->addStretch();
    columnLayout->addWidget(bottom);
    row->addWidget(column);
    return parts;
}

SvgRadioBox *navButton(QWidget *navPanel, const QString &text, const char *objectName)
{
    auto *button = new SvgRadioBox(navPanel);
    button->setObjectName(objectName);
    button->setCenterText(text);
    button->setFixedSize(120, 40);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(kNavButtonStyle);
    return button;
}

NavButtons buildNavButtons(QWidget *navPanel, const QList<NavEntry> &entries)
{
    NavButtons nav;
    auto *layout = new QVBoxLayout(navPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    nav.group = new QButtonGroup(navPanel);
    nav.group->setExclusive(true);
    for (const NavEntry &entry : entries) {
        SvgRadioBox *button = navButton(navPanel, entry.text, entry.objectName);
        nav.group->addButton(button);
        layout->addWidget(button);
        nav.buttons << button;
    }
    if (!nav.buttons.isEmpty())
        nav.buttons.first()->setChecked(true);
    layout->addStretch();
    return nav;
}

void addEmptyPages(QStackedWidget *stack, int count)
{
    for (int i = 0; i < count; ++i)
        stack->addWidget(new QWidget(stack));
    stack->setCurrentIndex(0);
}

}  // namespace tools
