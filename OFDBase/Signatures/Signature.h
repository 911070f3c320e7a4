#pragma once
// One signature description file (Signature.xml): its signed information and the location of its
// signature value file. Read once when the package opens, only read afterwards.

#include "Signatures/SignedInfo.h"
#include "basicStructure/xmlObject.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ofd {

class OFDFileHandler;

class Signature : public xmlObject {
public:
    // The handler is kept for the package's sake, not owned, and may be null.
    explicit Signature(OFDFileHandler *handler = nullptr) : handler(handler) {}
    ~Signature() override = default;

    void setSignedInfo(const SignedInfo &value) { signedInfo = value; }
    SignedInfo *getSignedInfo() { return &signedInfo; }
    const SignedInfo *getSignedInfo() const { return &signedInfo; }
    void setSignedValue(const ST_Loc &value) { SignedValue = value; }
    ST_Loc getSignedValue() const { return SignedValue; }
    // The package entry this description was read from: its relative locations start from that folder.
    // Empty for a description not read from a package.
    void setEntry(const std::string &entry) { this->entry = entry; }
    const std::string &getEntry() const { return entry; }
    // The count of the bytes this description was read from, and their SM3 digest, taken as they were read
    // for a seal check, which needs no more of the file (an empty digest when not taken).
    void setReadDigest(std::vector<unsigned char> digest, std::uint64_t bytes)
    {
        readDigest = std::move(digest);
        readBytes = bytes;
    }
    const std::vector<unsigned char> &getReadDigest() const { return readDigest; }
    std::uint64_t getReadBytes() const { return readBytes; }

    // Reads a description's text where it lies (the text is changed), a text of megabytes in pieces with `stop`
    // asked between them (false once it says so), and lets go of the parsed tree afterwards: everything is read
    // into this object, and a description naming a part hundreds of thousands of times would otherwise be held
    // twice. Its references are read a few thousand at a time, the thread's reading stop
    // (PageObjectReader::ScopedStop) asked between them; they share their texts through `namings` when given.
    bool load(char *text, size_t size, const std::function<bool()> &stop, SharedNamings *namings = nullptr);
    // Reads the "Signature" element; true in every case (a file without one is an empty signature).
    bool xmlAnalyzer(const pugi::xml_node &root) override;
    // Reads one "SignedInfo" element into `info`. Without a "Provider" element nothing is read.
    void getXmlSignedInfo(const pugi::xml_node &node, SignedInfo &info) const;
    void destory() override {}

private:
    OFDFileHandler *handler = nullptr;
    SignedInfo signedInfo;
    ST_Loc SignedValue;
    std::string entry;
    std::vector<unsigned char> readDigest;
    std::uint64_t readBytes = 0;
    SharedNamings *shared = nullptr;  // while a load reads references
};

}  // namespace ofd
