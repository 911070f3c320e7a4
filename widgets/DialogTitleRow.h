#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;
class QWidget;
class SvgButton;
class SvgLabel;

// The title row of the program's dialogs, built on a dialog's title bar: margins 10, 0, 10, 0 and spacing 1;
// the logo (16 x 16) followed by 4 pixels when a logo is given, else a 10-pixel spacing; the title (plain
// text, left-aligned and vertically centred, 12 px #333333); a stretch; the 20 x 20 close button with the
// kit's close pictures and a pointing hand; a 5-pixel spacing. The caller connects the close button.
struct DialogTitleRow {
    QHBoxLayout *layout = nullptr;
    SvgLabel *logo = nullptr;  // null without a logo
    QLabel *title = nullptr;
    SvgButton *closeButton = nullptr;
};

DialogTitleRow buildDialogTitleRow(QWidget *titleBar, const QString &title, const QString &logoPath = QString());

// The close button and the title text's look of that row, for dialogs that lay out their title bar themselves.
SvgButton *makeDialogCloseButton(QWidget *parent);
extern const char *const kDialogTitleStyle;
