#pragma once
// Ready-made style sheets that dialogs put on their own check boxes, radio buttons, spin boxes and combo
// boxes. Their images are the skins under ":/Skin/themes/comm/".

#include <QString>

class CommQssStyle {
public:
    // 16 x 16 indicators by state (normal, hover, pressed, disabled), 12 px text in #999999.
    static QString getCheck16x16Style();
    static QString getRadio16x16Style();
    // White box with grey 20 px buttons and 8 x 8 arrows, disabled arrows when the box is disabled.
    static QString getSpinBoxStyle();
    static QString getDoubleSpinBoxStyle();
    // White box with a grey 20 px drop-down area and an 8 x 8 arrow by state.
    static QString getCombox8x8Style();
};
