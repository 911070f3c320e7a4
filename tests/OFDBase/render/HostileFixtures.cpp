/*
 * Builds small OFD packages in memory that put a renderer under heavy load: deep pattern nesting,
 * huge path data, costly clips, extreme strokes, overlapping pictures and oversized glyphs. Path
 * and picture builders assemble XML text and hand it to greenPage, which sets the page size and
 * lays the objects over a green ground; those needing fonts, media or draw parameters then fill in
 * the package's resources and files. Fragments are joined as plain text with no escaping, so
 * callers pass well-formed pieces. The functions returning strings give path data or picture bytes
 * that a caller puts into a package through the other builders. Random-looking data comes from
 * generators with fixed seeds, so each run gets the same input.
 */
#include "HostileFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include "TrueTypeFixture.h"

namespace marvane::test::hostile {

namespace {

// A square path of that side filled with the colour (a FillColor element).
std::string filledSquare(int id, const std::string &fillColor, double side)
{
    // to_string writes six decimals, which keeps the smallest side used here, 0.005 mm, as
    // 0.005000.
    const std::string s = std::to_string(side);
    return R"(<ofd:PathObject ID=")" + std::to_string(id) + R"(" Boundary="0 0 )" + s + " " + s +
           R"(" Fill="true" Stroke="false"><ofd:AbbreviatedData>M 0 0 L )" + s + " 0 L " + s + " " + s + " L 0 " + s +
           " C</ofd:AbbreviatedData>" + fillColor + "</ofd:PathObject>";
}

// The 150 mm box at (10, 10) mm filled with the colour.
std::string box(const std::string &fillColor)
{
    return R"(<ofd:PathObject ID="5" Boundary="10 10 150 150" Fill="true" Stroke="false"><ofd:AbbreviatedData>)"
           "M 0 0 L 150 0 L 150 150 L 0 150 C</ofd:AbbreviatedData>" +
           fillColor + "</ofd:PathObject>";
}

// A fill colour of a pattern of square cells.
std::string pattern(const std::string &step, const std::string &cell)
{
    // The step is taken as text, so the file holds exactly the digits the caller chose, and one
    // value serves for both width and height.
    return R"(<ofd:FillColor><ofd:Pattern Width=")" + step + R"(" Height=")" + step + R"("><ofd:CellContent>)" +
           cell + "</ofd:CellContent></ofd:Pattern></ofd:FillColor>";
}

const std::string kRed = R"(<ofd:FillColor Value="255 0 0"/>)";

}  // namespace

// The green ground has ID 2 and comes first in the layer, so the given objects paint over it and
// green remains where they draw nothing. The callers number their objects from 5 or 100 upwards to
// stay clear of that ID.
RenderPackage greenPage(const std::string &objects)
{
    RenderPackage package;
    package.width = 210;
    package.height = 297;
    package.content = layer(
        R"(<ofd:PathObject ID="2" Boundary="0 0 210 297" Stroke="false" Fill="true"><ofd:FillColor Value="0 255 0"/>)"
        "<ofd:AbbreviatedData>M 0 0 L 210 0 L 210 297 L 0 297 C</ofd:AbbreviatedData></ofd:PathObject>" +
        objects);
    return package;
}

// The 150 mm box over a 1.1 mm step needs about 137 cells each way, some 18,700 in all, and each
// holds this many triangles lying exactly on one another. The triangles' 1 mm legs leave a 0.1 mm
// gap between cells.
RenderPackage cellsOfTriangles(int triangles)
{
    std::string cell;
    for (int i = 0; i < triangles; ++i)
        cell += R"(<ofd:PathObject ID=")" + std::to_string(100 + i) +
                R"(" Boundary="0 0 1 1" Fill="true" Stroke="false"><ofd:FillColor Value="255 0 0"/>)"
                "<ofd:AbbreviatedData>M 0 0 L 1 0 L 0 1 C</ofd:AbbreviatedData></ofd:PathObject>";
    return greenPage(box(pattern("1.1", cell)));
}

// Only the first path of a cell carries the next pattern, so the text grows with levels times
// paths while the cells to be drawn multiply. With two levels, a 0.55 mm square in each 1.1 mm
// cell is itself filled with cells 0.01 mm apart, 55 each way. Zero levels give a plain red box.
RenderPackage nestedAverages(int levels, int paths)
{
    // Built from the innermost level out: its cell holds plain paths only.
    std::string fill = kRed;
    for (int level = levels; level >= 1; --level) {
        // The number sizes the squares and the text passed to pattern below sets the cell's step:
        // the two must be changed together, or the squares no longer take up half of their cell.
        const double step = level == 1 ? 1.1 : 0.01;
        std::string cell;
        for (int i = 0; i < paths; ++i)
            cell += filledSquare(100 + i, i == 0 ? fill : kRed, step / 2);
        fill = pattern(level == 1 ? "1.1" : "0.01", cell);
    }
    return greenPage(box(fill));
}

