// The frame every side panel shares: the top bar with title, buttons and close button, the separator, and
// the content view between its 1-pixel spacings.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "GuiTestSupport.h"
#include "PanelFrame.h"
#include "SvgButton.h"

TEST(PanelFrameTest, TopBarTitleButtonsAndClose)
{
    PanelFrame frame(QStringLiteral("缩略图"), 60);
    auto *extra = new SvgButton(&frame);
    extra->setFixedSize(16, 16);
    frame.addTopBarButton(extra);
    auto *view = new QListView(&frame);
    frame.addContentView(view);
    frame.resize(200, 400);
    frame.show();
    QTest::qWait(10);

    EXPECT_EQ(frame.objectName(), "ContBar");
    EXPECT_EQ(frame.titleLabel()->text(), QStringLiteral("缩略图"));
    EXPECT_EQ(frame.titleLabel()->minimumWidth(), 60);
    EXPECT_EQ(frame.closeButton()->size(), QSize(16, 16));
    // The panel's buttons come before the close button, which sits at the right end of the top bar.
    EXPECT_LT(extra->mapTo(&frame, QPoint()).x(), frame.closeButton()->mapTo(&frame, QPoint()).x());
    EXPECT_GT(frame.closeButton()->mapTo(&frame, QPoint()).x(), 200 - 10 - 16 - 4);
    // The view fills the width but the two 1-pixel spacings and the panel's 1-pixel right border, below the
    // top bar and the separator.
    EXPECT_EQ(view->geometry().left(), 1);
    EXPECT_EQ(view->width(), 197);
    EXPECT_EQ(view->geometry().top(), 41);

    QSignalSpy closed(&frame, &ContBar::closeSiderbar);
    QTest::mouseClick(frame.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
}

TEST(PanelFrameTest, LooksLikeAPanel)
{
    PanelFrame frame(QStringLiteral("附件"), 40);
    frame.addContentView(new QWidget(&frame));
    frame.resize(200, 300);
    frame.show();
    const QImage image = marvane::test::grabImage(frame);
    EXPECT_EQ(image.pixelColor(100, 20), QColor("#F4F6F7"));  // top bar
    EXPECT_EQ(image.pixelColor(100, 40), QColor("#EEEEEE"));  // separator, inset 10 px at each side
    EXPECT_EQ(image.pixelColor(5, 40), QColor("#F4F6F7"));
    EXPECT_EQ(image.pixelColor(199, 150), QColor("#DDDDDD"));  // the panel's right border
}
