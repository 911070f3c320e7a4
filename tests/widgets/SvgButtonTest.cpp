/*
 * Paints SVG-skinned buttons into images and checks what appears there. The tests give a button
 * small pictures of known colours, force a widget state with putInState, grab the button and then
 * compare single pixels, the bounding box from inkBox or the main caption colour from inkColour.
 * Because state flags are set directly, no mouse or window activity is needed. Other tests cover
 * how parsed pictures are shared or read again, and how a picture that fails to load is reported.
 * SkinWarningCatcher collects such reports, and the last test shows that an uncaught one makes a
 * test fail.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <QSvgRenderer>

#include "EnhancedSvgButton.h"
#include "GuiTestSupport.h"
#include "SkinLoader.h"
#include "SvgButton.h"

using namespace marvane::test;

namespace {

enum class Look { Normal, Hover, Pressed, Disabled };

// Writes all three flags at each call, so nothing of an earlier state survives: going from Pressed
// to Hover also lifts the button, and going from Disabled to Normal enables it again.
void putInState(QPushButton &button, Look look)
{
    button.setEnabled(look != Look::Disabled);
    // QWidget::underMouse() reads this attribute, so setting it stands in for a real cursor over
    // the button.
    button.setAttribute(Qt::WA_UnderMouse, look == Look::Hover);
    button.setDown(look == Look::Pressed);
}

// Each state and the colour of its solid test picture.
struct StateCase
{
    Look look;
    QColor color;
};
const StateCase kStateCases[] = {{Look::Normal, kNormalColor},
                                 {Look::Hover, kHoverColor},
                                 {Look::Pressed, kPressedColor},
                                 {Look::Disabled, kDisabledColor}};

// Integer division picks the pixel, (20, 12) for a 40 x 24 widget. The widget's size indexes the
// image, so this counts on grabImage giving one image pixel per widget unit.
QRgb centre(QWidget &widget)
{
    return grabImage(widget).pixel(widget.width() / 2, widget.height() / 2);
}

// The bounding box of the pixels that differ from the image's top-left pixel.
QRect inkBox(const QImage &image)
{
    // The corner has to be background. With something drawn at (0, 0), the true background would
    // be counted as ink instead.
    const QRgb background = image.pixel(0, 0);
    // A default QRect is null, and uniting it with another rectangle gives that rectangle. The
    // first differing pixel therefore starts the box, and a uniform image returns it empty.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(SvgButton, EachStateShowsItsPicture)
{
    const SolidStates skins = solidStates();
    SvgButton button(skins.normal, skins.hover, skins.pressed, skins.disabled);
    button.resize(40, 24);
    for (const StateCase &c : kStateCases) {
        putInState(button, c.look);
        const QImage image = grabImage(button);
        // Stretched over the whole button, corners included.
        EXPECT_EQ(image.pixel(0, 0), c.color.rgb()) << int(c.look);
        // The last column and row of a 40 x 24 image are 39 and 23.
        EXPECT_EQ(image.pixel(39, 23), c.color.rgb()) << int(c.look);
    }

    // Disabled wins over pressed and hover; a missing disabled picture leaves only the caption.
    button.setAttribute(Qt::WA_UnderMouse, true);
    button.setDown(true);
    // The loop ended with Disabled, so this call changes nothing and the down flag just set stays.
    // On an enabled button Qt would clear that flag while disabling it.
    button.setEnabled(false);
    EXPECT_EQ(centre(button), kDisabledColor.rgb());
    // The empty path removes the disabled picture while the button is still down and disabled. The
    // two checks show that neither the old disabled picture nor the pressed one stands in for it.
    button.setImages(skins.normal, skins.hover, skins.pressed, QString());
    EXPECT_NE(centre(button), kDisabledColor.rgb());
    EXPECT_NE(centre(button), kPressedColor.rgb());
}

// Being checked takes precedence over normal, hover and disabled in the plain radio button. The
// arrow variant departs from this when it is checked and disabled at once, where it looks for a
// picture of its own.
TEST(SvgButton, RadioButtonsShowPressedWhenChecked)
{
    const SolidStates skins = solidStates();
    SvgRadioButton radio(skins.normal, skins.hover, skins.pressed, skins.disabled);
    radio.resize(30, 20);
    EXPECT_TRUE(radio.isCheckable());
    // The constructor that takes pictures makes the button checkable; one built by default stays
    // uncheckable until its user changes that.
    EXPECT_FALSE(SvgRadioButton().isCheckable());
    EXPECT_EQ(centre(radio), kNormalColor.rgb());
    radio.setChecked(true);
    // Pressed is left out because it has the same picture anyway and would say nothing about the
    // checked flag.
    for (Look look : {Look::Normal, Look::Hover, Look::Disabled}) {
        putInState(radio, look);
        EXPECT_EQ(centre(radio), kPressedColor.rgb()) << int(look);
    }

    const QColor fifth(0xFF, 0xC0, 0x00);
    HandSelectionArrowRadio hand(skins.normal, skins.hover, skins.pressed, skins.disabled);
    hand.resize(30, 20);
    hand.setChecked(true);
    hand.setEnabled(false);
    // Checked and disabled without a fifth picture: no background at all.
    const QRgb bare = centre(hand);
    // What shows without a background is up to the style, so the test rules out the four state
    // colours instead of expecting a particular one.
    for (const QColor &state : {kNormalColor, kHoverColor, kPressedColor, kDisabledColor})
        EXPECT_NE(bare, state.rgb());
    // Setting the picture later is enough: the button stays checked and disabled, and the next
    // paint shows it.
    hand.setCheckedDisabledImage(solidSvg(fifth));
    EXPECT_EQ(centre(hand), fifth.rgb());
    // From here one flag at a time is taken away. Checked but enabled gives the pressed picture,
    // disabled but unchecked the ordinary disabled one, so the fifth picture needs both flags.
    hand.setEnabled(true);
    EXPECT_EQ(centre(hand), kPressedColor.rgb());
    hand.setChecked(false);
    hand.setEnabled(false);
    EXPECT_EQ(centre(hand), kDisabledColor.rgb());
}

TEST(SvgButton, IconSitsThreePixelsInAndCentredInHeight)
{
    // A white 40 x 32 button with a blue icon: 16 x 16 and 16 x 15 both start at (3, 8).
    for (const int iconHeight : {16, 15}) {
        // The normal picture is enough, since the button never leaves the normal state. White all
        // over, it leaves the icon as the sole ink.
        SvgButton button(solidSvg(Qt::white), QString(), QString(), QString());
        button.resize(40, 32);
        button.setSvgIconPath(solidSvg(Qt::blue, QSize(16, iconHeight)));
        const QImage image = grabImage(button);
        // The height decides y: (32 - 16) / 2 = 8, and (32 - 15) / 2 = 8.5, which becomes 8. The
        // odd height is there to fix the direction of that rounding.
        EXPECT_EQ(inkBox(image), QRect(3, 8, 16, iconHeight)) << iconHeight;

        // The offset is added to the default place: (3 + 5, 8 - 2) = (8, 6).
        button.setSvgIconOffset(QPoint(5, -2));
        EXPECT_EQ(inkBox(grabImage(button)), QRect(8, 6, 16, iconHeight)) << iconHeight;
    }
}

TEST(SvgButton, CaptionOffsetIsTruncatedToWholePixels)
{
    SvgButton button(solidSvg(Qt::white), QString(), QString(), QString());
    button.resize(80, 30);
    button.setStyleSheet("color: #000000;");
    button.setText("Mg");
    const QRect plain = inkBox(grabImage(button));
    // Without ink the later comparisons would only compare empty boxes, so the test stops here.
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_LE(plain.left(), 2);  // left aligned by default

    // 2.9 moves the caption by 2; rounding would move it by 3.
    button.setTextOffset(2.9, 0);
    EXPECT_EQ(inkBox(grabImage(button)), plain.translated(2, 0));
    button.setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Offsets persist between paints, so the old one is cleared before a new reference box is
    // taken for the top alignment.
    button.setTextOffset(0, 0);
    const QRect top = inkBox(grabImage(button));
    // Truncation goes towards zero: -1.7 becomes -1, where rounding down would give -2, and 3.5
    // becomes 3, where rounding would give 4.
    button.setTextOffset(-1.7, 3.5);
    EXPECT_EQ(inkBox(grabImage(button)), top.translated(-1, 3));

    button.setTextOffset(0, 0);
    button.setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The last column is 79, so the ink has to end within 3 pixels of the right edge.
    EXPECT_GE(inkBox(grabImage(button)).right(), 76);
}

TEST(SvgButton, SharpAtDevicePixelRatioTwo)
{
    // A picture with a stripe half a pixel wide: drawn at ratio 2 it covers exactly one device column;
    // a picture drawn at ratio 1 and scaled up would smear it over two.
    const QString striped = svgFile("half_pixel_stripe",
                                    "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                                    "<rect width='20' height='10' fill='#ffffff'/>"
                                    "<rect x='10' width='0.5' height='10' fill='#000000'/></svg>");
    SvgButton button(striped, striped, striped, striped);
    button.resize(20, 10);
    QImage image(40, 20, QImage::Format_ARGB32);
    // The ratio is set before rendering because painting takes its scale from the target image: 20
    // x 10 units then fill 40 x 20 device pixels.
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    button.render(&image);
    // pixel() counts device pixels. The stripe starts at x = 10, which is device column 20, and
    // its half unit is one column wide, so columns 19 and 21 stay white.
    EXPECT_EQ(image.pixel(20, 10), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(21, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(19, 10), qRgb(255, 255, 255));
}

TEST(SvgButton, MissingSkinIsReportedAndNotDrawn)
{
    // Has to exist before the button is built, because the constructor already reports the broken
    // picture and an uncaught report fails the test.
    SkinWarningCatcher catcher;
    const QString broken = svgFile("broken", "<svg this is not");
    SvgButton button(broken, QString(), QString(), QString());
    button.resize(20, 20);
    // Nothing has been painted yet, so the report comes from construction. The three empty paths
    // add nothing to the list.
    EXPECT_EQ(catcher.paths(), QStringList{broken});
    const QRgb pixel = centre(button);
    EXPECT_NE(pixel, kNormalColor.rgb());
}

// A skin of the program's resources is parsed once for all buttons showing it; a picture file is read again
// at each use (its content may have changed); missing pictures are reported at every use.
TEST(SvgButton, ResourceSkinsAreSharedAndFilesReadAfresh)
{
    const QString resource = QStringLiteral(":/Skin/themes/reader/btn_open_normal.svg");
    const std::shared_ptr<QSvgRenderer> first = skin::shared(resource);
    ASSERT_TRUE(first->isValid());
    // Compares pointers, so both calls must return the very same renderer and not just an equal
    // one.
    EXPECT_EQ(skin::shared(resource), first);
    SvgButton a(resource, resource, resource, resource), b(resource, resource, resource, resource);
    for (SvgButton *button : {&a, &b})
        button->resize(20, 20);
    EXPECT_EQ(grabImage(a), grabImage(b));
    // Two blank buttons would also be equal, so some ink has to be present.
    EXPECT_GT(inkPixels(grabImage(a), a.rect()), 0);

    // Uses EXPECT inside because a fatal ASSERT returns void, which does not compile in a lambda
    // that returns a value.
    auto contentOf = [](const QString &path) {
        QFile picture(path);
        EXPECT_TRUE(picture.open(QIODevice::ReadOnly));
        return picture.readAll();
    };
    const QString file = svgFile("changing", contentOf(solidSvg(kNormalColor)));
    SvgButton before(file, file, file, file);
    before.resize(20, 20);
    // Overwrites the picture and drops the returned path: the test counts on the same name giving
    // the same path as before.
    svgFile("changing", contentOf(solidSvg(kPressedColor)));
    SvgButton after(file, file, file, file);
    after.resize(20, 20);
    // Both pointers live until the end of this statement, so the second renderer cannot reuse the
    // address of the first and the comparison is reliable.
    EXPECT_NE(skin::shared(file), skin::shared(file));
    // This button is painted for the first time after the file was overwritten, yet shows the old
    // colour: it took the content when it was built.
    EXPECT_EQ(centre(before), kNormalColor.rgb());
    EXPECT_EQ(centre(after), kPressedColor.rgb());

    SkinWarningCatcher catcher;
    const QString missing = QStringLiteral(":/Skin/themes/reader/no_such_skin.svg");
    // A missing picture gives a renderer that is not valid instead of a null pointer, so the
    // result can be dereferenced without a check.
    EXPECT_FALSE(skin::shared(missing)->isValid());
    EXPECT_FALSE(skin::shared(missing)->isValid());
    EXPECT_FALSE(skin::shared(QString())->isValid());
    EXPECT_EQ(catcher.paths(), QStringList({missing, missing})) << "each use reported, an empty path never";
}

// The caption colour at the centre of the ink, for a button without pictures.
QColor inkColour(QWidget &button)
{
    const QImage image = grabImage(button);
    const QRect box = inkBox(image);
    // The most saturated/darkest pixel inside the glyphs: count the most frequent non-background colour.
    QHash<QRgb, int> counts;
    // Antialiased edges blend into many shades with few pixels each, while the inside of the glyph
    // strokes repeats one value. The most frequent colour is therefore the caption's own.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) {
                ++counts[image.pixel(x, y)];
            }
    // Without ink the loops do not run and the result is black, as fromRgb ignores the alpha. The
    // colours expected from this helper are all different from black.
    QRgb best = 0;
    int bestCount = 0;
    // The strict comparison keeps the first of two equally frequent colours, and QHash has no
    // fixed order, so a tie could go either way.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    return QColor::fromRgb(best);
}

TEST(EnhancedSvgButton, CaptionColourFollowsTheState)
{
    const QColor white(Qt::white);
    const QString background = solidSvg(white);
    EnhancedSvgButton button(background, background, background, background);
    button.resize(120, 40);
    button.setText("MMMM");
    button.setTextPosition(QPoint(10, 5));
    button.setTextFontFamily("DejaVu Sans");
    // Large glyphs have strokes with fully covered pixels, which inkColour needs to outnumber the
    // blended edges.
    button.setTextFontSize(20);
    const QColor normal(200, 0, 0), hover(0, 150, 0), pressed(0, 0, 200), disabled(120, 120, 0);
    button.setTextColors(normal, hover, pressed, disabled);

    // Checked takes the pressed colour, but disabled goes before checked: the last row is both and
    // expects the disabled colour.
    const struct {
        Look look;
        bool checked;
        QColor expected;
    } cases[] = {{Look::Normal, false, normal},
                 {Look::Hover, false, hover},
                 {Look::Pressed, false, pressed},
                 {Look::Normal, true, pressed},
                 {Look::Disabled, true, disabled}};
    for (const auto &c : cases) {
        // Has to come before setChecked, which Qt ignores on a button that is not checkable.
        button.setCheckable(c.checked);
        button.setChecked(c.checked);
        putInState(button, c.look);
        EXPECT_EQ(inkColour(button), c.expected) << int(c.look) << " checked " << c.checked;
    }

    // The caption starts at its position.
    putInState(button, Look::Normal);
    // The last case left the button checked, which would give it the pressed colour.
    button.setChecked(false);
    const QRect box = inkBox(grabImage(button));
    // Up to 3 pixels are allowed for the space before the first letter's ink.
    EXPECT_GE(box.left(), 10);
    EXPECT_LE(box.left(), 13);

    // An invalid colour falls back to the palette.
    QPalette palette = button.palette();
    // The other colour groups keep their values, so the check below depends on the fallback
    // reading the Active group.
    palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 90, 90));
    button.setPalette(palette);
    button.setTextColors(QColor(), hover, pressed, disabled);
    EXPECT_EQ(inkColour(button), QColor(0, 90, 90));
}

TEST(EnhancedSvgButton, IconPictureOfTheStateAtTheIconOffset)
{
    // The same white background in each state leaves the icon as the only ink.
    EnhancedSvgButton button(solidSvg(Qt::white), solidSvg(Qt::white), solidSvg(Qt::white), solidSvg(Qt::white));
    button.resize(40, 40);
    button.setSvgIconOffset(QPoint(6, 7));
    button.setIconImages(solidSvg(kNormalColor, QSize(10, 12)), solidSvg(kHoverColor, QSize(10, 12)),
                         solidSvg(kPressedColor, QSize(10, 12)), solidSvg(kDisabledColor, QSize(10, 12)));
    for (const StateCase &c : kStateCases) {
        putInState(button, c.look);
        const QImage image = grabImage(button);
        // The offset is the icon's corner itself. The plain button would add it to its default
        // place, here (3, (40 - 12) / 2) = (3, 14), and start at (9, 21).
        EXPECT_EQ(inkBox(image), QRect(6, 7, 10, 12)) << int(c.look);
        EXPECT_EQ(image.pixel(10, 10), c.color.rgb()) << int(c.look);
    }
}

}  // namespace

namespace {

TEST(GuiTestMain, SkinWarningFailsTheTestUnlessCaught)
{
    // Passes if the statement causes exactly one nonfatal failure containing this text, so it
    // proves that the uncaught warning would fail an ordinary test.
    EXPECT_NONFATAL_FAILURE(qWarning("skin not loaded: :/missing/example.svg"), "skin not loaded");
    // Created after the check above, since a living catcher would collect that warning and no
    // failure would arise.
    SkinWarningCatcher catcher;
    qWarning("skin not loaded: %s", "expected.svg");
    EXPECT_EQ(catcher.paths(), QStringList{"expected.svg"});
}

}  // namespace