// Each square is as wide as its cell, 2.5 mm, so every level is covered completely by the one
// inside it, down to plain red. The nesting is built from the inside out: the innermost square has
// ID 100 and the outermost 100 + depth - 1. Depth 0 gives a plain red box.
RenderPackage nestedPatterns(int depth)
{
    std::string fill = kRed;
    for (int level = 0; level < depth; ++level)
        fill = pattern("2.5", filledSquare(100 + level, fill, 2.5));
    return greenPage(box(fill));
}

// The lines all run the same way, from the page's corner to a point 1,000,000 mm (1 km) away on
// both axes, so nearly all of their length lies off the page. The miter limit is text written as
// it is, which lets the caller choose its form as well as its size.
RenderPackage longLines(int lines, const std::string &miterLimit)
{
    std::string objects;
    for (int i = 0; i < lines; ++i)
        objects += R"(<ofd:PathObject ID=")" + std::to_string(100 + i) +
                   R"(" Boundary="0 0 210 297" Stroke="true" LineWidth="0.5" MiterLimit=")" + miterLimit +
                   R"("><ofd:AbbreviatedData>M 0 0 L 1e6 1e6</ofd:AbbreviatedData></ofd:PathObject>)";
    return greenPage(objects);
}

// The stroke is a band 1 km wide that starts at the page's corner and runs along the diagonal, so
// the whole page lies inside it although the outline's own corners are far away.
RenderPackage wideLine()
{
    return greenPage(R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" Stroke="true" LineWidth="1e6">)"
                     "<ofd:AbbreviatedData>M 0 0 L 1e6 1e6</ofd:AbbreviatedData></ofd:PathObject>");
}

// An open line whose odd points lie at y 250 and even ones at y 50: four segments give 5 50, 55
// 250, 105 50, 155 250, 205 50. The 50 mm width is far more than the spacing of the teeth once
// there are many, and the huge limit keeps the corners mitered.
RenderPackage zigzag(int segments)
{
    std::string data = "M 5 50";
    for (int i = 1; i <= segments; ++i)
        data += " L " + std::to_string(5 + 200.0 * i / segments) + (i % 2 ? " 250" : " 50");
    return greenPage(R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" Stroke="true" LineWidth="50" Join="Miter")"
                     R"( MiterLimit="1e9"><ofd:AbbreviatedData>)" +
                     data + "</ofd:AbbreviatedData></ofd:PathObject>");
}

// The path is closed, unlike the one in zigzag, so it bounds an area: two segments across with low
// 50 and high 250 give the triangle 5 50, 105 250, 205 50. The starting point is fixed at 50
// whatever low is, so another low makes the first tooth start off the line of the rest.
std::string zigzagData(int segments, bool down, double low, double high)
{
    std::string data = down ? "M 50 5" : "M 5 50";
    for (int i = 1; i <= segments; ++i) {
        // The way along ends at 285 mm down the page or 205 mm across it, inside the 297 by 210 mm
        // page. The floating-point factor comes first, so the division by the segment count is not
        // an integer one.
        const std::string along = std::to_string(5 + (down ? 280.0 : 200.0) * i / segments);
        const std::string across = std::to_string(i % 2 ? high : low);
        // Path data takes x before y, so the two coordinates change places with the direction.
        data += " L " + (down ? across + " " + along : along + " " + across);
    }
    return data + " C";
}

RenderPackage filledZigzag(int segments)
{
    return greenPage(R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" Fill="true"><ofd:FillColor Value="255 0 0"/>)"
                     "<ofd:AbbreviatedData>" +
                     zigzagData(segments) + "</ofd:AbbreviatedData></ofd:PathObject>");
}

// The outline is closed by zigzagData and names no join or miter limit, so the corners, the
// closing one included, follow the reader's defaults.
RenderPackage strokedZigzag(int segments, double width)
{
    return greenPage(R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" LineWidth=")" + std::to_string(width) +
                     R"("><ofd:AbbreviatedData>)" + zigzagData(segments) + "</ofd:AbbreviatedData></ofd:PathObject>");
}

namespace {

// A clip of one area: the path data in page millimetres.
std::string clipOf(const std::string &data)
{
    // The data count as page millimetres only while the clipped object's own boundary also starts
    // at 0 0 and spans the page, as it does for the callers here.
    return R"(<ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary="0 0 210 297"><ofd:AbbreviatedData>)" + data +
           "</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>";
}

}  // namespace

// The clip's teeth run down the page and the fill's run across it, so the edges of the two cross
// one another and both must be combined with the pattern. A clipSegments of 0 leaves the clip out
// altogether.
RenderPackage patternOverZigzag(int segments, int clipSegments)
{
    // The triangle keeps half a millimetre or more from the edges of its 4 mm cell, so
    // neighbouring cells never touch.
    const std::string cell =
        R"(<ofd:PathObject ID="100" Boundary="0 0 4 4" Fill="true"><ofd:FillColor Value="255 0 0"/>)"
        "<ofd:AbbreviatedData>M 0.5 0.5 L 3 0.5 L 0.5 3 C</ofd:AbbreviatedData></ofd:PathObject>";
    return greenPage(R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" Fill="true" Stroke="false">)" +
                     (clipSegments > 0 ? clipOf(zigzagData(clipSegments, true)) : std::string()) +
                     "<ofd:AbbreviatedData>" + zigzagData(segments) + "</ofd:AbbreviatedData>" +
                     pattern("4", cell) + "</ofd:PathObject>");
}

