#pragma once
// One entry of a package's signatures list (Signatures.xml), and the labels of the signature kinds.

#include "SignatureStatusInfo.h"
#include "basicStructure/ST_Loc.h"

#include <string>

namespace ofd {

// "Seal" for 0, "Sign" for 1, empty for any other kind.
std::string getSigTypeLabel(SigType type);
// 0 for an empty text or "Seal", 1 for "Sign", -1 for any other text (exact, case-sensitive).
SigType getLabelSigType(const std::string &label);

class SignatureInfo {
public:
    void setID(const std::string &value) { ID = value; }
    std::string getID() const { return ID; }
    void setType(SigType value) { type = value; }
    SigType getType() const { return type; }
    void setRelative(const std::string &value) { Relative = value; }
    std::string getRelative() const { return Relative; }
    // The description file's location as the list writes it.
    void setBaseLoc(const ST_Loc &value) { BaseLoc = value; }
    ST_Loc getBaseLoc() const { return BaseLoc; }

private:
    std::string ID;
    SigType type = 0;
    std::string Relative;
    ST_Loc BaseLoc;
};

}  // namespace ofd
