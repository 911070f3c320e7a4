#pragma once
// The title row shared by the document dialogs: the 16 x 16 logo, the title and the close button, laid out
// on the frame's title bar.
#include <QString>

class QLabel;
class QWidget;
class SvgButton;
class SvgLabel;

namespace tools {

struct TitleRowParts {
    SvgLabel *logo = nullptr;
    QLabel *title = nullptr;
    SvgButton *close = nullptr;
};

// The look of the title text: the system font list at 12 px, dark grey.
extern const char *const kDialogTitleStyle;

// Margins 10, 0, 10, 0 with spacing 1; the logo, `logoGap` pixels, the title (left, vertically centred), a
// stretch, the close button and 5 pixels. The caller connects the close button.
TitleRowParts buildTitleRow(QWidget *titleBar, const QString &title, int logoGap = 4);

// The close button's four pictures, 20 x 20, transparent, with a pointing hand.
SvgButton *makeCloseButton(QWidget *parent);

}  // namespace tools