// Each path carries its own full copy of the same clip, so the text and the clipping work grow
// with paths times clipSegments.
RenderPackage pathsUnderZigzagClips(int paths, int clipSegments)
{
    std::string objects;
    for (int i = 0; i < paths; ++i) {
        // Ten paths to a row, 15 mm apart: path 23 starts at x 20 + 15 * 3 = 65 and y 60 + 15 * 2
        // = 90. The integer division picks the row and is meant to drop the remainder.
        const std::string x = std::to_string(20 + 15 * (i % 10)), y = std::to_string(60 + 15 * (i / 10));
        objects += R"(<ofd:PathObject ID=")" + std::to_string(100 + i) + R"(" Boundary="0 0 210 297" Fill="true">)" +
                   R"(<ofd:FillColor Value="255 0 0"/>)" + clipOf(zigzagData(clipSegments)) +
                   "<ofd:AbbreviatedData>M " + x + " " + y + " L " + x + " 200 L 190 200 C</ofd:AbbreviatedData>"
                   "</ofd:PathObject>";
    }
    return greenPage(objects);
}

// Here a single clip sits on the composite object and holds for all the paths in its unit, where
// pathsUnderZigzagClips repeats the clip on each path. The object finds the unit by ID 40, so the
// two must keep the same number.
RenderPackage compositeClipOverPaths(int clipSegments, int paths)
{
    std::string content;
    for (int i = 0; i < paths; ++i) {
        // One hundred squares to a row, 2 mm apart, with the rows spread over 280 mm. For 250
        // paths (250 + 99) / 100 gives 3 rows, so path 249 lies at x 103 and y 10 + 280 * 2 / 3 =
        // 196.67. Rounding up counts a part-filled last row, which keeps all rows above 290 mm.
        const double x = 5 + 2 * (i % 100), y = 10 + 280.0 * (i / 100) / ((paths + 99) / 100);
        auto at = [](double x, double y) { return std::to_string(x) + " " + std::to_string(y); };
        content += R"(<ofd:PathObject ID=")" + std::to_string(100 + i) + R"(" Boundary="0 0 210 297" Fill="true")" +
                   R"( Stroke="false"><ofd:FillColor Value="255 0 0"/><ofd:AbbreviatedData>M )" + at(x, y) +
                   " L " + at(x + 1, y) + " L " + at(x + 1, y + 1) + " L " + at(x, y + 1) +
                   " C</ofd:AbbreviatedData></ofd:PathObject>";
    }
    // The clip is a polygon inscribed in a 90 mm circle about the page's middle: four segments
    // give 195 148.5, 105 238.5, 15 148.5 and 105 58.5. More segments barely change what is
    // visible but make the clip's outline longer.
    std::string circle;
    for (int i = 0; i < clipSegments; ++i) {
        const double turn = 2 * M_PI * i / clipSegments;
        circle += (i == 0 ? "M " : " L ") + std::to_string(105 + 90 * std::cos(turn)) + " " +
                  std::to_string(148.5 + 90 * std::sin(turn));
    }
    RenderPackage package = greenPage(R"(<ofd:CompositeObject ID="5" ResourceID="40" Boundary="0 0 210 297">)" +
                                      clipOf(circle + " C") + "</ofd:CompositeObject>");
    package.resources =
        R"(<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="40" Width="210" Height="297"><ofd:Content>)" +
        content + "</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>";
    return package;
}

