#include "HostileFixtures.h"

namespace marvane::test::hostile {

namespace {

// A square path of that side filled with the colour (a FillColor element).
std::string filledSquare(int id, const std::string &fillColor, double side)
{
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
    return R"(<ofd:FillColor><ofd:Pattern Width=")" + step + R"(" Height=")" + step + R"("><ofd:CellContent>)" +
           cell + "</ofd:CellContent></ofd:Pattern></ofd:FillColor>";
}

const std::string kRed = R"(<ofd:FillColor Value="255 0 0"/>)";

}  // namespace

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

RenderPackage cellsOfTriangles(int triangles)
{
    std::string cell;
    for (int i = 0; i < triangles; ++i)
        cell += R"(<ofd:PathObject ID=")" + std::to_string(100 + i) +
                R"(" Boundary="0 0 1 1" Fill="true" Stroke="false"><ofd:FillColor Value="255 0 0"/>)"
                "<ofd:AbbreviatedData>M 0 0 L 1 0 L 0 1 C</ofd:AbbreviatedData></ofd:PathObject>";
    return greenPage(box(pattern("1.1", cell)));
}

RenderPackage nestedAverages(int levels, int paths)
{
    // Built from the innermost level out: its cell holds plain paths only.
    std::string fill = kRed;
    for (int level = levels; level >= 1; --level) {
        const double step = level == 1 ? 1.1 : 0.01;
        std::string cell;
        for (int i = 0; i < paths; ++i)
            cell += filledSquare(100 + i, i == 0 ? fill : kRed, step / 2);
        fill = pattern(level == 1 ? "1.1" : "0.01", cell);
    }
    return greenPage(box(fill));
}

RenderPackage nestedPatterns(int depth)
{
    std::string fill = kRed;
    for (int level = 0; level < depth; ++level)
        fill = pattern("2.5", filledSquare(100 + level, fill, 2.5));
    return greenPage(box(fill));
}

RenderPackage longLines(int lines, const std::string &miterLimit)
{
    std::string objects;
    for (int i = 0; i < lines; ++i)
        objects += R"(<ofd:PathObject ID=")" + std::to_string(100 + i) +
                   R"(" Boundary="0 0 210 297" Stroke="true" LineWidth="0.5" MiterLimit=")" + miterLimit +
                   R"("><ofd:AbbreviatedData>M 0 0 L 1e6 1e6</ofd:AbbreviatedData></ofd:PathObject>)";
    return greenPage(objects);
}

RenderPackage wideLine()
{
    return greenPage(R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" Stroke="true" LineWidth="1e6">)"
                     "<ofd:AbbreviatedData>M 0 0 L 1e6 1e6</ofd:AbbreviatedData></ofd:PathObject>");
}

RenderPackage zigzag(int segments)
{
    std::string data = "M 5 50";
    for (int i = 1; i <= segments; ++i)
        data += " L " + std::to_string(5 + 200.0 * i / segments) + (i % 2 ? " 250" : " 50");
    return greenPage(R"(<ofd:PathObject ID="5" Boundary="0 0 210 297" Stroke="true" LineWidth="50" Join="Miter")"
                     R"( MiterLimit="1e9"><ofd:AbbreviatedData>)" +
                     data + "</ofd:AbbreviatedData></ofd:PathObject>");
}

}  // namespace marvane::test::hostile
