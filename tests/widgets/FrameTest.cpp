/*
 * Checks the frameless window frame and its painted shadow, from constructor overloads at compile
 * time to single pixels of a grabbed window. TestDialog puts a label and a button into the title
 * bar and opens the frame's inner widgets to the tests. The drag tests place it through the
 * FrameDrag fixture, then feed it hand-made mouse events and compare window positions. The shadow
 * is tested as a generated image, as a split into nine pieces and as a painted widget, and the
 * same alpha steps come back in the grabbed dialog. The last test expects an opaque frame and runs
 * on the xcb platform only.
 */
#include <type_traits>

#include <gtest/gtest.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "DraggableWindow.h"
#include "GuiTestSupport.h"
#include "ShadowWidget.h"

using namespace marvane::test;

// (shadow margin, parent, title flag) must not reach the frameless base, where 10 would quietly become
// its translucency flag; the flags form stays available.
static_assert(!std::is_constructible_v<UiCtrl::FramelessDraggableWindow<QDialog>, int, QWidget *, bool>);
static_assert(!std::is_constructible_v<UiCtrl::FramelessDraggableWindow<QWidget>, int, QWidget *, bool>);
static_assert(std::is_constructible_v<UiCtrl::FramelessDraggableWindow<QDialog>, bool, QWidget *, bool>);
// One level up the int form is the right one: DraggableWindow takes the shadow margin first, as
// TestDialog does with 10.
static_assert(std::is_constructible_v<UiCtrl::DraggableWindow<QDialog>, int, QWidget *, bool>);

namespace {

// A dialog on the frame with the usual white look, a title label and a button in its title bar.
class TestDialog : public UiCtrl::DraggableWindow<QDialog>
{
public:
    explicit TestDialog(bool withTitle)
        : UiCtrl::DraggableWindow<QDialog>(10, nullptr, withTitle)
    {
        setFixedSize(300, 200);
        m_rootWidget->setStyleSheet("#rootWidget { background-color: #FFFFFF}");
        m_clientWidget->setStyleSheet("#clientWidget { background-color: #FFFFFF; }");
        // Without a title the base leaves this null, and label and button stay null too, so tests
        // may use them only on a dialog built with true.
        if (m_titleBar) {
            m_titleBar->setFixedHeight(30);
            m_titleBar->setStyleSheet("#titleBar { background-color: #F4F4F4; }");
            auto *row = new QHBoxLayout(m_titleBar);
            row->setContentsMargins(10, 0, 10, 0);
            label = new QLabel("Title", m_titleBar);
            button = new QPushButton("x", m_titleBar);
            button->setFixedSize(20, 20);
            row->addWidget(label);
            // Keeps a bare stretch of title bar between label and button. With a 10 pixel margin
            // on each side the bar is 280 wide and the button starts at 280 - 10 - 20 = 250, so
            // the drag tests can press at x = 150 without hitting a child.
            row->addStretch();
            row->addWidget(button);
        }
    }
    QLabel *label = nullptr;
    QPushButton *button = nullptr;
    QVBoxLayout *outerLayout() const { return m_outerLayout; }
    QVBoxLayout *clientLayout() const { return m_clientLayout; }
    UiCtrl::ShadowWidget *shadow() const { return m_shadowWidget; }
    QWidget *titleBar() const { return m_titleBar; }
    QWidget *clientWidget() const { return m_clientWidget; }
};

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    // The local position is worked out anew for each event, because the window may have moved
    // under the cursor since the last one. The event goes straight to the target and does not move
    // the real mouse cursor.
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Presses at a point of the widget, moves the pressed cursor by delta and releases; answers where the
// window is afterwards.
QPoint drag(QWidget *target, const QPoint &local, const QPoint &delta, Qt::MouseButton button = Qt::LeftButton)
{
    // Fixed in global coordinates before anything moves; mapping the local point again later would
    // add the window's own movement to the cursor's.
    const QPoint start = target->mapToGlobal(local);
    sendMouse(target, QEvent::MouseButtonPress, start, button, button);
    // A stop halfway makes the window move twice in one drag, so a frame that added each distance
    // from the press to its current position would overshoot.
    sendMouse(target, QEvent::MouseMove, start + delta / 2, Qt::NoButton, button);
    sendMouse(target, QEvent::MouseMove, start + delta, Qt::NoButton, button);
    sendMouse(target, QEvent::MouseButtonRelease, start + delta, button, Qt::NoButton);
    // Lets queued move events arrive before the position is read.
    QCoreApplication::processEvents();
    return target->window()->pos();
}

TEST(DraggableWindow, BuildsTheNamedSkeleton)
{
    TestDialog dialog(true);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_TranslucentBackground));
    // The room for the shadow is kept by the shadow widget's margins, not by the outer layout, so
    // the layout itself has none.
    EXPECT_EQ(dialog.outerLayout()->contentsMargins(), QMargins());
    EXPECT_EQ(dialog.outerLayout()->spacing(), 10);
    EXPECT_EQ(dialog.shadow()->contentsMargins(), QMargins(10, 10, 10, 10));
    EXPECT_EQ(dialog.shadow()->shadowWidth(), 10);

    auto *root = dialog.findChild<QWidget *>("rootWidget");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->parentWidget(), dialog.shadow());
    EXPECT_EQ(dialog.titleBar()->objectName(), "titleBar");
    EXPECT_EQ(dialog.titleBar()->parentWidget(), root);
    EXPECT_EQ(dialog.clientWidget()->objectName(), "clientWidget");
    EXPECT_EQ(dialog.clientWidget()->layout(), dialog.clientLayout());
    auto *rootLayout = qobject_cast<QVBoxLayout *>(root->layout());
    ASSERT_TRUE(rootLayout);
    EXPECT_EQ(rootLayout->contentsMargins(), QMargins());
    EXPECT_EQ(rootLayout->indexOf(dialog.titleBar()), 0);
    EXPECT_EQ(rootLayout->indexOf(dialog.clientWidget()), 1);

    TestDialog bare(false);
    EXPECT_FALSE(bare.findChild<QWidget *>("titleBar"));
    EXPECT_TRUE(bare.findChild<QWidget *>("clientWidget"));
}