// Each shape has a gradient with coordinates of its own, so no two shadings are equal.
RenderPackage shadedShapes(int count, bool radial)
{
    // Neither segment names a position, so blue belongs to the gradient's start and red to its
    // end.
    const std::string blueToRed = R"(<ofd:Segment><ofd:Color Value="0 0 255"/></ofd:Segment>)"
                                  R"(<ofd:Segment><ofd:Color Value="255 0 0"/></ofd:Segment>)";
    std::string objects;
    for (int i = 0; i < count; ++i) {
        // Twenty shapes to a row: shape 45 has left 5 + 10 * 5 = 55 and top 5 + 14 * 2 = 33.
        // Twenty rows fit, so shapes from number 400 on begin at 285 mm and run past the page's
        // lower edge.
        const double left = 5 + 10 * (i % 20), top = 5 + 14 * (i / 20);
        auto at = [](double x, double y) { return std::to_string(x) + " " + std::to_string(y); };
        std::string data, shading;
        if (radial) {
            // A circle of four Bezier quarters.
            const double cx = left + 4.5, cy = top + 6.5, r = 4.5, k = 0.5523 * r;
            // The control points lie k = 0.5523 * 4.5, about 2.49 mm, along the tangents from each
            // quarter's ends, which brings a cubic curve very close to a circular arc. The last
            // quarter ends on the starting point.
            data = "M " + at(cx + r, cy) + " B " + at(cx + r, cy + k) + " " + at(cx + k, cy + r) + " " +
                   at(cx, cy + r) + " B " + at(cx - k, cy + r) + " " + at(cx - r, cy + k) + " " + at(cx - r, cy) +
                   " B " + at(cx - r, cy - k) + " " + at(cx - k, cy - r) + " " + at(cx, cy - r) + " B " +
                   at(cx + k, cy - r) + " " + at(cx + r, cy - k) + " " + at(cx + r, cy) + " C";
            // Start and end points are the same, so the colours form concentric rings. The end
            // radius is written out as text and has to match r above for red to fall on the
            // circle's edge.
            shading = R"(<ofd:RadialShd StartPoint=")" + at(cx, cy) + R"(" EndPoint=")" + at(cx, cy) +
                      R"(" EndRadius="4.5">)" + blueToRed + "</ofd:RadialShd>";
        } else {
            data = "M " + at(left, top) + " L " + at(left + 9, top) + " L " + at(left + 9, top + 13) + " L " +
                   at(left, top + 13) + " C";
            // The axis follows the top edge, so the colour changes from left to right only and is
            // the same over the shape's height.
            shading = R"(<ofd:AxialShd StartPoint=")" + at(left, top) + R"(" EndPoint=")" + at(left + 9, top) +
                      R"(">)" + blueToRed + "</ofd:AxialShd>";
        }
        objects += R"(<ofd:PathObject ID=")" + std::to_string(100 + i) +
                   R"(" Boundary="0 0 210 297" Fill="true" Stroke="false"><ofd:AbbreviatedData>)" + data +
                   "</ofd:AbbreviatedData><ofd:FillColor>" + shading + "</ofd:FillColor></ofd:PathObject>";
    }
    return greenPage(objects);
}

// The pen goes back and forth between 11.5 10.5 and 10.5 10.5, so the data grow very long while
// the ink stays within about a millimetre.
RenderPackage longPathData(std::size_t operations)
{
    std::string data = "M 10 10";
    // Each operation adds 12 characters, so 14 apiece and 16 for the start hold the whole string
    // without moving it as it grows.
    data.reserve(operations * 14 + 16);
    for (std::size_t i = 0; i < operations; ++i)
        data += i % 2 ? " L 10.5 10.5" : " L 11.5 10.5";
    return greenPage(R"(<ofd:PathObject ID="5" Boundary="0 0 210 297"><ofd:AbbreviatedData>)" + data +
                     "</ofd:AbbreviatedData></ofd:PathObject>");
}

namespace {

// Computes the CRC that closes a PNG chunk, bit by bit and without a table. The bytes are read as
// unsigned, since a negative char would set the upper bits of the register as well.
std::uint32_t crc32Of(const std::string &bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        // The mask 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch. It relies on unsigned
        // wrap-around.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its numbers with the highest byte first: 1 becomes the bytes 00 00 00 01. The length
// is given explicitly because those zeros would end a C string.
std::string bigEndian(std::uint32_t value)
{
    const std::uint32_t big = qToBigEndian(value);
    return std::string(reinterpret_cast<const char *>(&big), 4);
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length.
std::string pngChunk(const std::string &type, const std::string &data)
{
    return bigEndian(std::uint32_t(data.size())) + type + data + bigEndian(crc32Of(type + data));
}

}  // namespace

// Writes the file by hand, with no image object of that size. The rows are still held in memory
// once: side 2 takes 2 * (1 + 6) = 14 bytes, side 10,000 about 300 MB. The casts to qsizetype come
// before the multiplication, which would overflow an int at a side of 30,000.
std::string blackPng(int side)
{
    // 8-bit RGB rows, each a filter byte and zeros: they deflate to almost nothing.
    const QByteArray rows(qsizetype(side) * (1 + 3 * qsizetype(side)), '\0');
    const QByteArray zlib = qCompress(rows, 9).mid(4);  // without Qt's length prefix
    // Width and height are followed by the bit depth, the colour type and three zero bytes. The
    // explicit length of 5 is needed, as the string would otherwise end at the first zero.
    const std::string header = bigEndian(std::uint32_t(side)) + bigEndian(std::uint32_t(side)) +
                               std::string("\x08\x02\x00\x00\x00", 5);
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", zlib.toStdString()) +
           pngChunk("IEND", "");
}

// All objects name the one resource with ID 30, so the picture's bytes are stored once however
// often it is drawn. The media path in the resources and the key in files must stay in step.
RenderPackage onePictureManyTimes(const std::string &pictureBytes, int objects)
{
    std::string content;
    for (int i = 0; i < objects; ++i) {
        // A row holds 150 pictures, 1 mm apart, and rows are 2 mm apart: object 301 lies at 6 9.
        // The page has room for 146 rows, so objects from number 21,900 on start at or below its
        // lower edge.
        const std::string x = std::to_string(5 + (i % 150)), y = std::to_string(5 + 2 * (i / 150));
        content += R"(<ofd:ImageObject ID=")" + std::to_string(100 + i) + R"(" ResourceID="30" Boundary=")" + x +
                   " " + y + R"( 1 1" CTM="1 0 0 1 0 0"/>)";
    }
    RenderPackage package = greenPage(content);
    package.resources = R"(<ofd:MultiMedias><ofd:MultiMedia ID="30" Type="Image" Format="PNG">)"
                        "<ofd:MediaFile>Res/picture.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>";
    package.files["Res/picture.png"] = pictureBytes;
    return package;
}

