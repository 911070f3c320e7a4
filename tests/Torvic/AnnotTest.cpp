// The annotation records and their hit tests.
#include <gtest/gtest.h>

#include <memory>

#include "qpdfannot.h"

// Fills one record of each annotation class and runs them through a shared table by base pointer,
// so each class answers with its own type code and boundaries. Hit tests follow the boundaries: a
// single rectangle for most classes, a list of line rectangles for the highlight.
TEST(QPdfAnnot, TypeCodesHitTestsAndBoundaries)
{
    const QRectF rect(10, 10, 20, 20);
    // Two rectangles far apart: a hit in the second, at (105, 105), shows that the search does not
    // stop at the first.
    const QList<QRectF> lines = {QRectF(0, 0, 5, 5), QRectF(100, 100, 10, 10)};
    auto text = std::make_unique<QPdfTextAnnot>();
    text->setRectF(rect);
    auto highlight = std::make_unique<QPdfHightLightAnnot>();
    highlight->setBoundaries(lines);
    auto link = std::make_unique<QPdfLinkAnnot>();
    link->setRectF(rect);
    auto underline = std::make_unique<QPdfUnderlineAnnot>();
    underline->setRectF(rect);
    auto square = std::make_unique<QPdfSquareAnnot>();
    square->setRectF(rect);
    auto circle = std::make_unique<QPdfCircleEAnnot>();
    circle->setRectF(rect);
    circle->setBoundaries(lines);

    struct Case {
        QPdfAnnot *annot;
        int type;
        QList<QRectF> boundaries;
        QPointF inside;
    };
    // These two get no rectangle, so they have no boundaries and no point can hit them.
    QPdfUnknownAnnot unknown;
    QPdfWidgetAnnot widget;
    const Case cases[] = {
        {&unknown, 0, {}, QPointF()},
        {text.get(), 1, {rect}, QPointF(15, 15)},
        {highlight.get(), 2, lines, QPointF(105, 105)},
        {link.get(), 3, {rect}, QPointF(29, 29)},
        {underline.get(), 4, {rect}, QPointF(10, 10)},
        {square.get(), 5, {rect}, QPointF(20, 20)},
        {circle.get(), 6, {rect}, QPointF(15, 15)},  // the rect, not the stored list
        {&widget, 7, {}, QPointF()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.annot->type(), c.type);
        EXPECT_EQ(c.annot->boundaries(), c.boundaries);
        EXPECT_TRUE(c.annot->text().isEmpty());
        EXPECT_FALSE(c.annot->pointIn(QPointF(60, 60)));
        // A hit is expected exactly when the case has boundaries; (60, 60) above lies outside all
        // of them.
        EXPECT_EQ(c.annot->pointIn(c.inside), !c.boundaries.isEmpty());
        c.annot->setText("note");
        EXPECT_EQ(c.annot->text(), "note");
    }
    EXPECT_TRUE(highlight->pointIn(QPointF(1, 1)));
    EXPECT_FALSE(circle->pointIn(QPointF(1, 1)));
    // Until a colour is set it is invalid, which callers can tell from black.
    EXPECT_FALSE(highlight->color().isValid());
    highlight->setColor(Qt::yellow);
    EXPECT_EQ(highlight->color(), QColor(Qt::yellow));
}

TEST(QPdfLinkAnnot, UrlsWithoutAKnownSchemeAreMarked)
{
    struct Case {
        const char *given;
        const char *stored;
    };
    const Case cases[] = {
        {"example.com", "unknow://example.com"},
        {"https://example.com", "https://example.com"},
        {"see https://example.com", "see https://example.com"},
        {"http://a", "http://a"},
        {"file:///tmp/x.pdf", "file:///tmp/x.pdf"},
        {"HTTPS://EXAMPLE.COM", "unknow://HTTPS://EXAMPLE.COM"},
        {"", "unknow://"},
    };
    for (const Case &c : cases) {
        QPdfLinkAnnot link;
        link.setUrl(c.given);
        EXPECT_EQ(link.url(), c.stored) << c.given;
    }
}

// Link type 3 is valid only with a page. The index starts at -1, so setting the type alone makes
// the link invalid until setPage gives it a target.
TEST(QPdfLinkAnnot, PageLinksNeedAPage)
{
    QPdfLinkAnnot link;
    EXPECT_EQ(link.linkType(), 0);
    EXPECT_EQ(link.pageIndex(), -1);
    EXPECT_EQ(link.offset(), QPointF(0, 0));
    EXPECT_TRUE(link.isValid());
    link.setLinkType(3);
    EXPECT_FALSE(link.isValid());
    link.setPage(4, 12.5f, 30.f);
    EXPECT_TRUE(link.isValid());
    EXPECT_EQ(link.pageIndex(), 4);
    EXPECT_EQ(link.offset(), QPointF(12.5, 30));
    link.setFilePath("/tmp/a.pdf");
    EXPECT_EQ(link.filePath(), "/tmp/a.pdf");
}
