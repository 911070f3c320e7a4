// The title bar: its geometry and pictures as they show, the window buttons, the double click left to the
// frame, the two looks of the user button, the QR popup and the tab records it carries.
#include <gtest/gtest.h>

#include <algorithm>

#include <QLabel>
#include <QTabBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "CustomTab.h"
#include "FramelessMainWindow.h"
#include "GuiTestSupport.h"
#include "SvgButton.h"
#include "TabInfo.h"
#include "TitleBar.h"
#include "UserCard.h"
#include "UserFaceButton.h"

using marvane::test::grabImage;

namespace {

// How a 30 x 34 window button with the given pictures looks in its normal state.
QImage windowButtonLook(const QString &stem)
{
    const QString base = ":/Skin/themes/main/" + stem;
    SvgButton reference;
    reference.setImages(base + "_normal.svg", base + "_hover.svg", base + "_pressed.svg", base + "_normal.svg");
    reference.setFixedSize(30, 34);
    return grabImage(reference);
}

struct Window {
    UiCtrl::FramelessMainWindow frame;
    TitleBar *bar = new TitleBar(&frame);
    QStackedWidget *stack = new QStackedWidget(&frame);
    Window()
    {
        frame.setTitleBarWidget(bar);
        frame.addWidgetToContent(stack);
        bar->setStackedWidget(stack);
        frame.resize(1260, 780);
        frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
};

// The caption "Marvane OFD" beside the logo ends before the first tab starts, whatever the width of the
// installed face standing in for the caption's font: whole, not cut off, with blue between it and the tab.
TEST(TitleBar, TheCaptionEndsBeforeTheFirstTab)
{
    Window w;
    w.bar->addTab(0, QStringLiteral("首页"), new QWidget, QIcon(), nullptr);
    QLabel *caption = nullptr;
    for (QLabel *label : w.bar->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Marvane OFD"))
            caption = label;
    ASSERT_NE(caption, nullptr);
    QTabBar *tabs = w.bar->tabCtrl()->tabBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->tabRect(0).width() > 60; }, 5000));

    const int textWidth = caption->fontMetrics().horizontalAdvance(caption->text());
    EXPECT_GE(caption->width(), textWidth) << "the caption is cut off";
    const QRect captionInBar(caption->mapTo(w.bar, QPoint(0, 0)), caption->size());
    const QWidget *logoColumn = caption->parentWidget();
    EXPECT_LE(captionInBar.right(), logoColumn->mapTo(w.bar, QPoint(0, 0)).x() + logoColumn->width() - 1)
        << "the caption reaches beyond its column";
    const int firstTab = tabs->mapTo(w.bar, tabs->tabRect(0).topLeft()).x();
    EXPECT_LT(captionInBar.x() + textWidth, firstTab);

    // On screen: the caption's white ink lies left of the tab, and a column of pure bar blue separates them.
    const QImage shot = grabImage(*w.bar);
    int inkRight = -1;
    for (int x = captionInBar.x(); x < firstTab; ++x)
        for (int y = 8; y < 26; ++y)
            if (qGray(shot.pixel(x, y)) > 200)
                inkRight = x;
    ASSERT_GT(inkRight, captionInBar.x() + textWidth / 2) << "no caption on screen";
    bool gap = false;
    for (int x = inkRight + 1; x < firstTab && !gap; ++x) {
        gap = true;
        for (int y = 4; y < 30; ++y)
            gap = gap && shot.pixelColor(x, y) == QColor("#2371F3");
    }
    EXPECT_TRUE(gap) << "caption ink ends at " << inkRight << ", the first tab starts at " << firstTab;
}

