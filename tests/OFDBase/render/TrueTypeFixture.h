#pragma once
// A TrueType font built in test code: glyph 0 empty, glyph 1 one closed contour through the given points
// (font units, all on the curve), no character map: text reaches glyph 1 through its glyph index.

#include <string>
#include <utility>
#include <vector>

namespace marvane::test {

// The font file's bytes; unitsPerEm is the font's em (16 to 16384).
std::string trueTypeWithContour(const std::vector<std::pair<int, int>> &points, int unitsPerEm = 1000);

// A zig-zag of that many points between y = 0 and y = height, stepping right by step units.
std::vector<std::pair<int, int>> zigzagContour(int points, int step, int height);

}  // namespace marvane::test
