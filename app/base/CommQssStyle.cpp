/*
 * Builds style sheet text for check boxes, radio buttons, spin boxes and combo boxes. The two
 * spin-box kinds share one template with the selector filled in, while the others are fixed
 * literals. No state is kept and nothing is applied here: the caller gets a string to set on a
 * widget. Image paths are plain text to the compiler, so a mistyped one does not stop the build.
 */
#include "CommQssStyle.h"

// The image paths are written out whole so that every skin a style names can be found in the sources.

namespace {

// The spin-box rules for one selector ("QSpinBox" or "QDoubleSpinBox").
QString spinBoxStyle(const QString &selector)
{
    // Only the down button draws a top border, which becomes the single line between the two
    // buttons; the left borders of both separate them from the number field. Hover and pressed
    // have no rules, so the arrows change only when disabled.
    QString style = QStringLiteral(R"(
%1 {
    background: #FFFFFF;
    border-radius: 0px;
    border: 1px solid #DDDDDD;
}
%1::up-button {
    width: 20px;
    background: #F0F0F0;
    border-left: 1px solid #DDDDDD;
}
%1::down-button {
    width: 20px;
    background: #F0F0F0;
    border-top: 1px solid #DDDDDD;
    border-left: 1px solid #DDDDDD;
}
%1::up-arrow {
    width: 8px;
    height: 8px;
    image: url(:/Skin/themes/comm/spinbox_uparrow_normal.svg);
}
%1::down-arrow {
    width: 8px;
    height: 8px;
    image: url(:/Skin/themes/comm/spinbox_downarrow_normal.svg);
}
%1::up-arrow:disabled {
    image: url(:/Skin/themes/comm/spinbox_uparrow_disabled.svg);
}
%1::down-arrow:disabled {
    image: url(:/Skin/themes/comm/spinbox_downarrow_disabled.svg);
}
)");
    // One arg call replaces every %1, so "QSpinBox" yields "QSpinBox::up-button" and so on. A
    // percent sign followed by a digit elsewhere in the template would be taken as another place
    // marker.
    return style.arg(selector);
}

}  // namespace

QString CommQssStyle::getCheck16x16Style()
{
    // Where rules are equally specific the later one wins, so pressed must stay after hover: a box
    // being pressed is also under the mouse. The 2 px margin comes on top of the 16 px indicator,
    // which therefore takes 18 px of width.
    return QStringLiteral(R"(
QCheckBox {
    font-family: "Microsoft YaHei";
    font-size: 12px;
    color: #999999;
    padding: 5px;
}
QCheckBox::indicator {
    width: 16px;
    height: 16px;
    margin-right: 2px;
}
QCheckBox::indicator:unchecked { image: url(:/Skin/themes/comm/uncheck16x16_normal.svg); }
QCheckBox::indicator:unchecked:hover { image: url(:/Skin/themes/comm/uncheck16x16_hover.svg); }
QCheckBox::indicator:unchecked:pressed { image: url(:/Skin/themes/comm/uncheck16x16_pressed.svg); }
QCheckBox::indicator:unchecked:disabled { image: url(:/Skin/themes/comm/uncheck16x16_disabled.svg); }
QCheckBox::indicator:checked { image: url(:/Skin/themes/comm/check16x16_normal.svg); }
QCheckBox::indicator:checked:hover { image: url(:/Skin/themes/comm/check16x16_hover.svg); }
QCheckBox::indicator:checked:pressed { image: url(:/Skin/themes/comm/check16x16_pressed.svg); }
QCheckBox::indicator:checked:disabled { image: url(:/Skin/themes/comm/check16x16_disabled.svg); }
)");
}

QString CommQssStyle::getRadio16x16Style()
{
    // Apart from the selector and image names these rules equal the check box's; change both
    // together to keep the controls aligned in a dialog. The order of the state rules matters here
    // too.
    return QStringLiteral(R"(
QRadioButton {
    font-family: "Microsoft YaHei";
    font-size: 12px;
    color: #999999;
    padding: 5px;
}
QRadioButton::indicator {
    width: 16px;
    height: 16px;
    margin-right: 2px;
}
QRadioButton::indicator:unchecked { image: url(:/Skin/themes/comm/unradio16x16_normal.svg); }
QRadioButton::indicator:unchecked:hover { image: url(:/Skin/themes/comm/unradio16x16_hover.svg); }
QRadioButton::indicator:unchecked:pressed { image: url(:/Skin/themes/comm/unradio16x16_pressed.svg); }
QRadioButton::indicator:unchecked:disabled { image: url(:/Skin/themes/comm/unradio16x16_disabled.svg); }
QRadioButton::indicator:checked { image: url(:/Skin/themes/comm/radio16x16_normal.svg); }
QRadioButton::indicator:checked:hover { image: url(:/Skin/themes/comm/radio16x16_hover.svg); }
QRadioButton::indicator:checked:pressed { image: url(:/Skin/themes/comm/radio16x16_pressed.svg); }
QRadioButton::indicator:checked:disabled { image: url(:/Skin/themes/comm/radio16x16_disabled.svg); }
)");
}

QString CommQssStyle::getSpinBoxStyle()
{
    return spinBoxStyle(QStringLiteral("QSpinBox"));
}

QString CommQssStyle::getDoubleSpinBoxStyle()
{
    // Neither spin-box class derives from the other, so a QSpinBox selector would not match this
    // one.
    return spinBoxStyle(QStringLiteral("QDoubleSpinBox"));
}

QString CommQssStyle::getCombox8x8Style()
{
    // The padding origin puts the drop-down area inside the 1 px border, so the frame stays
    // visible around it. A disabled combo box has no rule of its own and keeps the normal arrow.
    return QStringLiteral(R"(
QComboBox {
    font-family: "Microsoft YaHei";
    font-size: 10px;
    background: #FFFFFF;
    border-radius: 0px;
    border: 1px solid #DDDDDD;
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 20px;
    background: #F0F0F0;
    border-left: 1px solid #DDDDDD;
}
QComboBox::down-arrow {
    width: 8px;
    height: 8px;
    image: url(:/Skin/themes/comm/combox_8x8_arrow_normal.svg);
}
QComboBox::down-arrow:hover { image: url(:/Skin/themes/comm/combox_8x8_arrow_hover.svg); }
QComboBox::down-arrow:pressed { image: url(:/Skin/themes/comm/combox_8x8_arrow_pressed.svg); }
)");
}