TEST(TitleBar, ShowsTheBlueBarWithItsPiecesAtTheirSizes)
{
    Window w;
    EXPECT_EQ(w.bar->height(), 34);
    EXPECT_EQ(w.bar->width(), 1260);
    const QImage shot = grabImage(w.frame);
    // The bar is blue across the top, also behind the logo and between the buttons.
    for (const QPoint p : {QPoint(3, 3), QPoint(3, 30), QPoint(600, 2), QPoint(1260 - 356 + 1, 17)})
        EXPECT_EQ(shot.pixelColor(p), QColor("#2371F3")) << p.x() << "," << p.y();

    const struct {
        QWidget *button;
        QSize size;
        QString tip;
    } buttons[] = {
        {w.bar->groupButton(), {24, 24}, ""},   {w.bar->onlineButton(), {82, 24}, ""},
        {w.bar->userButton(), {90, 24}, ""},    {w.bar->minButton(), {30, 34}, "最小化"},
        {w.bar->maxButton(), {30, 34}, "最大化"}, {w.bar->closeButton(), {30, 34}, "关闭"},
    };
    for (const auto &b : buttons) {
        EXPECT_EQ(b.button->size(), b.size) << b.tip.toStdString();
        EXPECT_EQ(b.button->toolTip(), b.tip);
        EXPECT_EQ(b.button->cursor().shape(), Qt::PointingHandCursor);
    }
    // The buttons lie in the 356 pixels at the right, in the order group, online, user, minimise, maximise,
    // close.
    int left = 1260 - 356;
    for (QWidget *b : {static_cast<QWidget *>(w.bar->groupButton()), static_cast<QWidget *>(w.bar->onlineButton()),
                       static_cast<QWidget *>(w.bar->userButton()), static_cast<QWidget *>(w.bar->minButton()),
                       static_cast<QWidget *>(w.bar->maxButton()), static_cast<QWidget *>(w.bar->closeButton())}) {
        const int x = b->mapTo(w.bar, QPoint(0, 0)).x();
        EXPECT_GE(x, left);
        left = x + b->width();
    }
    EXPECT_LE(left, 1260);
    EXPECT_EQ(w.bar->onlineButton()->text(), "在线客服");
    EXPECT_EQ(w.bar->userButton()->text(), "登录");
    EXPECT_EQ(grabImage(*w.bar->closeButton()), windowButtonLook("close"));
    EXPECT_EQ(grabImage(*w.bar->maxButton()), windowButtonLook("max"));
    // The tab strip sits on the lower edge.
    EXPECT_EQ(w.bar->tabCtrl()->geometry().bottom(), 33);
}

// However narrow the window is made (a window manager may not keep the window's minimum), the window's own
// buttons and the user button stay inside the bar at its right end, and the tabs end before them; the
// online-service and group buttons give way first and come back when there is room.
TEST(TitleBar, TheWindowButtonsStayInsideTheBarAtEveryWidth)
{
    QWidget window;  // no layout: the bar gets exactly the width it is given, as from the window system
    auto *stack = new QStackedWidget(&window);
    auto *bar = new TitleBar(&window);
    bar->setStackedWidget(stack);
    for (int i = 0; i < 4; ++i)
        bar->addTab(i, QStringLiteral("文档 %1").arg(i), new QWidget, QIcon(), nullptr);
    window.resize(1260, 780);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int closeMargin = -1;  // from the close button to the bar's right end, as at full width
    for (int width : {1260, 800, 620, 500, 400, 320}) {
        bar->setGeometry(0, 0, width, TitleBar::kHeight);
        QCoreApplication::processEvents();
        const auto span = [&](QWidget *piece) { return QRect(piece->mapTo(bar, QPoint(0, 0)), piece->size()); };
        int rightStart = width;
        for (QWidget *button : {static_cast<QWidget *>(bar->userButton()), static_cast<QWidget *>(bar->minButton()),
                                static_cast<QWidget *>(bar->maxButton()), static_cast<QWidget *>(bar->closeButton())}) {
            EXPECT_TRUE(button->isVisible()) << width;
            EXPECT_TRUE(bar->rect().contains(span(button)))
                << "at " << width << " px a button lies at " << span(button).x() << ".." << span(button).right();
            rightStart = std::min(rightStart, span(button).x());
        }
        if (closeMargin < 0)
            closeMargin = width - 1 - span(bar->closeButton()).right();
        EXPECT_EQ(width - 1 - span(bar->closeButton()).right(), closeMargin) << width;
        for (QWidget *optional : {static_cast<QWidget *>(bar->onlineButton()), static_cast<QWidget *>(bar->groupButton())})
            if (optional->isVisible()) {
                EXPECT_TRUE(bar->rect().contains(span(optional))) << width;
                rightStart = std::min(rightStart, span(optional).x());
            }
        EXPECT_LE(span(bar->tabCtrl()).right(), rightStart) << "at " << width << " px the tabs run under the buttons";
    }
    bar->setGeometry(0, 0, 1260, TitleBar::kHeight);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->onlineButton()->isVisible());
    EXPECT_TRUE(bar->groupButton()->isVisible());
    EXPECT_EQ(1260 - 1 - (bar->closeButton()->mapTo(bar, QPoint(0, 0)).x() + 29), closeMargin);
}

