// A page render laid over white paper and cut into bands of ink, as the print job stores pages.
#include <gtest/gtest.h>

#include <QPainter>

#include <atomic>
#include <thread>
#include <vector>

#include "InkBands.h"

namespace {

using ink::PixelKind;

// Every colour and alpha, as the rule gives them: a plain colour c with alpha a lies on white as
// round((c a + 255 (255 - a)) / 255), a premultiplied one as c + 255 - a.
TEST(InkBandsTest, EveryColourAndAlphaLiesOnWhiteExactly)
{
    for (PixelKind kind : {PixelKind::Plain, PixelKind::Premultiplied}) {
        for (int alpha = 0; alpha < 256; ++alpha) {
            // One row of all colours at this alpha: its long runs take the four-pixel path, its tail of three
            // the one-pixel path, and both must agree with the rule.
            const int colours = kind == PixelKind::Premultiplied ? alpha + 1 : 256;
            std::vector<QRgb> row;
            const int top = kind == PixelKind::Premultiplied ? alpha : 255;  // premultiplied colours stay within alpha
            for (int colour = 0; colour < colours; ++colour)
                row.push_back(qRgba(colour, top - colour, colour / 2, alpha));
            row.resize(row.size() + 3, qRgba(0, 0, 0, alpha));
            std::vector<QRgb> laid(row.size());
            int last = -1;
            ink::layRowOnPaper(row.data(), laid.data(), int(row.size()), kind, last);
            for (size_t x = 0; x < row.size(); ++x) {
                auto expected = [&](int c) {
                    return kind == PixelKind::Premultiplied ? c + 255 - alpha
                                                            : int(std::lround((c * alpha + 255.0 * (255 - alpha)) / 255));
                };
                const QRgb in = row[x];
                const QRgb wanted = qRgb(expected(qRed(in)), expected(qGreen(in)), expected(qBlue(in)));
                ASSERT_EQ(laid[x], wanted) << "alpha " << alpha << " pixel " << x << " kind " << int(kind);
            }
        }
    }
}

// Where a row's ink begins and ends, wherever it falls against the blocks rows are looked at in.
TEST(InkBandsTest, RowInkIsFoundWhereverItLies)
{
    struct Case {
        int width;
        std::vector<int> inked;  // columns with a dark pixel
        int first;
        int last;
    };
    const std::vector<Case> cases = {
        {1, {}, -1, -1},          {3, {2}, 2, 2},          {16, {0, 15}, 0, 15},
        {17, {16}, 16, 16},       {200, {63, 64}, 63, 64}, {200, {5, 130, 199}, 5, 199},
        {1000, {500}, 500, 500},  {1001, {}, -1, -1},      {70, {1, 69}, 1, 69},
    };
    for (PixelKind kind : {PixelKind::Opaque, PixelKind::Plain, PixelKind::Premultiplied}) {
        for (const Case &c : cases) {
            const QRgb paper = kind == PixelKind::Opaque ? qRgb(255, 255, 255) : 0u;
            std::vector<QRgb> row(size_t(c.width), paper);
            for (int x : c.inked)
                row[size_t(x)] = qRgba(0, 0, 0, 255);
            int first = -1;
            int last = -1;
            const bool any = ink::inkExtent(row.data(), c.width, kind, first, last);
            EXPECT_EQ(any, c.first >= 0) << c.width << " kind " << int(kind);
            if (any) {
                EXPECT_EQ(first, c.first) << c.width << " kind " << int(kind);
                EXPECT_EQ(last, c.last) << c.width << " kind " << int(kind);
            }
        }
    }
    // A barely visible pixel is ink; a transparent coloured one is paper.
    std::vector<QRgb> faint(40, qRgba(200, 0, 0, 0));
    faint[33] = qRgba(0, 0, 0, 2);
    int first = -1;
    int last = -1;
    EXPECT_TRUE(ink::inkExtent(faint.data(), 40, PixelKind::Plain, first, last));
    EXPECT_EQ(first, 33);
    EXPECT_EQ(last, 33);
}

// A transparent page with three marks: two close together make one band, one far below makes another, each
// as wide as its own ink; the copy is the band laid over white. A blank page has no bands.
TEST(InkBandsTest, PageIsCutIntoBandsOfInk)
{
    QImage page(300, 400, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    EXPECT_TRUE(ink::findBands(page, 8).empty());
    {
        QPainter painter(&page);
        painter.fillRect(QRect(20, 10, 50, 5), Qt::black);
        painter.fillRect(QRect(100, 20, 30, 5), QColor(0, 0, 255, 128));  // four blank rows below the first
        painter.fillRect(QRect(150, 300, 10, 10), Qt::red);
    }
    const std::vector<QRect> bands = ink::findBands(page, 8);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0], QRect(QPoint(20, 10), QPoint(129, 24)));
    EXPECT_EQ(bands[1], QRect(150, 300, 10, 10));
    // With fewer blank rows allowed inside a band, the first two marks part.
    EXPECT_EQ(ink::findBands(page, 4).size(), 3u);

