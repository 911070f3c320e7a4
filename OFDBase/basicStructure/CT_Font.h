#pragma once
// A font resource: names, character set, style flags and an optional embedded font file in the package.
// Font is the resource file's form, with the ID that text objects name.

#include <string>

#include "basicStructure/CT_Base.h"
#include "basicStructure/WithID.h"
#include "basicStructure/ST_Loc.h"

namespace ofd {

namespace Charset {

enum class Type : int { Unknown = -1, symbol = 0, prc = 1, big5 = 2, shift_jis = 3, wansung = 4, johab = 5, unicode = 6 };

// Exact label lookup ("symbol", "prc", ... "unicode"); -1 for any other text.
Type getCharsetLabelToType(const std::string &label);
// The label; "" for a value outside the table.
std::string getCharsetTypeToLabel(const Type &type);

}  // namespace Charset

class CT_Font : public CT_Base {
public:
    CT_Font() = default;

    void setID(const ST_TID &id) { ObjID = id; }
    void setID(long id) { setObjID(id); }
    ST_TID getID() const { return ObjID; }
    void setFontName(const std::string &name) { FontName = name; }
    std::string getFontName() const { return FontName; }
    void setFamilyName(const std::string &name) { FamilyName = name; }
    std::string getFamilyName() const { return FamilyName; }
    void setCharset(const Charset::Type &charset) { CharsetType = charset; }
    Charset::Type getCharset() const { return CharsetType; }
    void setItalic(bool italic) { Italic = italic; }
    bool getItalic() const { return Italic; }
    void setBold(bool bold) { Bold = bold; }
    bool getBold() const { return Bold; }
    void setSerif(bool serif) { Serif = serif; }
    bool getSerif() const { return Serif; }
    void setFixedWidth(bool fixedWidth) { FixedWidth = fixedWidth; }
    bool getFixedWidth() const { return FixedWidth; }
    void setFontFile(ST_Loc location) { FontFile = std::move(location); }
    // An empty text gives an empty location.
    void setFontFile(const std::string &path) { FontFile = ST_Loc(path); }
    ST_Loc getFontFile() const { return FontFile; }

private:
    std::string FontName;
    std::string FamilyName;
    Charset::Type CharsetType = Charset::Type::unicode;
    bool Italic = false;
    bool Bold = false;
    bool Serif = false;
    bool FixedWidth = false;
    ST_Loc FontFile;
};

// A font as a resource file lists it; ID is the resource ID (the ObjID stays 0).
class Font : public WithID<CT_Font> {};

}  // namespace ofd