RenderPackage miterSpikes(int subpaths)
{
    // Each subpath runs out 50 mm and back a hundredth of a millimetre beside itself: its corner's miter, as long
    // as the limit lets it be, reaches far past the page.
    std::string data;
    for (int i = 0; i < subpaths; ++i) {
        // The first subpath runs from 105 148 to 155 148 and back to 105 147.99. The angle at its
        // tip is about 0.01 / 50 = 0.0002 radians, which puts the miter's length over the line
        // width near 10000, the very limit set below.
        const double angle = 6.283185307179586 * i / subpaths;
        const double x = 105 + 50 * std::cos(angle), y = 148 + 50 * std::sin(angle);
        // These need the six decimals of to_string: rounded to two, the 0.01 mm offset would
        // become zero or a wrong direction for many angles.
        data += "M 105 148 L " + std::to_string(x) + " " + std::to_string(y) + " L " +
                std::to_string(105 + 0.01 * std::sin(angle)) + " " + std::to_string(148 - 0.01 * std::cos(angle)) + " ";
    }
    return greenPage(R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" LineWidth="3" Join="Miter" MiterLimit="10000">)"
                     "<ofd:AbbreviatedData>" +
                     data + "</ofd:AbbreviatedData></ofd:PathObject>");
}

RenderPackage packedMiterSpikes(int spikes)
{
    // A zig-zag 0.3 mm high across 190 mm, 2 mm wide, whose teeth lie a few thousandths of a millimetre apart: each
    // corner turns back on itself, and its miter reaches out about 95 mm, beside the thousands of others.
    std::string data = "M 10 150";
    // At 60,000 spikes the points lie 190 / 60,000 = 0.0032 mm apart. Over a height of 0.3 mm that
    // makes half the corner's angle about 0.0106 radians, and half the width, 1 mm, divided by it
    // gives the reach of about 95 mm.
    for (int i = 1; i <= spikes; ++i)
        data += " L " + std::to_string(10 + 190.0 * i / spikes) + (i % 2 ? " 150.3" : " 150");
    return greenPage(R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" LineWidth="2" Join="Miter" MiterLimit="10000">)"
                     "<ofd:AbbreviatedData>" +
                     data + "</ofd:AbbreviatedData></ofd:PathObject>");
}

// Each 200 mm line has a dash every 0.26 mm, about 770 dashes, and ten lines make some 7,700. A
// round cap on a 26.5 mm line has a radius of 13.25 mm, so with roundCaps each dash spreads over
// about fifty neighbours on either side. The lines are 28 mm apart, which leaves 1.5 mm between
// them.
RenderPackage denseWideDashes(bool roundCaps)
{
    std::string objects;
    for (int i = 0; i < 10; ++i)
        objects += R"(<ofd:PathObject ID=")" + std::to_string(100 + i) +
                   R"(" Boundary="0 0 210 297" LineWidth="26.5" DashPattern="0.13 0.13")" +
                   (roundCaps ? R"( Cap="Round")" : "") + "><ofd:AbbreviatedData>M 5 " + std::to_string(15 + 28 * i) +
                   " L 205 " + std::to_string(15 + 28 * i) + "</ofd:AbbreviatedData></ofd:PathObject>";
    return greenPage(objects);
}

// With Alpha 128 each picture has to be blended with what lies beneath it, so none can be skipped
// as hidden. The angle differs for each object, so a picture turned for one does not fit the next.
RenderPackage turnedTranslucentPictures(int objects)
{
    // A 400 x 400 picture turned a little more each time, each over the whole page.
    QImage picture(400, 400, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    std::string content;
    for (int i = 0; i < objects; ++i) {
        // c and s are the matrix's scale of 300 mm times the cosine and sine. The last two CTM
        // values move the unit square's centre to 105 148: for the first object c is 286.60 and s
        // is 88.66, which gives 105 - 98.97 = 6.03 for the horizontal shift.
        const double angle = 0.3 + 0.001 * i, c = 300 * std::cos(angle), s = 300 * std::sin(angle);
        content += R"(<ofd:ImageObject ID=")" + std::to_string(100 + i) +
                   R"(" ResourceID="30" Boundary="0 0 210 297" Alpha="128" CTM=")" + std::to_string(c) + " " +
                   std::to_string(s) + " " + std::to_string(-s) + " " + std::to_string(c) + " " +
                   std::to_string(105 - (c - s) / 2) + " " + std::to_string(148 - (s + c) / 2) + R"("/>)";
    }
    RenderPackage package = greenPage(content);
    package.resources = R"(<ofd:MultiMedias><ofd:MultiMedia ID="30" Type="Image" Format="PNG">)"
                        "<ofd:MediaFile>Res/picture.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>";
    package.files["Res/picture.png"] = png.toStdString();
    return package;
}

