#pragma once
// A text object: runs of characters in one font resource and size. Text codes give each run's start and
// per-character offsets; glyph transforms say that a stretch of characters is drawn with given glyphs.

#include <optional>
#include <string>
#include <vector>

#include "basicStructure/CT_Color.h"
#include "basicStructure/SeldomSet.h"
#include "basicStructure/CT_GraphicUnit.h"

namespace ofd {

// Reading and character direction in degrees; readers store the attribute's integer unchanged.
enum class Direction : int { Angle0 = 0, Angle90 = 90, Angle180 = 180, Angle270 = 270 };

// One run of characters. X and Y remember whether they were given: a run without them continues where the
// earlier run that had them started, while an explicit 0 is a real coordinate.
class TextCode {
public:
    void setX(double x)
    {
        X = x;
        hasX_ = true;
    }
    void setY(double y)
    {
        Y = y;
        hasY_ = true;
    }
    void setCoordinate(double x, double y)
    {
        setX(x);
        setY(y);
    }
    double getX() const { return X; }
    double getY() const { return Y; }
    // Whether setX / setY was called (the readers call them only for attributes present in the part).
    bool hasX() const { return hasX_; }
    bool hasY() const { return hasY_; }

    // Offsets between characters as read; "g count value" repeat groups are expanded by
    // OFDUitls::parseDelta where the offsets are used.
    void setDeltaX(ST_Array delta) { DeltaX = std::move(delta); }
    const ST_Array &getDeltaX() const { return DeltaX; }
    void setDeltaY(ST_Array delta) { DeltaY = std::move(delta); }
    const ST_Array &getDeltaY() const { return DeltaY; }
    void setContent(const std::string &text) { Content = text; }
    const std::string &getContent() const { return Content; }

private:
    double X = 0;
    double Y = 0;
    bool hasX_ = false;
    bool hasY_ = false;
    ST_Array DeltaX;
    ST_Array DeltaY;
    std::string Content;  // UTF-8
};

// Characters from CodePosition (counted over the whole text object) for CodeCount characters are drawn as
// the GlyphCount glyphs listed in Glyphs.
class CT_CGTransform : public CT_Base {
public:
    CT_CGTransform() = default;

    // -1 is refused (logged, the old value kept); other values are stored.
    void setCodePosition(int position);
    int getCodePosition() const { return CodePosition; }
    // A negative count is refused (logged, the old value kept); 0 stores 1.
    void setCodeCount(int count);
    int getCodeCount() const { return CodeCount; }
    void setGlyphCount(int count);
    int getGlyphCount() const { return GlyphCount; }
    void setGlyphs(ST_Array glyphs) { Glyphs = std::move(glyphs); }
    const ST_Array &getGlyphs() const { return Glyphs; }

private:
    int CodePosition = -1;
    int CodeCount = -1;
    int GlyphCount = -1;
    ST_Array Glyphs;
};

class CT_Text : public CT_GraphicUnit {
public:
    CT_Text() = default;

    void setFont(ST_TID id) { FontID = id; }
    void setFont(long id) { FontID = ST_TID(static_cast<unsigned long long>(id)); }
    ST_TID getFont() const { return FontID; }
    // In millimetres.
    void setSize(double size) { Size = size; }
    double getSize() const { return Size; }
    void setStroke(bool stroke) { Stroke = stroke; }
    bool getStroke() const { return Stroke; }
    void setFill(bool fill) { Fill = fill; }
    bool getFill() const { return Fill; }
    // 0 means no horizontal scaling.
    void setHScale(double scale) { HScale = scale; }
    double getHScale() const { return HScale; }
    void setReadDirection(Direction direction) { ReadDirection = direction; }
    Direction getReadDirection() const { return ReadDirection; }
    void setCharDirection(Direction direction) { CharDirection = direction; }
    Direction getCharDirection() const { return CharDirection; }
    void setWeight(double weight) { Weight = weight; }
    double getWeight() const { return Weight; }
    void setItalic(bool italic) { Italic = italic; }
    bool getItalic() const { return Italic; }
    void setFillColor(CT_Color color) { FillColor.set(std::move(color)); }
    CT_Color getFillColor() const { return FillColor.get(); }
    void setStrokeColor(CT_Color color) { StrokeColor.set(std::move(color)); }
    CT_Color getStrokeColor() const { return StrokeColor.get(); }
    void addCGTransform(CT_CGTransform transform) { CGTransforms.push_back(std::move(transform)); }
    const std::vector<CT_CGTransform> &getCGTransforms() const { return CGTransforms; }
    void addTextCode(TextCode code) { TextCodes.push_back(std::move(code)); }
    const std::vector<TextCode> &getTextCodes() const { return TextCodes; }

private:
    ST_TID FontID;
    double Size = 0;
    bool Stroke = false;
    bool Fill = false;
    double HScale = 0;
    Direction ReadDirection = Direction::Angle0;
    Direction CharDirection = Direction::Angle0;
    double Weight = 0;
    bool Italic = false;
    SeldomSet<CT_Color> FillColor;
    SeldomSet<CT_Color> StrokeColor;
    std::vector<CT_CGTransform> CGTransforms;
    std::vector<TextCode> TextCodes;
};

// The glyph transforms of a text object as they were when the map was made, found by start position.
class CGTransformMap {
public:
    // A null text gives an empty map.
    explicit CGTransformMap(const CT_Text *text);
    // The first transform that starts exactly at position; none for a negative position or no match
    // (positions inside a transform's stretch do not match).
    std::optional<CT_CGTransform> get(int position) const;
    // The same transform, without a copy: it lives as long as the map; null when none.
    const CT_CGTransform *find(int position) const;
    // The same search in a list of transforms (a text object's own, while it is not changed).
    static const CT_CGTransform *find(const std::vector<CT_CGTransform> &transforms, int position);

private:
    std::vector<CT_CGTransform> transforms;
};

}  // namespace ofd
