#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class MsgBox;
class QRect;
class QWidget;

namespace marvane::test {

// GUI test executables (marvane_test(... GUI_MAIN)) fail the running test on the kit's "skin not loaded"
// warning. A test that loads a broken or missing picture on purpose holds a SkinWarningCatcher: while it
// lives, those warnings are collected here instead.
class SkinWarningCatcher
{
public:
    SkinWarningCatcher();
    ~SkinWarningCatcher();
    SkinWarningCatcher(const SkinWarningCatcher &) = delete;
    SkinWarningCatcher &operator=(const SkinWarningCatcher &) = delete;

    // The paths named by the warnings seen so far.
    QStringList paths() const;
};

// A temporary SVG file of the given default size filled with one opaque colour (deleted at exit).
// Controls skinned with one colour per state show by their pixels which picture they drew.
QString solidSvg(const QColor &color, QSize size = QSize(32, 32));
// A temporary SVG file with any content (say a broken one); the name keeps files apart.
QString svgFile(const QString &name, const QByteArray &content);

// The colours of solidStates(): one per state picture.
inline const QColor kNormalColor{0xFF, 0x00, 0x00};
inline const QColor kHoverColor{0x00, 0xFF, 0x00};
inline const QColor kPressedColor{0x00, 0x00, 0xFF};
inline const QColor kDisabledColor{0x80, 0x80, 0x80};

struct SolidStates
{
    QString normal, hover, pressed, disabled;
};
// Four solid pictures in kNormalColor, kHoverColor, kPressedColor and kDisabledColor.
SolidStates solidStates();

// Waits for a message box to show as the active modal window, then runs the action on it (say a click).
void answerWhenShown(std::function<void(MsgBox &)> action);

// The texts of the widget's shown labels, radio buttons, check boxes and push buttons that do not fit their
// control: a line wider than the room the control gives it, or ink taller than the control (the font the
// control draws with, style sheets included; rich text measured as laid out; a word-wrapped label by the
// height its text takes at the label's width), also where a parent cuts the control. Labels that show a picture are
// left out. Each entry reads "text: wide|high needed > room". Show the widget (and let it lay out) first.
QStringList clippedTexts(QWidget &root);

// What the widget shows, as a 32-bit image (QWidget::grab()).
QImage grabImage(QWidget &widget);
// How many pixels of the image's area are darker than the grey level (0 to 255): ink of a caption or icon.
int inkPixels(const QImage &image, const QRect &area, int grayBelow = 160);

// The mouse moving onto and off a widget, as the application delivers it (which also keeps underMouse()
// true while it is over it).
void hoverEnter(QWidget *widget);
void hoverLeave(QWidget *widget);
// Returns once every single-shot timer of at most `milliseconds` started before the call has fired (a later,
// longer timer fires after them); false when the event loop did not get there.
bool letTimersFire(int milliseconds);

}  // namespace marvane::test