// The matrix stretches the picture over a 100 mm square whatever its pixel size, so a large
// picture has to be reduced and one that is not square is distorted.
RenderPackage pictureShownSmaller(const std::string &pictureBytes)
{
    RenderPackage package = greenPage(
        R"(<ofd:ImageObject ID="100" ResourceID="30" Boundary="20 20 100 100" CTM="100 0 0 100 0 0"/>)");
    package.resources = R"(<ofd:MultiMedias><ofd:MultiMedia ID="30" Type="Image" Format="PNG">)"
                        "<ofd:MediaFile>Res/picture.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>";
    package.files["Res/picture.png"] = pictureBytes;
    return package;
}

// The generator's seed is fixed, so a given side always yields the same pixels.
std::string noisePng(int side)
{
    // Pixels of a simple generator: the deflated rows are about as large as the pixels, as in a scan.
    QImage picture(side, side, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < side; ++y) {
        // The row pointer is fetched for each line, as a picture's lines are addressed by their
        // own stride.
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < side; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top 24 bits of the state become red, green and blue, since the low bits of such
            // a generator repeat after short periods. The alpha byte is set to opaque.
            row[x] = 0xff000000u | (state >> 8);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png.toStdString();
}

// The grey rises by one every 4 pixels and starts again after 256, and each band of 50 rows adds
// 0, 40, 80 or 120. At x 100 and y 120 it is 25 + 80 = 105. The highest value is 63 + 120 = 183,
// so the cast to a byte loses nothing.
QImage greyStripes(int width, int height)
{
    // Soft stripes: a small file whose every scan still walks all the picture's blocks.
    QImage picture(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        uchar *row = picture.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = uchar(x / 4 % 64 + y / 50 % 4 * 40);
    }
    return picture;
}

std::string jpegFile(const QImage &picture, bool progressive)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // The scan mode must be chosen before write, which encodes the picture at once.
    writer.setProgressiveScanWrite(progressive);
    writer.write(picture);
    return jpeg.toStdString();
}

// All the paths name the last parameter, so a reader that searches the list from the front passes
// every entry for each path. With 3 parameters the IDs are 1000 to 1002 and the paths ask for
// 1002.
RenderPackage manyDrawParams(int params, int paths)
{
    std::string resources = "<ofd:DrawParams>";
    for (int i = 0; i < params; ++i)
        resources += R"(<ofd:DrawParam ID=")" + std::to_string(1000 + i) +
                     R"(" LineWidth="0.5"><ofd:StrokeColor Value="255 0 0"/></ofd:DrawParam>)";
    resources += "</ofd:DrawParams>";
    const std::string last = std::to_string(1000 + params - 1);
    std::string content;
    for (int i = 0; i < paths; ++i)
        content += R"(<ofd:PathObject ID=")" + std::to_string(100 + i) + R"(" DrawParam=")" + last +
                   R"(" Boundary="10 10 2 2"><ofd:AbbreviatedData>M 0 0 L 2 2</ofd:AbbreviatedData>)"
                   "</ofd:PathObject>";
    RenderPackage package = greenPage(content);
    package.resources = resources;
    return package;
}

// The parameters form a ring: with a chain of 3, 1 refers to 2, 2 to 3 and 3 back to 1. Each ID is
// defined sharing times, so a reader that followed every duplicate would have sharing to the power
// of chain ways to try, and one that does not notice the ring would never finish.
RenderPackage sharedDrawParamChain(int sharing, int chain, int paths)
{
    std::string resources = "<ofd:DrawParams>";
    for (int id = 1; id <= chain; ++id) {
        const std::string parent = std::to_string(id % chain + 1);
        // Only the chain's last ID sets a width and colour, so a path that starts at 1 must follow
        // all the links to find them. Both alternatives also close the opening tag.
        const std::string own = id == chain ? R"( LineWidth="0.5"><ofd:StrokeColor Value="255 0 0"/>)" : ">";
        for (int i = 0; i < sharing; ++i)
            resources += R"(<ofd:DrawParam ID=")" + std::to_string(id) + R"(" Relative=")" + parent + "\"" + own +
                         "</ofd:DrawParam>";
    }
    resources += "</ofd:DrawParams>";
    std::string content;
    for (int i = 0; i < paths; ++i)
        content += R"(<ofd:PathObject ID=")" + std::to_string(100000 + i) +
                   R"(" DrawParam="1" Boundary="10 10 50 50"><ofd:AbbreviatedData>M 0 0 L 50 50</ofd:AbbreviatedData>)"
                   "</ofd:PathObject>";
    RenderPackage package = greenPage(content);
    package.resources = resources;
    return package;
}

