#pragma once
// Colour spaces: the type (GRAY, RGB, CMYK), bits per component, an optional ICC profile in the package and
// an optional palette. ColorSpace is the resource file's form, with the ID lookups compare.

#include <string>
#include <vector>

#include "basicStructure/CT_Base.h"
#include "basicStructure/WithID.h"
#include "basicStructure/ST_Array.h"
#include "basicStructure/ST_Loc.h"

namespace ofd {

class OFD_ColorSpace {
public:
    enum class Type : int { UNKNOWN = -1, GRAY = 0, RGB = 1, CMYK = 2 };

    // "GRAY", "RGB", "CMYK"; "UNKNOWN" for any other value.
    static std::string getColorSpaceTypeToLabel(const Type &type);
    // Exact label lookup; -1 for any other text.
    static Type getColorSpaceLabelToType(const std::string &label);
};

enum class BitsPerComponent : int { Bits1 = 1, Bits2 = 2, Bits4 = 4, Bits8 = 8, Bits16 = 16 };

// One palette colour: its component values.
using CV = ST_Array;

class Palette {
public:
    Palette() = default;
    void addCV(CV value) { values.push_back(std::move(value)); }
    std::vector<CV> getCVs() const { return values; }

    // The entry a colour's Index names, counted from 0. A negative Index (a colour read without "Index" has
    // -1) or one past the last entry names nothing: an empty array.
    ST_Array getCVByIndex(int index) const;
    ST_Array getColorByIndex(int index) const { return getCVByIndex(index); }

private:
    std::vector<CV> values;
};

class CT_ColorSpace : public CT_Base {
public:
    CT_ColorSpace() = default;
    explicit CT_ColorSpace(const OFD_ColorSpace::Type &type) : Type(type) {}
    // Also sets the ObjID.
    CT_ColorSpace(const OFD_ColorSpace::Type &type, long id);

    void setID(ST_TID id) { ObjID = id; }
    ST_TID getID() const { return ObjID; }
    void setType(const OFD_ColorSpace::Type &type) { Type = type; }
    OFD_ColorSpace::Type getType() const { return Type; }
    void setBitsPerComponent(BitsPerComponent bits) { Bits = bits; }
    BitsPerComponent getBitsPerComponent() const { return Bits; }
    void setProfile(ST_Loc profile) { Profile = std::move(profile); }
    ST_Loc getProfile() const { return Profile; }
    void setPalette(Palette palette) { colours = std::move(palette); }
    Palette getPalette() const { return colours; }

private:
    OFD_ColorSpace::Type Type = OFD_ColorSpace::Type::UNKNOWN;
    BitsPerComponent Bits = BitsPerComponent::Bits8;
    ST_Loc Profile;
    Palette colours;
};

// A colour space as a resource file lists it; ID is the resource ID (the ObjID stays 0).
class ColorSpace : public WithID<CT_ColorSpace> {};

}  // namespace ofd
