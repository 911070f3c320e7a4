#pragma once
// Crafted A4 pages whose work grows without bound unless the render's budget stops it: the objects over a green
// page, sized by their arguments so that tests can keep them small and benchmarks can take them whole.

#include <cstddef>
#include <string>

#include "RenderFixtures.h"

namespace marvane::test::hostile {

// An A4 package of these objects over a green page.
RenderPackage greenPage(const std::string &objects);

// A 150 mm box filled with a pattern of 1.1 mm cells, each holding that many filled triangles.
RenderPackage cellsOfTriangles(int triangles);
// A 150 mm box filled with a 1.1 mm pattern whose cell holds `paths` filled paths, one of them filled with a
// 0.01 mm pattern of the same kind, and so on `levels` deep.
RenderPackage nestedAverages(int levels, int paths);
// A 150 mm box filled with a pattern of 2.5 mm cells whose cell is filled with the next such pattern, `depth`
// deep.
RenderPackage nestedPatterns(int depth);
// That many lines from the page's corner to (1e6, 1e6) mm, 0.5 mm wide, with the miter limit.
RenderPackage longLines(int lines, const std::string &miterLimit);
// One line from the corner to (1e6, 1e6) mm, 1e6 mm wide.
RenderPackage wideLine();
// A zig-zag of that many segments across the page, 50 mm wide, with miter joins limited at 1e9.
RenderPackage zigzag(int segments);

// Abbreviated path data of a closed zig-zag of that many segments between two sides of a box (millimetres),
// across it (x from 5 to 205 mm) or down it (y from 5 to 285 mm).
std::string zigzagData(int segments, bool down = false, double low = 50, double high = 250);
// One closed zig-zag of that many segments across the page, filled red and stroked (its default line).
RenderPackage filledZigzag(int segments);
// One zig-zag of that many segments across the page, stroked `width` millimetres wide.
RenderPackage strokedZigzag(int segments, double width);
// A zig-zag of `segments` across the page filled with a pattern of 4 mm cells, each a small filled and stroked
// triangle; with `clipSegments` above 0 the path is clipped by a zig-zag of that many segments down the page.
RenderPackage patternOverZigzag(int segments, int clipSegments);
// `paths` small stroked and filled squares, each clipped by a zig-zag of `clipSegments` across the page.
RenderPackage pathsUnderZigzagClips(int paths, int clipSegments);
// A composite object over the whole page, clipped by a polygon of `clipSegments` sides on a circle 180 mm across
// around the page's middle, whose content is `paths` red squares 1 mm wide, 100 to a row, in rows over the page.
RenderPackage compositeClipOverPaths(int clipSegments, int paths);
// `count` shapes in rows of 20 down the page, each filled with a shading from blue to red: rectangles 9 x 13 mm in
// an axial shading from their left side to their right, or circles 9 mm across in a radial shading from their
// centre out.
RenderPackage shadedShapes(int count, bool radial);
// One stroked path of `operations` line operations over a few millimetres (12 bytes each).
RenderPackage longPathData(std::size_t operations);

// A PNG picture of side x side black pixels, a few kilobytes deflated however large it decodes.
std::string blackPng(int side);
// That many 1 mm image objects in a row, all showing the picture resource 30 (the file Res/picture.png holding
// these bytes).
RenderPackage onePictureManyTimes(const std::string &pictureBytes, int objects);
// `params` drawing parameters (red lines 0.5 mm wide, IDs 1000 on) and `paths` lines from (10, 10) to (12, 12) mm
// naming the last one.
RenderPackage manyDrawParams(int params, int paths);
// Drawing parameters in a Relative chain of `chain` IDs (1 to chain, each naming the next as its parent and the
// last naming the first), `sharing` of them under each ID; only the last ID's give a colour, red, and a width,
// 0.5 mm. `paths` lines from (10, 10) to (60, 60) mm name the first.
RenderPackage sharedDrawParamChain(int sharing, int chain, int paths);
// One stroked path, mitered with a limit of 10,000, of that many subpaths that each turn back on themselves.
RenderPackage miterSpikes(int subpaths);
// Ten lines 26.5 mm wide dashed every 0.13 mm, with flat or round caps.
RenderPackage denseWideDashes(bool roundCaps);
// One mitered zig-zag 2 mm wide of that many teeth packed side by side, each corner's miter spike about 95 mm long.
RenderPackage packedMiterSpikes(int spikes);
// That many image objects of one picture, each turned over the whole page at Alpha 128.
RenderPackage turnedTranslucentPictures(int objects);
// One image object showing the picture (PNG bytes) 100 mm square.
RenderPackage pictureShownSmaller(const std::string &pictureBytes);
// A PNG of that side of noise: its deflated rows hold about as many bytes as its pixels.
std::string noisePng(int side);
// A grey picture of soft stripes, and a picture's JPEG file, progressive or sequential.
QImage greyStripes(int width, int height);
std::string jpegFile(const QImage &picture, bool progressive);

// One path of the data stroked that wide (millimetres) with the further attributes (a dash pattern, caps).
RenderPackage strokedPath(const std::string &data, double width, const std::string &attributes = "");
// A green page with one path of that data filled black under the rule ("NonZero" or "Even-Odd"), not stroked.
RenderPackage filledPath(const std::string &data, const std::string &rule);
// That many concentric rings of four Béziers each around the page's middle, the outer one 100 mm from it.
std::string ringsData(int count);
// A walk of that many short segments (at most 0.2 mm each) around the page's middle, over itself again and again.
std::string walkData(int segments);
// That many lines 200 mm long, one under another from 10 mm down, as one path: a form's rulings.
std::string rulingsData(int lines);
// That many segments from one random point of the page to another: a scribble.
std::string scribbleData(int segments);
// A random walk of that many steps of 0.3 mm kept within a square of that side (millimetres) in the page's middle.
std::string squareWalkData(int segments, double side);
// The same circle of that radius (millimetres) around the page's middle, that many times over.
std::string stackedCirclesData(int count, double radius);
// That many Bézier curves across the page, one under another, each its own subpath.
std::string curvesData(int count);
// A line of that many small arches of Bézier curves (0.05 mm across, 0.5 mm high), 4,000 to a row across the
// page, the rows 1.8 mm apart: each curve under a pixel across at 96 dpi.
std::string archesData(int count);
// A closed star of that many points (odd) on a circle of that radius (millimetres) around the page's middle, each
// joined to the one half way round: every line crosses nearly all the others.
std::string starData(int points, double radius);

// One text object of that many glyphs of an embedded font, `size` millimetres each, a square filling its em, set
// 0.1 mm apart from the page's left edge with their baseline `size` plus 20 mm down: each covers the page's width.
RenderPackage largeGlyphs(int count, double size);
// The same with a glyph that is one closed zig-zag of that many points (at most 65,535) across its em, three
// quarters of it high: every row of it is crossed by as many edges.
RenderPackage zigzagGlyphs(int count, int points, double size);

}  // namespace marvane::test::hostile
