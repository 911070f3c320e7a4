/*
 * Paints small widgets with pictures of known colours and reads size and place back from the
 * grabbed image, where boxOf finds the area of one exact colour. Mouse behaviour is driven by
 * press, which sends a hand-made event straight to the widget, while a signal spy counts the
 * clicks. A last test covers the font substitution. UserDataReader is a QObject declared in this
 * source file, which is why the file ends by including its own moc output.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "EventClickLabel.h"
#include "KitFonts.h"
#include "GuiTestSupport.h"
#include "SvgCheckBox.h"
#include "SvgLabel.h"
#include "SvgLineEdit.h"

using namespace marvane::test;

namespace {

// The bounding box of the pixels of the given colour.
QRect boxOf(const QImage &image, QRgb colour)
{
    // Stays empty if the colour does not occur. The comparison is exact, so pixels blended by
    // antialiasing are not counted.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(SvgLabel, FixedToThePictureAndAutoScaled)
{
    SvgLabel label(solidSvg(Qt::blue, QSize(48, 48)));
    EXPECT_EQ(label.size(), QSize(48, 48));
    EXPECT_EQ(label.minimumSize(), QSize(48, 48));
    EXPECT_EQ(label.maximumSize(), QSize(48, 48));

    // Stretched over the label by default, fitted and centred with auto-scale.
    label.setFixedSize(100, 60);
    label.setStyleSheet("background: transparent;");
    EXPECT_EQ(boxOf(grabImage(label), qRgb(0, 0, 255)), QRect(0, 0, 100, 60));
    label.setAutoScaleEnabled(true);
    // The square picture is limited by the height, so it becomes 60 x 60 and is centred at x =
    // (100 - 60) / 2 = 20.
    EXPECT_EQ(boxOf(grabImage(label), qRgb(0, 0, 255)), QRect(20, 0, 60, 60));

    // A new valid picture fixes the size again.
    label.setSvgFilePath(solidSvg(Qt::red, QSize(20, 10)));
    EXPECT_EQ(label.size(), QSize(20, 10));
}

TEST(SvgLabel, FailedPictureShowsTheTextAndKeepsTheLabel)
{
    SkinWarningCatcher catcher;
    const QString broken = svgFile("label_broken", "not an svg");
    SvgLabel label(broken);
    label.setText("MMM");
    label.setStyleSheet("background: #FFFFFF; color: #000000;");
    label.resize(60, 20);
    EXPECT_FALSE(boxOf(grabImage(label), qRgb(0, 0, 0)).isEmpty());  // the ordinary text shows

    SvgLabel shown(solidSvg(Qt::blue, QSize(30, 30)));
    // A failed load leaves both the size and the picture shown before as they were.
    shown.setSvgFilePath(broken);
    EXPECT_EQ(shown.size(), QSize(30, 30));
    EXPECT_EQ(grabImage(shown).pixel(15, 15), qRgb(0, 0, 255));
    // One entry for each failed load. The paints in between have added none.
    EXPECT_EQ(catcher.paths(), QStringList({broken, broken}));
}

TEST(SvgCheckBox, EightPicturesByCheckAndState)
{
    QList<QColor> colours;
    QStringList paths;
    for (int i = 0; i < 8; ++i) {
        // Gives eight different colours, from (10, 200, 128) for i = 0 to (150, 60, 128) for i =
        // 7, so a wrong picture cannot pass for the right one.
        colours << QColor(20 * i + 10, 200 - 20 * i, 128);
        paths << solidSvg(colours.back());
    }
    SvgCheckBox box(paths[0], paths[1], paths[2], paths[3], paths[4], paths[5], paths[6], paths[7]);
    box.resize(30, 20);
    for (int checked = 0; checked < 2; ++checked) {
        box.setChecked(checked);
        // The offset counts within a group of four pictures, unchecked ones first: checked and
        // hovered is 1 * 4 + 1 = 5. Later rows keep the weaker flags on, so they also show that
        // pressed wins over hover and disabled over both.
        const struct {
            bool enabled, down, under;
            int offset;
        } states[] = {{true, false, false, 0}, {true, false, true, 1}, {true, true, true, 2}, {false, true, true, 3}};
        for (const auto &s : states) {
            // Set before the down flag, because Qt lifts a button when it becomes disabled. In the
            // other order the last row would lose its pressed flag.
            box.setEnabled(s.enabled);
            box.setDown(s.down);
            box.setAttribute(Qt::WA_UnderMouse, s.under);
            EXPECT_EQ(grabImage(box).pixel(15, 10), colours[checked * 4 + s.offset].rgb())
                << "checked " << checked << " state " << s.offset;
        }
        box.setDown(false);
    }

    // The loop ended disabled, checked and hovered. The replaced picture belongs to the unchecked
    // normal state, so all of that is undone first.
    box.setEnabled(true);
    box.setChecked(false);
    box.setAttribute(Qt::WA_UnderMouse, false);
    const QColor replacement(1, 2, 3);
    box.setUncheckedNormalSvg(solidSvg(replacement));
    EXPECT_EQ(grabImage(box).pixel(15, 10), replacement.rgb());
}

TEST(SvgLineEdit, IconAtTheLeftMarginByExactAlignment)
{
    SvgLineEdit edit(solidSvg(Qt::blue, QSize(12, 10)));
    edit.resize(120, 30);
    // Without any settings the left margin is 10, and the icon is centred in height: (30 - 10) / 2
    // = 10.
    EXPECT_EQ(boxOf(grabImage(edit), qRgb(0, 0, 255)), QRect(10, 10, 12, 10));
    edit.setLeftMargin(4);
    // The alignment is compared as a whole value. Top alone gives 0 and bottom alone 30 - 10 = 20,
    // but top combined with left matches neither and falls back to the centred 10.
    const struct {
        Qt::Alignment alignment;
        int y;
    } cases[] = {{Qt::AlignTop, 0}, {Qt::AlignBottom, 20}, {Qt::AlignTop | Qt::AlignLeft, 10}, {Qt::AlignVCenter, 10}};
    for (const auto &c : cases) {
        edit.setIconVerticalAlignment(c.alignment);
        EXPECT_EQ(boxOf(grabImage(edit), qRgb(0, 0, 255)), QRect(4, c.y, 12, 10)) << int(c.alignment);
    }
}

void press(QWidget &widget, Qt::MouseButton button, QEvent::Type type = QEvent::MouseButtonPress)
{
    const QPointF local(5, 5);
    QMouseEvent event(type, local, widget.mapToGlobal(local), button, button, Qt::NoModifier);
    // sendEvent delivers at once, so directly connected slots have run when this returns.
    QCoreApplication::sendEvent(&widget, &event);
}

// Reads the data of the label that sent clicked(), as the labels' users do.
class UserDataReader : public QObject
{
    Q_OBJECT
public:
    QVariant seen;
public slots:
    // sender() is set only while a signal is calling the slot. A direct call would find no sender
    // and dereference a null pointer.
    void onClicked() { seen = qobject_cast<EventClickLabel *>(sender())->userData; }
};

TEST(EventClickLabel, ClickedOnLeftPressOnly)
{
    EventClickLabel label;
    label.resize(40, 20);
    EXPECT_FALSE(label.userData.isValid());
    label.userData = 42;
    QSignalSpy clicked(&label, &EventClickLabel::clicked);
    press(label, Qt::RightButton);
    press(label, Qt::MiddleButton);
    EXPECT_EQ(clicked.count(), 0);
    press(label, Qt::LeftButton);  // no release: the press alone is the click
    EXPECT_EQ(clicked.count(), 1);
    // The release that follows a press adds no second click.
    press(label, Qt::LeftButton, QEvent::MouseButtonRelease);
    EXPECT_EQ(clicked.count(), 1);

    // A slot finds its data on the sender.
    UserDataReader reader;
    QObject::connect(&label, &EventClickLabel::clicked, &reader, &UserDataReader::onClicked);
    press(label, Qt::LeftButton);
    EXPECT_EQ(reader.seen.toInt(), 42);
}

TEST(SVGToolbox, IconTitleAndBadgePlaces)
{
    const QRgb ink = qRgb(0x33, 0x33, 0x33);
    // Without an icon the title's baseline is at 30: its ink ends there (give or take antialiasing).
    SVGToolbox plain(QString(), "MMMM", QString(), QString());
    plain.setStyleSheet("background: #FFFFFF;");
    plain.resize(160, 100);
    const QImage plainImage = grabImage(plain);
    const QRect title = boxOf(plainImage, ink);
    ASSERT_FALSE(title.isEmpty());
    // Glyphs stand on the baseline, so their last row is the one above it: 30 - 1 = 29.
    EXPECT_EQ(title.bottom(), 29);
    EXPECT_NEAR(title.center().x(), 80, 2);

    SVGToolbox card(solidSvg(Qt::blue, QSize(40, 20)), "MMMM", "desc", solidSvg(Qt::red, QSize(36, 18)));
    card.setStyleSheet("background: #FFFFFF;");
    card.resize(160, 100);
    const QImage image = grabImage(card);
    // The icon is centred in the width, (160 - 40) / 2 = 60, and starts 15 pixels from the top.
    EXPECT_EQ(boxOf(image, qRgb(0, 0, 255)), QRect(60, 15, 40, 20));
    EXPECT_EQ(boxOf(image, ink).bottom(), 49);  // baseline 30 + the icon's 20
    EXPECT_FALSE(boxOf(image, qRgb(0x66, 0x66, 0x66)).isEmpty());
    const QRect badge = boxOf(image, qRgb(255, 0, 0));
    // The badge touches the top right corner: 160 - 36 = 124.
    EXPECT_EQ(badge.topLeft(), QPoint(124, 0));
    EXPECT_FALSE(boxOf(image, qRgb(255, 255, 255)).intersected(badge).isEmpty());  // the white word
}

TEST(KitFonts, YaHeiFallsToAnInstalledChineseFace)
{
    // The test main has installed the substitutions already; installing again adds nothing.
    installKitFontSubstitutions();
    QStringList substitutes = QFont::substitutes("Microsoft YaHei");
    // Lower case on both sides keeps the comparison independent of how the names are capitalised
    // in Qt's table.
    for (QString &name : substitutes)
        name = name.toLower();
    EXPECT_EQ(substitutes, QStringList({"noto sans cjk sc", "wenquanyi micro hei"}));
    // QFontInfo reports the face really used and not the one asked for, so this needs Noto Sans
    // CJK SC to be installed on the machine running the test.
    EXPECT_EQ(QFontInfo(QFont("Microsoft YaHei")).family(), "Noto Sans CJK SC");
}

}  // namespace

#include "SvgControlsTest.moc"
