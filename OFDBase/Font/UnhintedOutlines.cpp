/*
 * Reads glyph outlines straight from font bytes through a FreeType library and face of its own.
 * The constructor opens face 0 and leaves face null when the data cannot be used, which makes
 * outline return empty paths. For each glyph, outline loads the points in font units and lets
 * FreeType walk them through the callbacks, which scale them into a QPainterPath.
 */
#include "Font/UnhintedOutlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace ofd {

namespace {

// Builds a painter path from an outline in font units, scaled and turned y downwards.
struct PathSink {
    QPainterPath path;
    qreal scale = 1;
    // Font units have y upwards. At scale 0.01 the point (500, 700) becomes (5, -7).
    QPointF map(const FT_Vector *point) const { return QPointF(point->x * scale, -point->y * scale); }
};

PathSink *sinkOf(void *user)
{
    return static_cast<PathSink *>(user);
}

// FreeType reports where a contour starts but not where it ends, so each start closes the contour
// before it. A nonzero return from a callback would stop the walk.
int moveTo(const FT_Vector *to, void *user)
{
    PathSink *sink = sinkOf(user);
    if (sink->path.elementCount() > 0)
        sink->path.closeSubpath();
    sink->path.moveTo(sink->map(to));
    return 0;
}

int lineTo(const FT_Vector *to, void *user)
{
    sinkOf(user)->path.lineTo(sinkOf(user)->map(to));
    return 0;
}

int conicTo(const FT_Vector *control, const FT_Vector *to, void *user)
{
    sinkOf(user)->path.quadTo(sinkOf(user)->map(control), sinkOf(user)->map(to));
    return 0;
}

int cubicTo(const FT_Vector *control1, const FT_Vector *control2, const FT_Vector *to, void *user)
{
    PathSink *sink = sinkOf(user);
    sink->path.cubicTo(sink->map(control1), sink->map(control2), sink->map(to));
    return 0;
}

}  // namespace

UnhintedOutlines::UnhintedOutlines(const QByteArray &fontData) : data(fontData)
{
    FT_Library ftLibrary = nullptr;
    if (FT_Init_FreeType(&ftLibrary) != 0)
        return;
    // Stored before the face is opened, so that the destructor frees the library even when no face
    // results.
    library = ftLibrary;
    FT_Face ftFace = nullptr;
    // FreeType reads the buffer in place without copying it, so data must stay unchanged as long
    // as the face is open.
    if (FT_New_Memory_Face(ftLibrary, reinterpret_cast<const FT_Byte *>(data.constData()), FT_Long(data.size()), 0,
                           &ftFace) != 0)
        return;
    // A zero units_per_EM would be the divisor of the scale in outline.
    if (!FT_IS_SCALABLE(ftFace) || ftFace->units_per_EM == 0) {
        FT_Done_Face(ftFace);
        return;
    }
    face = ftFace;
}

UnhintedOutlines::~UnhintedOutlines()
{
    // The face goes first, since closing the library destroys its remaining faces and would leave
    // this pointer dangling.
    if (face)
        FT_Done_Face(static_cast<FT_Face>(face));
    if (library)
        FT_Done_FreeType(static_cast<FT_Library>(library));
}

QPainterPath UnhintedOutlines::outline(quint32 glyph, qreal pixelSize) const
{
    auto *ftFace = static_cast<FT_Face>(face);
    if (!ftFace || glyph >= quint32(ftFace->num_glyphs))
        return {};
    // Each load overwrites the face's single glyph slot, so calls on one object must not overlap;
    // TrueTypeFont makes them under its mutex.
    if (FT_Load_Glyph(ftFace, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        ftFace->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return {};
    PathSink sink;
    // Pixel size 10 with 1000 units per em gives 0.01.
    sink.scale = pixelSize / ftFace->units_per_EM;
    FT_Outline_Funcs funcs = {};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    if (FT_Outline_Decompose(&ftFace->glyph->outline, &funcs, &sink) != 0)
        return {};
    // Closes the last contour, which no further moveTo follows; a glyph without contours stays an
    // empty path.
    if (sink.path.elementCount() > 0)
        sink.path.closeSubpath();
    return sink.path;
}

}  // namespace ofd
