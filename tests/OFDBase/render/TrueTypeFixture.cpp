/*
 * Assembles a small TrueType font in memory as a string of big-endian bytes. The outline is
 * encoded first, because the other tables take its bounding box, point count and byte length. The
 * tables collect in a map by tag, and a last pass writes the directory and the table data side by
 * side, so each entry's offset is known as its data is appended. The zig-zag maker supplies an
 * outline with as many points as a test asks for.
 */
#include "TrueTypeFixture.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace marvane::test {

namespace {

// High byte first. The masks keep the low 16 bits, so a negative value comes out in two's
// complement: -200 gives the bytes FF 38.
void put16(std::string &out, int value)
{
    out += char((value >> 8) & 0xff);
    out += char(value & 0xff);
}

void put32(std::string &out, std::uint32_t value)
{
    put16(out, int(value >> 16));
    put16(out, int(value & 0xffff));
}

// Sums the table as big-endian 32-bit words, wrapping on overflow. The table is taken by value, so
// the zero padding (5 bytes become 8) stays out of the caller's copy.
std::uint32_t checksum(std::string table)
{
    table.resize((table.size() + 3) / 4 * 4, '\0');
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4)
        sum += std::uint32_t(std::uint8_t(table[i])) << 24 | std::uint32_t(std::uint8_t(table[i + 1])) << 16 |
               std::uint32_t(std::uint8_t(table[i + 2])) << 8 | std::uint32_t(std::uint8_t(table[i + 3]));
    return sum;
}

}  // namespace

// Even points lie on the baseline and odd ones at the height, half a step further right: 3 points,
// step 100, height 500 give (0,0), (50,500), (100,0).
std::vector<std::pair<int, int>> zigzagContour(int points, int step, int height)
{
    std::vector<std::pair<int, int>> contour;
    for (int i = 0; i < points; ++i)
        contour.emplace_back(i / 2 * step + (i % 2) * step / 2, i % 2 ? height : 0);
    return contour;
}

std::string trueTypeWithContour(const std::vector<std::pair<int, int>> &points, int unitsPerEm)
{
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    for (const auto &[x, y] : points) {
        xMin = std::min(xMin, x);
        yMin = std::min(yMin, y);
        xMax = std::max(xMax, x);
        yMax = std::max(yMax, y);
    }
    std::string glyph;
    put16(glyph, 1);  // one contour
    put16(glyph, xMin);
    put16(glyph, yMin);
    put16(glyph, xMax);
    put16(glyph, yMax);
    put16(glyph, int(points.size()) - 1);
    put16(glyph, 0);  // no instructions
    glyph.append(points.size(), char(0x01));  // on the curve, two-byte coordinates
    // Coordinates are stored as differences from the previous point, all x before all y, the first
    // from 0: x of 0, 50, 100 is written 0, 50, 50.
    int last = 0;
    for (const auto &point : points) {
        put16(glyph, point.first - last);
        last = point.first;
    }
    last = 0;
    for (const auto &point : points) {
        put16(glyph, point.second - last);
        last = point.second;
    }
    glyph.resize((glyph.size() + 3) / 4 * 4, '\0');

    // The map keeps the tags sorted, as the table directory must be, and its references stay valid
    // while further tables are added.
    std::map<std::string, std::string> tables;
    std::string &head = tables["head"];
    put32(head, 0x00010000);
    put32(head, 0x00010000);
    put32(head, 0);           // checksum adjustment
    put32(head, 0x5F0F3CF5);  // magic
    put16(head, 0);
    put16(head, unitsPerEm);
    head.append(16, '\0');  // created, modified
    put16(head, xMin);
    put16(head, yMin);
    put16(head, xMax);
    put16(head, yMax);
    put16(head, 0);  // mac style
    put16(head, 8);  // lowest readable size
    put16(head, 2);
    put16(head, 1);  // long offsets in loca
    put16(head, 0);
    std::string &hhea = tables["hhea"];
    put32(hhea, 0x00010000);
    put16(hhea, unitsPerEm * 4 / 5);
    put16(hhea, -unitsPerEm / 5);
    put16(hhea, 0);
    put16(hhea, unitsPerEm);
    put16(hhea, 0);
    put16(hhea, 0);
    put16(hhea, std::max(xMax, 1));
    put16(hhea, 1);
    put16(hhea, 0);
    put16(hhea, 0);
    hhea.append(8, '\0');
    put16(hhea, 0);
    put16(hhea, 2);  // metrics for both glyphs
    std::string &maxp = tables["maxp"];
    put32(maxp, 0x00010000);
    put16(maxp, 2);
    put16(maxp, int(points.size()));
    put16(maxp, 1);
    put16(maxp, 0);
    put16(maxp, 0);
    put16(maxp, 2);
    maxp.append(16, '\0');
    std::string &hmtx = tables["hmtx"];
    for (int i = 0; i < 2; ++i) {
        put16(hmtx, unitsPerEm);
        put16(hmtx, 0);
    }
    std::string &loca = tables["loca"];
    // Three offsets bound two glyphs: 0 to 0 leaves glyph 0 empty, and glyph 1 runs from 0 to the
    // end of the outline.
    put32(loca, 0);
    put32(loca, 0);
    put32(loca, std::uint32_t(glyph.size()));
    tables["glyf"] = glyph;

    std::string font;
    put32(font, 0x00010000);
    put16(font, int(tables.size()));
    put16(font, 64);  // search range for 6 tables
    put16(font, 2);
    put16(font, int(tables.size()) * 16 - 64);
    std::uint32_t offset = 12 + 16 * std::uint32_t(tables.size());
    std::string data;
    for (const auto &[tag, table] : tables) {
        font += tag;
        put32(font, checksum(table));
        put32(font, offset + std::uint32_t(data.size()));
        // The entry holds the length without padding, while the data is padded so that the next
        // table starts on a multiple of four: head is 54 bytes long and takes up 56.
        put32(font, std::uint32_t(table.size()));
        data += table;
        data.resize((data.size() + 3) / 4 * 4, '\0');
    }
    return font + data;
}

}  // namespace marvane::test