TEST(DraggableWindow, ShowsTheShadowRingAroundTheWhiteRoot)
{
    TestDialog dialog(true);
    dialog.resize(300, 200);
    const QImage image = grabImage(dialog);
    ASSERT_EQ(image.size(), QSize(300, 200));
    // Both lists run from the outer edge inwards and are one step apart: right[i] equals left[i +
    // 1], for example 47 against 30 next to the root. The top edge follows the left list and the
    // bottom edge the right one.
    const int left[10] = {0, 0, 0, 1, 3, 5, 9, 15, 22, 30};
    const int right[10] = {0, 0, 1, 3, 5, 9, 15, 22, 30, 47};  // from the outer edge inwards
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(qAlpha(image.pixel(i, 100)), left[i]) << "left " << i;
        EXPECT_EQ(qAlpha(image.pixel(150, i)), left[i]) << "top " << i;
        EXPECT_EQ(qAlpha(image.pixel(299 - i, 100)), right[i]) << "right " << i;
        EXPECT_EQ(qAlpha(image.pixel(150, 199 - i)), right[i]) << "bottom " << i;
    }
    // Comparing with qRgb also demands full alpha, so the root must be opaque. The title bar
    // covers y = 10 to 39, which puts y = 100 in the client area and y = 20 in the bar.
    EXPECT_EQ(image.pixel(150, 100), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(150, 20), qRgb(0xF4, 0xF4, 0xF4));  // the title bar
}

class FrameDrag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        available = QGuiApplication::primaryScreen()->availableGeometry();
    }
    void showAt(QWidget &window, const QPoint &where)
    {
        window.move(where);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The window system may place the window late. Without this wait a test could take a
        // passing position as its starting point.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.pos() == where; }));
    }
    QRect available;
};

TEST_F(FrameDrag, BareTitleBarDragsWithThePressedPointUnderTheCursor)
{
    TestDialog dialog(true);
    showAt(dialog, available.topLeft() + QPoint(100, 80));
    const QPoint before = dialog.pos();
    const QPoint bare(150, 15);  // between the label and the button
    // Makes sure that no child covers the point, since a press on the label or the button would
    // not start a drag.
    ASSERT_EQ(QApplication::widgetAt(dialog.titleBar()->mapToGlobal(bare)), dialog.titleBar());

    // The window moves by the cursor's way, so the pressed point stays under the cursor.
    EXPECT_EQ(drag(dialog.titleBar(), bare, QPoint(37, 21)), before + QPoint(37, 21));
    // Each call maps the point from where the window now stands, so the ways add up: 37 - 30 = 7
    // and 21 - 5 = 16.
    EXPECT_EQ(drag(dialog.titleBar(), bare, QPoint(-30, -5)), before + QPoint(7, 16));
}

