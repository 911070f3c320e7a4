#pragma once
// A file the document carries: its description in the attachment list and where it is in the package.

#include <string>

#include "basicStructure/CT_Base.h"
#include "basicStructure/ST_Loc.h"

namespace ofd {

class CT_Attachment : public CT_Base {
public:
    CT_Attachment() = default;

    void setID(std::string id) { ID = std::move(id); }
    std::string getID() const { return ID; }
    // The file name shown to the user.
    void setAttachmentName(std::string name) { Name = std::move(name); }
    std::string getAttachmentName() const { return Name; }
    void setFormat(std::string format) { Format = std::move(format); }
    std::string getFormat() const { return Format; }
    // Seconds since the epoch (UTC); 0 for none.
    void setCreationDate(unsigned long long date) { CreationDate = date; }
    unsigned long long getCreationDate() const { return CreationDate; }
    void setModDate(unsigned long long date) { ModDate = date; }
    unsigned long long getModDate() const { return ModDate; }
    // In kilobytes, as the list states it.
    void setSize(double size) { Size = size; }
    double getSize() const { return Size; }
    void setVisible(bool visible) { Visible = visible; }
    bool getVisible() const { return Visible; }
    void setUsage(std::string usage) { Usage = std::move(usage); }
    std::string getUsage() const { return Usage; }
    void setFileLoc(ST_Loc loc) { FileLoc = std::move(loc); }
    ST_Loc getFileLoc() const { return FileLoc; }

private:
    std::string ID;
    std::string Name;
    std::string Format;
    unsigned long long CreationDate = 0;
    unsigned long long ModDate = 0;
    double Size = 0;
    bool Visible = true;
    std::string Usage = "none";
    ST_Loc FileLoc;
};

class Attachment : public CT_Attachment {
public:
    Attachment() = default;
};

}  // namespace ofd