TEST(TitleBar, MaximiseButtonTogglesWindowAndLook)
{
    Window w;
    QTest::mouseClick(w.bar->maxButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.frame.isMaximized(); }, 2000));
    EXPECT_EQ(w.bar->maxButton()->toolTip(), "还原");
    EXPECT_EQ(grabImage(*w.bar->maxButton()), windowButtonLook("restore"));
    QTest::mouseClick(w.bar->maxButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.frame.isMaximized(); }, 2000));
    EXPECT_EQ(w.bar->maxButton()->toolTip(), "最大化");
    EXPECT_EQ(grabImage(*w.bar->maxButton()), windowButtonLook("max"));
}

TEST(TitleBar, DoubleClickTogglesAfterTheBarPreparedItsButton)
{
    Window w;
    // An empty stretch of the tab strip: the strip leaves the click to the bar.
    const QPoint empty = w.bar->tabCtrl()->mapTo(w.bar, QPoint(500, 15));
    QTest::mouseDClick(w.bar, Qt::LeftButton, {}, empty);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.frame.isMaximized(); }, 2000));
    EXPECT_EQ(w.bar->maxButton()->toolTip(), "还原");
    EXPECT_EQ(grabImage(*w.bar->maxButton()), windowButtonLook("restore"));

    QTest::mouseDClick(w.bar, Qt::LeftButton, {}, empty);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.frame.isMaximized(); }, 2000));
    EXPECT_EQ(w.bar->maxButton()->toolTip(), "最大化");

    // A right double click is no toggle.
    QTest::mouseDClick(w.bar, Qt::RightButton, {}, empty);
    QTest::qWait(50);
    EXPECT_FALSE(w.frame.isMaximized());
}

TEST(TitleBar, UserButtonHasALoggedInAndALoggedOutLook)
{
    Window w;
    UserFaceButton *user = w.bar->userButton();
    const QImage loggedOut = grabImage(*user);

    QImage red(64, 64, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QTemporaryDir dir;
    const QString face = dir.filePath("face.png");
    ASSERT_TRUE(red.save(face));
    w.bar->setOriginalAvatarPath(face, 13);
    w.bar->updateLoginStatus(true);
    EXPECT_EQ(user->size(), QSize(92, 30));
    EXPECT_TRUE(user->text().isEmpty());
    const QImage in = grabImage(*user);
    // A circle 26 pixels across at (2, 2): red at its centre, not at the button's corner.
    EXPECT_EQ(in.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_NE(in.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_NE(in.pixelColor(28, 28), QColor(Qt::red)) << "the corner of the square is cut off";

    w.bar->updateLoginStatus(false);
    EXPECT_EQ(user->size(), QSize(90, 24));
    EXPECT_EQ(user->text(), "登录");
    EXPECT_EQ(grabImage(*user), loggedOut);
}

TEST(TitleBar, GroupQrPopupShowsCentredUnderItsButton)
{
    Window w;
    QQGroupQRCodeFloatingButton *button = w.bar->groupButton();
    FloatingWidgetBase *popup = button->popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
    button->onMovePopupPostion(nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->size(), QSize(223, 256));
    const QPoint g = button->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(popup->pos(), QPoint(g.x() + (24 - 223) / 2, g.y() + 24 - 2));
    // The placeholder picture fills the client area: not the page-white of an empty popup.
    const QImage shot = grabImage(*popup);
    EXPECT_NE(shot.pixelColor(111, 128), QColor(Qt::white));
    // A second call during the same stay does not move it.
    popup->move(0, 0);
    button->onMovePopupPostion(nullptr);
    EXPECT_EQ(popup->pos(), QPoint(0, 0));
}

TEST(TitleBar, TabRecordsTravelWithTheirTabs)
{
    Window w;
    TabInfo first{"a", "/a", 0, false};
    TabInfo second{"b", "/b", 0, false};
    const int a = w.bar->addTab(-1, "a", new QWidget, QIcon(), &first);
    EXPECT_EQ(w.bar->getTabInfo(a), &first);
    w.bar->setTabData(a, nullptr);
    EXPECT_EQ(w.bar->getTabInfo(a), &first);
    w.bar->setTabData(a, &second);
    EXPECT_EQ(w.bar->getTabInfo(a), &second);

    const int bare = w.bar->tabCtrl()->insertTab(-1, "bare", new QWidget, QIcon(), QVariant());
    EXPECT_EQ(w.bar->getTabInfo(bare), nullptr);
    EXPECT_EQ(w.bar->getTabInfo(9), nullptr);
    EXPECT_EQ(w.bar->getTabInfo(-1), nullptr);
}

}  // namespace
