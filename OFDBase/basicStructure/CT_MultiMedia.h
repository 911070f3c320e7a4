#pragma once
// A multimedia resource: a media file in the package (image, sound or video) with its kind and format.
// MultiMedia is the resource file's form, with the ID that image objects name.

#include <string>

#include "basicStructure/CT_Base.h"
#include "basicStructure/WithID.h"
#include "basicStructure/ST_Loc.h"

namespace ofd {

namespace OFD_MultiMedia {

enum class Type : int { None = -1, Image = 0, Audio = 1, Video = 2 };

// Exact label lookup ("Image", "Audio", "Video"); -1 for any other text.
Type getMultiMediaLabelToType(const std::string &label);
// The label; "" for a value outside the table.
std::string getMultiMediaTypeToLabel(const Type &type);

}  // namespace OFD_MultiMedia

class CT_MultiMedia : public CT_Base {
public:
    CT_MultiMedia() = default;

    void setID(ST_TID id) { ObjID = id; }
    ST_TID getID() const { return ObjID; }
    void setType(const OFD_MultiMedia::Type &type) { Type = type; }
    OFD_MultiMedia::Type getType() const { return Type; }
    void setFormat(const std::string &format) { Format = format; }
    std::string getFormat() const { return Format; }
    void setMediaFile(const ST_Loc &location) { MediaFile = location; }
    ST_Loc getMediaFile() const { return MediaFile; }
    // A kind is known: a resource whose "Type" is outside the table reads like one that was not found.
    bool isVaild() const { return Type != OFD_MultiMedia::Type::None; }

private:
    OFD_MultiMedia::Type Type = OFD_MultiMedia::Type::None;
    std::string Format;
    ST_Loc MediaFile;
};

// A multimedia resource as a resource file lists it; ID is the resource ID (the ObjID stays 0).
class MultiMedia : public WithID<CT_MultiMedia> {};

}  // namespace ofd
