#pragma once
// The signed information of one signature description (Signature.xml): who made it, the signature method,
// the protected package files with their digests, where the seal is shown, and the seal files.

#include "Annotation/Parameter.h"
#include "basicStructure/ST_Base.h"
#include "basicStructure/ST_Box.h"
#include "basicStructure/ST_Loc.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ofd {

class Provider {
public:
    void setProviderName(const std::string &value) { ProviderName = value; }
    std::string getProviderName() const { return ProviderName; }
    void setVersion(const std::string &value) { Version = value; }
    std::string getVersion() const { return Version; }
    void setCompany(const std::string &value) { Company = value; }
    std::string getCompany() const { return Company; }
    void setProtocolVer(const std::string &value) { ProtocolVer = value; }
    std::string getProtocolVer() const { return ProtocolVer; }
    void setExtendData(const std::vector<char> &value) { ExtendData = value; }
    std::vector<char> getExtendData() const { return ExtendData; }

private:
    std::string ProviderName;
    std::string Version;
    std::string Company;
    std::string ProtocolVer;
    std::vector<char> ExtendData;
};

// The signature's provider. Its version, company, protocol version and extension data are its own fields
// (hiding the base's); the provider name is the base's.
class SignatureProvider : public Provider {
public:
    void setVersion(const std::string &value) { Version = value; }
    std::string getVersion() const { return Version; }
    void setCompany(const std::string &value) { Company = value; }
    std::string getCompany() const { return Company; }
    void setProtocolVer(const std::string &value) { ProtocolVer = value; }
    std::string getProtocolVer() const { return ProtocolVer; }
    void setExtendData(const std::vector<char> &value) { ExtendData = value; }
    std::vector<char> getExtendData() const { return ExtendData; }

private:
    std::string Version;
    std::string Company;
    std::string ProtocolVer;
    std::vector<char> ExtendData;
};

// One protected package file and the Base64 text of its digest. The two texts are held once for every
// reference that names that file with that digest (see SharedNamings): a document sealed a thousand times
// names its parts a thousand times over.
class Reference {
public:
    struct Naming {
        ST_Loc fileRef;
        std::string checkValue;
    };

    Reference() = default;
    Reference(ST_Loc fileRef, std::string checkValue)
        : naming(std::make_shared<const Naming>(Naming{std::move(fileRef), std::move(checkValue)}))
    {
    }
    explicit Reference(std::shared_ptr<const Naming> naming) : naming(std::move(naming)) {}
    void setFileRef(const ST_Loc &value) { *this = Reference(value, getCheckValue()); }
    const ST_Loc &getFileRef() const { return texts().fileRef; }
    void setCheckValue(const std::string &value) { *this = Reference(getFileRef(), value); }
    const std::string &getCheckValue() const { return texts().checkValue; }

private:
    const Naming &texts() const
    {
        static const Naming none;
        return naming ? *naming : none;
    }

    std::shared_ptr<const Naming> naming;
};

// The namings a reading of descriptions has made, each given again to every later reference of the same
// two texts. A run of texts whose hashes meet more than kMostAlike times is not looked through further:
// such references get namings of their own, so that no chosen set of texts makes the look-ups quadratic.
class SharedNamings {
public:
    static constexpr size_t kMostAlike = 8;
    std::shared_ptr<const Reference::Naming> of(std::string_view fileRef, std::string_view checkValue);

private:
    std::unordered_map<size_t, std::vector<std::shared_ptr<const Reference::Naming>>> byHash;
};

class References {
public:
    // The digest's OID or registered name.
    void setCheckMethod(const std::string &value) { CheckMethod = value; }
    std::string getCheckMethod() const { return CheckMethod; }
    void reserve(size_t count) { references.reserve(count); }
    void addReference(Reference reference) { references.push_back(std::move(reference)); }
    std::vector<Reference> &getReferences() { return references; }
    const std::vector<Reference> &getReferences() const { return references; }
    // Whether some reference names the location (path texts compared without regard to case); false for
    // an empty location or an empty list.
    bool hasFile(const ST_Loc &location) const;

private:
    std::string CheckMethod;
    std::vector<Reference> references;
};

class Seal {
public:
    Seal() = default;
    explicit Seal(const ST_Loc &baseLoc) : BaseLoc(baseLoc) {}
    void setBaseLoc(const ST_Loc &value) { BaseLoc = value; }
    ST_Loc getBaseLoc() const { return BaseLoc; }
    void setImageLoc(const ST_Loc &value) { ImageLoc = value; }
    ST_Loc getImageLoc() const { return ImageLoc; }
    // True only when both locations are empty.
    bool isEmpty() const { return !BaseLoc.isValid() && !ImageLoc.isValid(); }

private:
    ST_Loc BaseLoc;
    ST_Loc ImageLoc;
};

// One place where the seal is shown: a box on the page with that object ID, clipped.
class StampAnnot {
public:
    void setID(const std::string &value) { ID = value; }
    std::string getID() const { return ID; }
    void setPageRef(const ST_TID &value) { PageRef = value; }
    ST_TID getPageRef() const { return PageRef; }
    void setBoundary(const ST_Box &value) { Boundary = value; }
    ST_Box getBoundary() const { return Boundary; }
    void setClip(const ST_Box &value) { Clip = value; }
    ST_Box getClip() const { return Clip; }

private:
    std::string ID;
    ST_TID PageRef;
    ST_Box Boundary;
    ST_Box Clip;
};

// A named, typed parameter of a signature (never read from Signature.xml).
class Signature_Parameter : public Parameter {
public:
    Signature_Parameter() = default;
    Signature_Parameter(const std::string &name, const std::string &type, const std::string &value)
        : Parameter(name, value), type(type)
    {
    }
    void setType(const std::string &text) { type = text; }
    std::string getType() const { return type; }

private:
    std::string type;
};

class SignedInfo {
public:
    void setProvider(const SignatureProvider &value) { Provider = value; }
    SignatureProvider getProvider() const { return Provider; }
    void setSignatureMethod(const std::string &value) { SignatureMethod = value; }
    std::string getSignatureMethod() const { return SignatureMethod; }
    void setReferences(References value) { references = std::move(value); }
    References &getReferences() { return references; }
    const References &getReferences() const { return references; }
    void addStampAnnot(const StampAnnot &annot) { stampAnnots.push_back(annot); }
    std::vector<StampAnnot> &getStampAnnots() { return stampAnnots; }
    const std::vector<StampAnnot> &getStampAnnots() const { return stampAnnots; }
    void setSeal(const Seal &value) { seal = value; }
    Seal getSeal() const { return seal; }
    void setParameters(const Signature_Parameter &value) { Parameters = value; }
    Signature_Parameter &getParameters() { return Parameters; }

private:
    SignatureProvider Provider;
    std::string SignatureMethod;
    References references;
    std::vector<StampAnnot> stampAnnots;
    Seal seal;
    Signature_Parameter Parameters;
};

}  // namespace ofd