// The attributes go into the tag as they are, so they must be complete name and value pairs, such
// as Join="Round".
RenderPackage strokedPath(const std::string &data, double width, const std::string &attributes)
{
    return greenPage(R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" LineWidth=")" + std::to_string(width) + "\" " +
                     attributes + "><ofd:AbbreviatedData>" + data + "</ofd:AbbreviatedData></ofd:PathObject>");
}

RenderPackage filledPath(const std::string &data, const std::string &rule)
{
    return greenPage(R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" Stroke="false" Fill="true" Rule=")" + rule +
                     R"("><ofd:FillColor Value="0 0 0"/><ofd:AbbreviatedData>)" + data +
                     "</ofd:AbbreviatedData></ofd:PathObject>");
}

namespace {

// Two decimals, a hundredth of a millimetre, keep long path data short. The buffer is ample for
// page coordinates; snprintf would cut off a longer text.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

// Four rings have radii 25, 50, 75 and 100 mm. They all turn the same way, so a nonzero fill
// covers the whole disc while an even-odd fill leaves every other ring empty.
std::string ringsData(int count)
{
    std::string data;
    const double k = 0.5522847498, cx = 105, cy = 148.5;
    for (int i = 1; i <= count; ++i) {
        const double r = 100.0 * i / count;
        auto point = [&](double x, double y) { return " " + number(cx + x) + " " + number(cy + y); };
        data += (data.empty() ? "M" : " M") + point(r, 0);
        data += " B" + point(r, k * r) + point(k * r, r) + point(0, r);
        data += " B" + point(-k * r, r) + point(-r, k * r) + point(-r, 0);
        data += " B" + point(-r, -k * r) + point(-k * r, -r) + point(0, -r);
        data += " B" + point(k * r, -r) + point(r, -k * r) + point(r, 0);
    }
    return data;
}

// A smooth curve that wanders over x 15 to 195 and y 18 to 278 and crosses itself as it goes on,
// in steps of at most about 0.3 mm. The first step goes to 105.19 148.17. The reserved size is an
// estimate, and the string grows past it if needed.
std::string walkData(int segments)
{
    std::string data = "M 105 148";
    data.reserve(std::size_t(segments) * 14);
    for (int i = 1; i <= segments; ++i)
        data += " L " + number(105 + 90 * std::sin(i * 0.0021)) + " " +
                number(148 + 130 * std::sin(i * 0.0013) * std::cos(i * 0.00031));
    return data;
}

// Separate horizontal lines spread evenly from y 10 to 287: three lie at 10, 148.5 and 287. The
// max keeps a single line, which lies at 10, from dividing by zero.
std::string rulingsData(int lines)
{
    std::string data;
    for (int i = 0; i < lines; ++i) {
        const std::string y = number(10 + 277.0 * i / std::max(1, lines - 1));
        data += (data.empty() ? "M 5 " : " M 5 ") + y + " L 205 " + y;
    }
    return data;
}

// Long straight strokes between scattered points, so the segments cross one another all over the
// page.
std::string scribbleData(int segments)
{
    unsigned state = 11;
    auto next = [&state](double range) {
        // The state's top 24 bits over 2^24 give a fraction from 0 up to but not including 1,
        // scaled to leave 5 mm at either edge. The first call turns 11 into 1032213998, a fraction
        // of 0.2403, and so 53.07 for a range of 210.
        state = state * 1664525u + 1013904223u;
        return number(5 + (state >> 8) / double(1 << 24) * (range - 10));
    };
    std::string data = "M " + next(210);
    // x and y are drawn in separate statements because both calls advance the same state: within
    // one expression their order is not fixed, and the path could differ from one compiler to
    // another.
    data += " " + next(297);
    for (int i = 0; i < segments; ++i) {
        data += " L " + next(210);
        data += " " + next(297);
    }
    return data;
}

// Steps of 0.3 mm in random directions, held inside a square about 105 148, so a small side packs
// many short crossing segments into little space. The side must not be negative, as clamp needs
// its lower bound at or below its upper one.
std::string squareWalkData(int segments, double side)
{
    unsigned state = 5;
    double x = 105, y = 148;
    std::string data = "M 105 148";
    data.reserve(std::size_t(segments) * 14);
    for (int i = 0; i < segments; ++i) {
        state = state * 1664525u + 1013904223u;
        const double angle = (state >> 8) / double(1 << 24) * 6.283185307179586;
        x = std::clamp(x + 0.3 * std::cos(angle), 105 - side / 2, 105 + side / 2);
        y = std::clamp(y + 0.3 * std::sin(angle), 148 - side / 2, 148 + side / 2);
        // Only the written text is rounded; x and y keep their full precision, so rounding errors
        // do not add up along the walk.
        data += " L " + number(x) + " " + number(y);
    }
    return data;
}

// One closed circle's text is repeated, so the copies coincide exactly and turn the same way. The
// winding number inside equals count: a nonzero fill always paints the disc, an even-odd one only
// for an odd count.
std::string stackedCirclesData(int count, double radius)
{
    const double k = 0.5522847498 * radius, cx = 105, cy = 148;
    auto point = [&](double x, double y) { return " " + number(cx + x) + " " + number(cy + y); };
    std::string circle = "M" + point(radius, 0);
    circle += " B" + point(radius, k) + point(k, radius) + point(0, radius);
    circle += " B" + point(-k, radius) + point(-radius, k) + point(-radius, 0);
    circle += " B" + point(-radius, -k) + point(-k, -radius) + point(0, -radius);
    circle += " B" + point(k, -radius) + point(radius, -k) + point(radius, 0) + " C";
    std::string data;
    for (int i = 0; i < count; ++i)
        data += (i ? " " : "") + circle;
    return data;
}

std::string archesData(int count)
{
    std::string data = "M 5 5";
    data.reserve(std::size_t(count) * 48);
    for (int i = 0; i < count; ++i) {
        // A row takes 4,000 arches of 0.05 mm, 200 mm in all: arch 4,001 starts a step into the
        // second row, at x 5.05 and y 6.8. There is no move between rows, so the first arch of a
        // new row sweeps back from the right edge.
        const double x = 5 + 0.05 * (i % 4'000), y = 5 + 1.8 * (i / 4'000);
        data += " B " + number(x + 0.01) + " " + number(y - 0.5) + " " + number(x + 0.04) + " " + number(y - 0.5) +
                " " + number(x + 0.05) + " " + number(y);
    }
    return data;
}

// Each line goes to the vertex nearly opposite: five points are visited in the order 0, 2, 4, 1,
// 3. The count should be odd; with an even one the path only goes back and forth between two
// opposite points.
std::string starData(int points, double radius)
{
    std::string data;
    for (int i = 0; i < points; ++i) {
        // The product is taken in 64 bits, as 100,000 points would bring it to about
        // 5,000,000,000, beyond an int.
        const double angle = 6.283185307179586 * double((std::int64_t(i) * (points / 2)) % points) / points;
        data += (i ? " L " : "M ") + number(105 + radius * std::cos(angle)) + " " + number(148 + radius * std::sin(angle));
    }
    return data + " C";
}

// Separate S-shaped curves from x 10 to 190 mm further right, evenly spaced from y 20 to 277.
// Their control points lie 40 mm above and below, yet the curves stray only about 11.5 mm from
// their middle line and so stay on the page.
std::string curvesData(int count)
{
    std::string data;
    for (int i = 0; i < count; ++i) {
        const double y = 20 + 257.0 * i / std::max(count - 1, 1);
        data += (data.empty() ? "M 10 " : " M 10 ") + number(y) + " B 70 " + number(y - 40) + " 140 " +
                number(y + 40) + " 200 " + number(y);
    }
    return data;
}

namespace {

// One text object of that many glyphs 1 of the font, `size` millimetres each, set 0.1 mm apart from the page's left
// edge with their baseline `size` plus 20 mm down.
RenderPackage glyphsOfFont(const std::string &font, int count, double size)
{
    // The characters only supply the count that CodeCount refers to; what is drawn comes from the
    // glyph list. Three glyphs give the codes aaa, the glyphs 1 1 1 and the deltas 0.1 0.1, one
    // fewer because a delta lies between two glyphs.
    std::string codes(std::size_t(count), 'a'), glyphs, deltas;
    for (int i = 0; i < count; ++i) {
        glyphs += i ? " 1" : "1";
        if (i > 0)
            deltas += i > 1 ? " 0.1" : "0.1";
    }
    const std::string n = std::to_string(count);
    RenderPackage package = greenPage(
        R"(<ofd:TextObject ID="5" Boundary="0 0 210 297" Font="3" Size=")" + number(size) +
        R"("><ofd:CGTransform CodePosition="0" CodeCount=")" + n + R"(" GlyphCount=")" + n + R"("><ofd:Glyphs>)" +
        glyphs + R"(</ofd:Glyphs></ofd:CGTransform><ofd:TextCode X="0" Y=")" + number(size + 20) +
        R"(" DeltaX=")" + deltas + R"(">)" + codes + "</ofd:TextCode></ofd:TextObject>");
    package.resources = R"(<ofd:Fonts><ofd:Font ID="3" FontName="Crafted" FamilyName="Crafted"><ofd:FontFile>)"
                        "crafted.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>";
    package.files["Doc_0/Res/crafted.ttf"] = font;
    return package;
}

}  // namespace

// The outline is a plain square of four points, so the load comes from the area painted again and
// again, as the glyphs lie only 0.1 mm apart.
RenderPackage largeGlyphs(int count, double size)
{
    return glyphsOfFont(trueTypeWithContour({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}), count, size);
}

// Here the load lies in the outline's many points. The step shrinks as points grow, 16 units for
// 2,000 points, and stops at 1 from 32,000 on, since glyph coordinates are whole units. The inner
// max keeps the division from meeting zero.
RenderPackage zigzagGlyphs(int count, int points, double size)
{
    // Across 16,000 units of a 16,384-unit em, three quarters of it high.
    const int step = std::max(1, 32'000 / std::max(points, 2));
    return glyphsOfFont(trueTypeWithContour(zigzagContour(points, step, 12'000), 16'384), count, size);
}

}  // namespace marvane::test::hostile