    std::vector<QRgb> copy(size_t(bands[0].width()) * bands[0].height());
    ink::copyBandsOnPaper(page, {bands[0]}, copy.data());
    const QImage band(reinterpret_cast<const uchar *>(copy.data()), bands[0].width(), bands[0].height(),
                      QImage::Format_RGB32);
    EXPECT_EQ(band.pixel(0, 0), qRgb(0, 0, 0));               // the black mark
    EXPECT_EQ(band.pixel(100, 12), qRgb(127, 127, 255));      // half-transparent blue over white
    EXPECT_EQ(band.pixel(60, 7), qRgb(255, 255, 255));        // between the marks: paper
}

// A band that has grown to the row limit ends at its next blank row, so that a page of dense text is not one
// image; the bands still never touch.
TEST(InkBandsTest, TallBandsEndAtTheirNextBlankRow)
{
    QImage page(200, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        for (int y = 0; y < 300; y += 10)
            painter.fillRect(QRect(10, y, 100, 8), Qt::black);  // lines of 8 rows, 2 blank rows apart
        painter.fillRect(QRect(10, 300, 100, 60), Qt::black);   // then a block without blank rows
    }
    const std::vector<QRect> whole = ink::findBands(page, 8);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0], QRect(10, 0, 100, 360));

    const std::vector<QRect> bands = ink::findBands(page, 8, 50);
    ASSERT_EQ(bands.size(), 6u);
    int covered = 0;
    for (size_t index = 0; index < bands.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_GE(bands[index].height(), 50) << "a band ends only once it is tall enough";
        if (index + 1 < bands.size()) {
            EXPECT_LE(bands[index].height(), 58);
            EXPECT_GT(bands[index + 1].top(), bands[index].bottom() + 1) << "bands never touch";
        }
        covered += bands[index].height();
    }
    EXPECT_EQ(bands.back(), QRect(10, 300, 100, 60)) << "ink without a blank row stays one band";
    EXPECT_EQ(covered + 5 * 2, 360) << "only the blank rows between bands are left out";
}

// Every part runs once, whatever the pool has free, and the call returns only when all have ended.
TEST(InkBandsTest, TogetherRunsEveryPartOnce)
{
    for (const int count : {0, 1, 3, 64}) {
        std::vector<std::atomic<int>> runs(size_t(std::max(count, 1)));
        ink::together(count, [&](int part) { ++runs[size_t(part)]; });
        for (int part = 0; part < count; ++part)
            EXPECT_EQ(runs[size_t(part)].load(), 1) << count << " parts, part " << part;
    }
}

// Callers at once, with more parts than the pool has threads and parts that call it again themselves: a part
// that finds every thread busy runs on its caller, so none waits for another and every count is whole when
// its call returns.
TEST(InkBandsTest, TogetherFromManyCallersAndWithinItsOwnParts)
{
    constexpr int kCallers = 6;
    constexpr int kParts = 8;
    std::vector<std::vector<std::atomic<int>>> runs(kCallers);
    for (auto &callerRuns : runs)
        callerRuns = std::vector<std::atomic<int>>(kParts * kParts);
    std::vector<int> wholeOnReturn(kCallers, 0);
    std::vector<std::thread> callers;
    for (int caller = 0; caller < kCallers; ++caller)
        callers.emplace_back([&, caller] {
            std::vector<std::atomic<int>> &mine = runs[size_t(caller)];
            ink::together(kParts, [&](int outer) {
                ink::together(kParts, [&](int inner) { ++mine[size_t(outer * kParts + inner)]; });
            });
            for (const std::atomic<int> &count : mine)
                wholeOnReturn[size_t(caller)] += count.load() == 1 ? 1 : 0;
        });
    for (std::thread &caller : callers)
        caller.join();
    for (int caller = 0; caller < kCallers; ++caller)
        EXPECT_EQ(wholeOnReturn[size_t(caller)], kParts * kParts) << "caller " << caller;
}

}  // namespace