TEST_F(FrameDrag, LabelsButtonsRightPressAndMissingTitleBarNeverMove)
{
    TestDialog dialog(true);
    showAt(dialog, available.topLeft() + QPoint(100, 80));
    const QPoint before = dialog.pos();
    // All four drags are compared with the same starting position, so a window moved by one of
    // them would fail the later ones too.
    EXPECT_EQ(drag(dialog.label, QPoint(5, 5), QPoint(40, 40)), before);
    EXPECT_EQ(drag(dialog.button, QPoint(5, 5), QPoint(40, 40)), before);
    EXPECT_EQ(drag(dialog.titleBar(), QPoint(150, 15), QPoint(40, 40), Qt::RightButton), before);
    EXPECT_EQ(drag(dialog.clientWidget(), QPoint(50, 50), QPoint(40, 40)), before);

    TestDialog bare(false);
    showAt(bare, available.topLeft() + QPoint(150, 120));
    // Without a title bar the client area starts at the top of the root. A press at y = 5, where
    // the bar would have been, must still not drag.
    EXPECT_EQ(drag(bare.clientWidget(), QPoint(50, 5), QPoint(40, 40)), available.topLeft() + QPoint(150, 120));
}

TEST_F(FrameDrag, CursorOutsideEveryScreenLeavesTheWindow)
{
    TestDialog dialog(true);
    showAt(dialog, available.topLeft() + QPoint(100, 80));
    const QPoint before = dialog.pos();
    QWidget *title = dialog.titleBar();
    const QPoint start = title->mapToGlobal(QPoint(150, 15));
    // Sent one by one instead of through drag(), which would release the button before the cursor
    // comes back.
    sendMouse(title, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    sendMouse(title, QEvent::MouseMove, QPoint(-5000, -5000), Qt::NoButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.pos(), before);
    // Back inside, the drag goes on from the same pressed point.
    sendMouse(title, QEvent::MouseMove, start + QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
    sendMouse(title, QEvent::MouseButtonRelease, start + QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    // The distance counts from the press, so the jump to (-5000, -5000) leaves no trace: only the
    // 10 pixels remain.
    EXPECT_EQ(dialog.pos(), before + QPoint(10, 10));
}

TEST_F(FrameDrag, CursorNeverChangesNearTheEdges)
{
    TestDialog dialog(true);
    showAt(dialog, available.topLeft() + QPoint(100, 80));
    // Corners and edge points at most two pixels in, where a resizable frame would show a resize
    // cursor. (299, 199) is the last pixel of the 300 x 200 window.
    const QPoint points[] = {{0, 0}, {2, 100}, {299, 199}, {150, 1}, {298, 3}};
    for (const QPoint &p : points) {
        sendMouse(&dialog, QEvent::MouseMove, dialog.mapToGlobal(p), Qt::NoButton, Qt::NoButton);
        // Qt sets this attribute when a widget is given its own cursor, so it would show a change
        // even if the shape were an arrow again.
        EXPECT_FALSE(dialog.testAttribute(Qt::WA_SetCursor)) << p.x() << "," << p.y();
        EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);
    }
    // A double-click on the title bar does not maximise.
    const QPoint title = dialog.titleBar()->mapToGlobal(QPoint(150, 15));
    sendMouse(dialog.titleBar(), QEvent::MouseButtonDblClick, title, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.isMaximized());
}

TEST(ShadowImage, AlphaTableForWidthTen)
{
    // The image is three times the shadow width on each side: two bands of 10 around a middle of
    // 10, columns 10 to 19.
    const QImage image = UiCtrl::MuMakeShadowImage(10, false, 0);
    ASSERT_EQ(image.size(), QSize(30, 30));
    // Left band: x = j gives A(j); right band: x = 30 - j.
    const int table[12] = {0, 0, 0, 1, 3, 5, 9, 15, 22, 30, 47, 50};
    // The left band ends at column 9. The right loop starts at j = 1 because column 30 does not
    // exist, and its last steps go inwards to columns 20 (47) and 19 (50).
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(qAlpha(image.pixel(j, 15)), table[j]) << j;
    for (int j = 1; j < 12; ++j)
        EXPECT_EQ(qAlpha(image.pixel(30 - j, 15)), table[j]) << j;
    // The corner pixel nearest the window lies one step from the corner's centre: A(12) = 62.
    EXPECT_EQ(qAlpha(image.pixel(12, 12)), 62);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);

    // A border of width 2 grows outwards from the middle square: columns 8 and 9 on the left,
    // starting with column 20 on the right. The flag selects blue; without it the border is grey.
    const QImage framed = UiCtrl::MuMakeShadowImage(10, true, 2);
    EXPECT_EQ(framed.pixel(9, 15), qRgb(0x44, 0x8A, 0xFF));
    EXPECT_EQ(framed.pixel(8, 15), qRgb(0x44, 0x8A, 0xFF));
    EXPECT_EQ(framed.pixel(20, 15), qRgb(0x44, 0x8A, 0xFF));
    EXPECT_EQ(UiCtrl::MuMakeShadowImage(10, false, 1).pixel(15, 9), qRgb(0xA5, 0xA5, 0xA5));
}

TEST(ShadowImage, NineGridSplit)
{
    QRect pieces[9];
    ASSERT_TRUE(UiCtrl::ShadowWidget::Skin9GridImage::splitRect(QRect(0, 0, 30, 30), QPoint(11, 11), pieces, 9));
    // Pieces count row by row from the top left. QRect built from two points includes both, so a
    // corner of 11 covers 0 to 11, which is 12 pixels, and the middle piece keeps 12 to 19.
    EXPECT_EQ(pieces[0], QRect(QPoint(0, 0), QPoint(11, 11)));
    EXPECT_EQ(pieces[1], QRect(QPoint(12, 0), QPoint(19, 11)));
    EXPECT_EQ(pieces[8], QRect(QPoint(20, 20), QPoint(30, 30)));
    QRect untouched[9];
    // A width of 22 is just twice the corner's 11 and leaves nothing for the middle, so the split
    // is refused and the array stays as it was. A corner with a zero coordinate is refused as
    // well.
    EXPECT_FALSE(UiCtrl::ShadowWidget::Skin9GridImage::splitRect(QRect(0, 0, 22, 40), QPoint(11, 11), untouched, 9));
    EXPECT_TRUE(untouched[0].isNull());
    EXPECT_FALSE(UiCtrl::ShadowWidget::Skin9GridImage::splitRect(QRect(0, 0, 40, 40), QPoint(0, 5), untouched, 9));
}

QImage renderShadow(UiCtrl::ShadowWidget &shadow)
{
    QImage image(shadow.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before its alpha can be judged.
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which could otherwise fill the image
    // and hide where the shadow is empty.
    shadow.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Stops at the first pixel with any alpha. An image without pixels counts as transparent.
bool allTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

TEST(ShadowWidget, NothingBelowTwentyFourPixelsAndWhenHidden)
{
    UiCtrl::ShadowWidget shadow(10);
    // 24 is the smallest size that paints. At 23 nothing is drawn, whichever direction is short
    // and although the other one is 60.
    shadow.resize(24, 60);
    EXPECT_FALSE(allTransparent(renderShadow(shadow)));
    shadow.resize(23, 60);
    EXPECT_TRUE(allTransparent(renderShadow(shadow)));
    shadow.resize(60, 23);
    EXPECT_TRUE(allTransparent(renderShadow(shadow)));

    shadow.resize(60, 60);
    // Column 9 is the innermost of the left band, A(9) = 30. It shows that this size does paint,
    // so the empty picture below comes from the switch and not from the size.
    EXPECT_EQ(qAlpha(renderShadow(shadow).pixel(9, 30)), 30);
    shadow.setShadowVisible(false);
    EXPECT_TRUE(allTransparent(renderShadow(shadow)));
}

}  // namespace

namespace {

// Run under a bare X server (Xvfb without a compositing manager, see tests/widgets/CMakeLists.txt):
// translucent pixels would show black there, so the frame draws neither shadow nor transparent margin,
// and without a window manager the frame moves the window itself.
TEST(FrameOnBareX11, OpaqueWithoutShadowAndStillDraggable)
{
    // Looks at the platform name only, so on xcb the checks below count on a server without a
    // compositing manager.
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server without a compositing manager";
    EXPECT_FALSE(UiCtrl::translucentWindowsShow());
    TestDialog dialog(true);
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(dialog.shadow()->contentsMargins(), QMargins());
    // The configured width is still reported as 10; only the margins that would hold the shadow
    // are dropped.
    EXPECT_EQ(dialog.shadow()->shadowWidth(), 10);

    const QPoint where = QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(100, 80);
    dialog.move(where);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.pos() == where; }));
    const QImage image = grabImage(dialog);
    // With margins this pixel would lie in the shadow ring, which is 10 wide; here it already
    // belongs to the root.
    EXPECT_EQ(image.pixel(2, 100), qRgb(255, 255, 255));  // the white root reaches the edge
    EXPECT_EQ(image.pixel(150, 2), qRgb(0xF4, 0xF4, 0xF4));

    const QPoint bare(150, 15);
    drag(dialog.titleBar(), bare, QPoint(30, 20));
    // The position is polled instead of taken from drag(), since the X server may confirm the move
    // only later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.pos() == where + QPoint(30, 20); }));
}

}  // namespace
