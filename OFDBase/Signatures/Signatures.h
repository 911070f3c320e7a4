#pragma once
// The signature list of a package (its Signatures.xml): which signatures the package carries and where each
// signature's description lives. This is the reading the document engine needs when it opens a package
// (whether the package is signed); the seal engine's signatures model takes its place with the descriptions,
// seals and stamp annotations.

#include <memory>
#include <string>
#include <vector>

#include "basicStructure/ST_Loc.h"
#include "basicStructure/xmlObject.h"

namespace ofd {

class OFDFileHandler;

// One entry of the list.
class SignatureInfo {
public:
    void setID(const std::string &id) { ID = id; }
    std::string getID() const { return ID; }
    // 0 a seal, 1 a signature, -1 a kind the list does not name.
    void setType(int type) { Type = type; }
    int getType() const { return Type; }
    void setRelative(const std::string &relative) { Relative = relative; }
    std::string getRelative() const { return Relative; }
    // The description file's location as written.
    void setBaseLoc(const ST_Loc &location) { BaseLoc = location; }
    ST_Loc getBaseLoc() const { return BaseLoc; }

private:
    std::string ID;
    int Type = 0;
    std::string Relative;
    ST_Loc BaseLoc;
};

class Signatures : public xmlObject {
public:
    explicit Signatures(OFDFileHandler *handler) : handler(handler) {}

    // Reads the entries; false when the part has no signature list element.
    bool xmlAnalyzer(const pugi::xml_node &root) override;
    void destory() override {}

    OFDFileHandler *getFileHandler() const { return handler; }
    const std::vector<SignatureInfo> &getSignatureInfos() const { return entries; }
    // The package lists at least one signature.
    bool hasSignature() const { return !entries.empty(); }

private:
    OFDFileHandler *handler;  // not owned
    std::vector<SignatureInfo> entries;
};

}  // namespace ofd
