#include <QPointF>
#include <QTransform>

#include <gtest/gtest.h>

#include "Render/RenderFonts.h"
#include "basicStructure/CT_Text.h"

namespace {

using ofd::RenderFonts;

void expectNear(const QPointF &actual, const QPointF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

TEST(GlyphMatrix, PlainTextMovesTheGlyphToItsPosition)
{
    ofd::CT_Text text;
    const QTransform matrix = RenderFonts::chatMatrix(&text, 12.5, 30, 3.5, {}, QTransform());
    expectNear(matrix.map(QPointF(0, 0)), QPointF(12.5, 30));
    expectNear(matrix.map(QPointF(1, -2)), QPointF(13.5, 28));
}

TEST(GlyphMatrix, AppliesScaleExtraCtmBoundaryAndBaseInThatOrder)
{
    ofd::CT_Text text;
    text.setHScale(2);
    text.setCTM(ofd::ST_Array("0 1 -1 0 0 0", " "));  // a quarter turn: (x, y) -> (-y, x)
    text.setBoundary(100, 200, 50, 10);
    const QTransform base = QTransform::fromScale(10, 10);

    // (1, 0): scaled (2, 0), moved to (3, 0), turned (0, 3), boundary (100, 203), base (1000, 2030).
    const QTransform matrix = RenderFonts::chatMatrix(&text, 1, 0, 99, {}, base);
    expectNear(matrix.map(QPointF(1, 0)), QPointF(1000, 2030));

    // The extra matrix comes after the scale and before the move: (1, 0) -> (2, 0) -> (2, 4) -> (3, 4).
    ofd::CT_Text scaled;
    scaled.setHScale(2);
    const QTransform withExtra = RenderFonts::chatMatrix(&scaled, 1, 0, 0, {1, 2, 0, 1, 0, 0}, QTransform());
    expectNear(withExtra.map(QPointF(1, 0)), QPointF(3, 4));
}

TEST(GlyphMatrix, IgnoresIncompleteMatricesAndZeroScale)
{
    ofd::CT_Text text;
    text.setHScale(0);
    text.setCTM(ofd::ST_Array("2 0 0 2", " "));  // four numbers: not a matrix
    const QTransform matrix = RenderFonts::chatMatrix(&text, 5, 6, 0, {3, 0, 0, 3}, QTransform());
    EXPECT_EQ(matrix, QTransform::fromTranslate(5, 6));

    // A null text object still places the glyph.
    EXPECT_EQ(RenderFonts::chatMatrix(nullptr, 5, 6, 0, {}, QTransform()), QTransform::fromTranslate(5, 6));
}

}  // namespace
