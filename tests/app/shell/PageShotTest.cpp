// Finding the page another program draws on a screenshot: new paper with ink, whatever its surroundings.
#include <gtest/gtest.h>

#include <QPainter>

#include "PageShot.h"

namespace {

using marvane::test::findNewPage;
using marvane::test::PageOnScreen;

const QRect kScreen(0, 0, 800, 600);
const QRect kWindow(100, 50, 600, 500);
const QRect kPage(250, 120, 220, 300);

QImage screen(QColor background)
{
    QImage image(kScreen.size(), QImage::Format_RGB32);
    image.fill(background);
    return image;
}

// A viewer's window: grey around a white page, a white strip of a tool bar at its top, text lines on the page
// when `ink`.
QImage viewer(const QImage &before, bool ink)
{
    QImage image = before;
    QPainter painter(&image);
    painter.fillRect(kWindow, QColor(0xD6, 0xD1, 0xCD));
    painter.fillRect(QRect(kWindow.left(), kWindow.top(), kWindow.width(), 40), Qt::white);
    painter.fillRect(kPage, Qt::white);
    if (ink)
        for (int line = 0; line < 5; ++line)
            painter.fillRect(kPage.left() + 30, kPage.top() + 40 + 20 * line, 150, 3, Qt::black);
    return image;
}

}  // namespace

TEST(PageShot, NewPageWithInkIsFoundWhateverSurroundsIt)
{
    const QImage black = screen(Qt::black);
    const PageOnScreen page = findNewPage(black, viewer(black, true), kScreen);
    ASSERT_TRUE(page.found());
    EXPECT_EQ(page.page, kPage) << "the page, not the white tool bar strip";
    EXPECT_EQ(page.ink, 5 * 150 * 3);
    EXPECT_EQ(page.canvas, kWindow);

    const PageOnScreen blank = findNewPage(black, viewer(black, false), kScreen);
    EXPECT_TRUE(blank.found());
    EXPECT_EQ(blank.ink, 0) << "a page still being drawn has no ink yet";
}

TEST(PageShot, OnlyNewPaperAreasOfAPageSizeCount)
{
    const QImage black = screen(Qt::black);
    // Nothing changed: a white area already there before the launch is no page of the new window.
    const QImage shown = viewer(black, true);
    EXPECT_FALSE(findNewPage(shown, shown, kScreen).found());
    // A white frame of thin lines with ink inside is no page.
    QImage frame = black;
    {
        QPainter painter(&frame);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRect(QRect(200, 100, 300, 300));
        painter.fillRect(300, 200, 50, 50, Qt::black);
    }
    EXPECT_FALSE(findNewPage(black, frame, kScreen).found());
    // A page smaller than 100 pixels each way is not one either.
    QImage small = black;
    QPainter(&small).fillRect(QRect(200, 100, 90, 300), Qt::white);
    EXPECT_FALSE(findNewPage(black, small, kScreen).found());
    // Outside the area looked at, nothing is found.
    EXPECT_FALSE(findNewPage(black, shown, QRect(0, 0, 90, 600)).found());
}
