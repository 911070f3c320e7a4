/*
 * Builds the title row's widgets and lays them out on a given title bar, which becomes their
 * parent and owns them. The title style and the close button can also be used alone by a dialog
 * that arranges its own row.
 */
#include "DialogTitleRow.h"

#include "SvgButton.h"
#include "SvgLabel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tools {

const char *const kDialogTitleStyle =
    "font-family: -apple-system, BlinkMacSystemFont, \"Microsoft YaHei\", \"Noto Sans CJK SC\", "
    "\"WenQuanYi Micro Hei\", sans-serif; font-size: 12px; color: #333333;";

SvgButton *makeCloseButton(QWidget *parent)
{
    auto *button = new SvgButton(":/Skin/themes/comm/btn_close_normal.svg", ":/Skin/themes/comm/btn_close_hover.svg",
                                 ":/Skin/themes/comm/btn_close_pressed.svg",
                                 ":/Skin/themes/comm/btn_close_disabled.svg", parent);
    button->setFixedSize(20, 20);
    button->setStyleSheet("border: none; background: transparent;");
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The title bar must not have a layout yet, since this installs one. `logoGap` comes on top of the
// layout's spacing of 1.
TitleRowParts buildTitleRow(QWidget *titleBar, const QString &title, int logoGap)
{
    TitleRowParts parts;
    auto *layout = new QHBoxLayout(titleBar);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(1);
    parts.logo = new SvgLabel(":/Skin/themes/logo_60.svg", titleBar);
    parts.logo->setFixedSize(16, 16);
    parts.title = new QLabel(title, titleBar);
    parts.title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    parts.title->setStyleSheet(kDialogTitleStyle);
    parts.close = makeCloseButton(titleBar);
    layout->addWidget(parts.logo);
    layout->addSpacing(logoGap);
    layout->addWidget(parts.title);
    layout->addStretch();
    layout->addWidget(parts.close);
    // Together with the right margin of 10 this keeps the close button 15 pixels from the edge.
    layout->addSpacing(5);
    return parts;
}

}  // namespace tools
