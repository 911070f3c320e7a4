// The shared style sheets, looked at: what a person would check on screen, read from grabbed pixels.
#include "CommQssStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include "MarvaneResources.h"

namespace {

// The skin drawn at the given size over the button's background, as the style draws it.
QImage skinOver(const QString &path, const QSize &size, const QColor &background)
{
    // The opaque fill makes half-transparent edge pixels blend with the background, so the picture
    // can be compared with a grabbed widget.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QSvgRenderer renderer(path);
    EXPECT_TRUE(renderer.isValid()) << path.toStdString();
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Mean channel difference of the best placement of the small picture inside the region of the big one.
double bestMatch(const QImage &big, const QRect &region, const QImage &small)
{
    // The largest possible mean difference is 255, so the first placement always replaces this
    // start value. If the small picture does not fit into the region, no placement is tried and
    // 1e9 comes back, which fails the upper limits in the tests.
    double best = 1e9;
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. For a region of rows 20
    // to 39 and a picture 8 pixels high, y runs from 20 to 32.
    for (int y = region.top(); y + small.height() <= region.bottom() + 1; ++y) {
        for (int x = region.left(); x + small.width() <= region.right() + 1; ++x) {
            double sum = 0;
            for (int sy = 0; sy < small.height(); ++sy) {
                for (int sx = 0; sx < small.width(); ++sx) {
                    const QColor a = big.pixelColor(x + sx, y + sy);
                    const QColor b = small.pixelColor(sx, sy);
                    sum += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                           + std::abs(a.blue() - b.blue());
                }
            }
            // Dividing by three channels and the pixel count keeps the result between 0 and 255
            // for any picture size; an 8 by 8 arrow divides by 192.
            best = std::min(best, sum / (3.0 * small.width() * small.height()));
        }
    }
    return best;
}

class StyleSheets : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because the tests read their pictures from
    // ":/" resource paths.
    static void SetUpTestSuite() { initMarvaneResources(); }
};

TEST_F(StyleSheets, DisabledSpinBoxesShowTheDisabledDownArrow)
{
    const QString normal = ":/Skin/themes/comm/spinbox_downarrow_normal.svg";
    const QString disabled = ":/Skin/themes/comm/spinbox_downarrow_disabled.svg";
    const QImage normalArrow = skinOver(normal, {8, 8}, QColor("#F0F0F0"));
    const QImage disabledArrow = skinOver(disabled, {8, 8}, QColor("#F0F0F0"));
    ASSERT_GT(bestMatch(normalArrow, normalArrow.rect(), disabledArrow), 10.0)
        << "the two arrows must look different for this test to tell them apart";

    QDoubleSpinBox doubleBox;
    doubleBox.setStyleSheet(CommQssStyle::getDoubleSpinBoxStyle());
    QSpinBox intBox;
    intBox.setStyleSheet(CommQssStyle::getSpinBoxStyle());
    for (QAbstractSpinBox *box : {static_cast<QAbstractSpinBox *>(&doubleBox), static_cast<QAbstractSpinBox *>(&intBox)}) {
        SCOPED_TRACE(box->metaObject()->className());
        box->resize(120, 40);
        for (bool enabled : {false, true}) {
            box->setEnabled(enabled);
            // grab() renders the box into a pixmap without showing it on screen.
            const QImage shot = box->grab().toImage();
            // The down button: the lower half of the 20 px strip at the right.
            const QRect downButton(box->width() - 21, box->height() / 2, 21, box->height() / 2);
            // The arrow is searched for in the whole button, so its exact position does not
            // matter. At 120 by 40 the region covers x 99 to 119 and y 20 to 39.
            const double toDisabled = bestMatch(shot, downButton, disabledArrow);
            const double toNormal = bestMatch(shot, downButton, normalArrow);
            // The limit of 8 proves that an arrow is really drawn, and the comparison proves which
            // of the two it is.
            if (enabled) {
                EXPECT_LT(toNormal, 8.0);
                EXPECT_LT(toNormal, toDisabled);
            } else {
                EXPECT_LT(toDisabled, 8.0);
                EXPECT_LT(toDisabled, toNormal);
            }
        }
    }
}

TEST_F(StyleSheets, EveryImageTheStylesNameLoads)
{
    const QString styles = CommQssStyle::getCheck16x16Style() + CommQssStyle::getRadio16x16Style()
                           + CommQssStyle::getSpinBoxStyle() + CommQssStyle::getDoubleSpinBoxStyle()
                           + CommQssStyle::getCombox8x8Style();
    int images = 0;
    // Captures everything between "url(" and the next closing bracket. A path in quotes would keep
    // its quotes and fail the prefix check below.
    for (const auto &match : QRegularExpression(R"(url\(([^)]+)\))").globalMatch(styles)) {
        ++images;
        const QString path = match.captured(1);
        EXPECT_TRUE(path.startsWith(":/Skin/themes/comm/")) << path.toStdString();
        EXPECT_TRUE(QSvgRenderer(path).isValid()) << path.toStdString();
    }
    // Without this lower bound of 23 the test would also pass when the pattern matched nothing.
    EXPECT_GE(images, 8 + 8 + 4 + 3);
}

TEST_F(StyleSheets, CheckBoxIndicatorFollowsItsState)
{
    QCheckBox box("选项");
    box.setStyleSheet(CommQssStyle::getCheck16x16Style());
    box.resize(box.sizeHint());
    // Limits the search to the left 26 pixels, the indicator and some margin, and keeps most of
    // the label out of it.
    const QRect indicator(0, 0, 16 + 10, box.height());
    for (bool checked : {false, true}) {
        box.setChecked(checked);
        const QImage shot = box.grab().toImage();
        // The reference picture takes its background from the top right pixel of the grab, so it
        // blends with whatever colour the box really has.
        const QImage unchecked = skinOver(":/Skin/themes/comm/uncheck16x16_normal.svg", {16, 16},
                                          shot.pixelColor(shot.width() - 1, 0));
        const QImage checkedImage = skinOver(":/Skin/themes/comm/check16x16_normal.svg", {16, 16},
                                             shot.pixelColor(shot.width() - 1, 0));
        const double toChecked = bestMatch(shot, indicator, checkedImage);
        const double toUnchecked = bestMatch(shot, indicator, unchecked);
        // One comparison serves both passes: the checked picture must be the nearer one exactly
        // when the box is checked.
        EXPECT_EQ(toChecked < toUnchecked, checked) << toChecked << " " << toUnchecked;
    }
}

}  // namespace
