/*
 * Lays out a dialog's title row on a given title bar and hands back pointers to its parts. The
 * widgets are children of the title bar, which therefore deletes them; the returned struct owns
 * nothing.
 */
#include "DialogTitleRow.h"

#include <QHBoxLayout>
#include <QLabel>

#include "SvgButton.h"
#include "SvgLabel.h"

// External only through the extern declaration in the header; a const pointer at file scope is
// otherwise local to its file.
const char *const kDialogTitleStyle =
    "font-family: -apple-system, BlinkMacSystemFont, \"Microsoft YaHei\", \"Noto Sans CJK SC\", "
    "\"WenQuanYi Micro Hei\", sans-serif; font-size: 12px; color: #333333;";

SvgButton *makeDialogCloseButton(QWidget *parent)
{
    auto *button = new SvgButton(":/Skin/themes/comm/btn_close_normal.svg", ":/Skin/themes/comm/btn_close_hover.svg",
                                 ":/Skin/themes/comm/btn_close_pressed.svg",
                                 ":/Skin/themes/comm/btn_close_disabled.svg", parent);
    button->setFixedSize(20, 20);
    button->setStyleSheet("border: none; background: transparent;");
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

DialogTitleRow buildDialogTitleRow(QWidget *titleBar, const QString &title, const QString &logoPath)
{
    DialogTitleRow row;
    // Installs itself as the title bar's layout, so the bar must not have one yet.
    row.layout = new QHBoxLayout(titleBar);
    row.layout->setContentsMargins(10, 0, 10, 0);
    row.layout->setSpacing(1);
    if (!logoPath.isEmpty()) {
        row.logo = new SvgLabel(logoPath, titleBar);
        row.logo->setFixedSize(16, 16);
        row.layout->addWidget(row.logo);
        row.layout->addSpacing(4);
    } else {
        row.layout->addSpacing(10);
    }
    row.title = new QLabel(title, titleBar);
    // Without this a title holding HTML tags would be rendered as rich text instead of being shown
    // literally.
    row.title->setTextFormat(Qt::PlainText);
    row.title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row.title->setStyleSheet(kDialogTitleStyle);
    row.layout->addWidget(row.title);
    row.layout->addStretch();
    row.closeButton = makeDialogCloseButton(titleBar);
    row.layout->addWidget(row.closeButton);
    row.layout->addSpacing(5);
    return row;
}
