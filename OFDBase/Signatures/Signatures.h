#pragma once
// A package's signatures list (Signatures.xml) with every signature description it names, loaded once when
// the package opens and only read afterwards (by the validator and the seal renderer).

#include "SealPicture.h"
#include "Signatures/DescriptionLocations.h"
#include "Signatures/PackageFiles.h"
#include "Signatures/Signature.h"
#include "Signatures/SignatureInfo.h"
#include "basicStructure/xmlObject.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace ofd {

class OFDFileHandler;

class Signatures : public xmlObject {
public:
    using LoadedSignature = std::pair<std::shared_ptr<Signature>, SignatureInfo>;

    // An empty list over the package; description files are read through `package`, by default the files
    // of the handler's package.
    explicit Signatures(OFDFileHandler *handler, std::shared_ptr<const PackageFiles> package = nullptr);
    explicit Signatures(std::shared_ptr<const PackageFiles> package);
    ~Signatures() override = default;

    // Reads the list, then loads every entry's description file; false (nothing loaded) for an empty text.
    bool loadStream(const std::string &text) override;
    // Reads MaxSignId and the entries; true.
    bool xmlAnalyzer(const pugi::xml_node &root) override;
    void destory() override {}

    // An empty text gives 0; digits only give their value (at least 1); "s" or "S" and digits give the
    // digits' value; anything else, or a value beyond a 32-bit signed integer, gives 0.
    void setMaxSignId(const std::string &text);
    // "s" and MaxSignId with at least three digits ("s001").
    std::string getMaxSignId() const;
    std::uint32_t getMaxSignIdValue() const { return MaxSignId; }

    void addSignatureInfo(const SignatureInfo &info) { signatureInfos.push_back(info); }
    const std::vector<SignatureInfo> &getSignatureInfos() const { return signatureInfos; }
    // The entries whose description file loaded, each with its description, in list order.
    std::vector<LoadedSignature> &getSignatures() { return signatures; }
    const std::vector<LoadedSignature> &getSignatures() const { return signatures; }
    // The description of entry `index` of getSignatureInfos(); null when it did not load.
    std::shared_ptr<Signature> getDescription(size_t index) const;
    // The list names at least one signature (whether or not its description loaded: a signature whose
    // description is missing is still checked, and fails).
    bool hasSignature() const { return !signatureInfos.empty(); }

    const std::shared_ptr<const PackageFiles> &getPackage() const { return package; }
    OFDFileHandler *getHandler() const { return handler; }

    // The package entry of a description file named by a list entry (see the class's loading rules);
    // empty when it cannot be found.
    std::string descriptionPath(const ST_Loc &baseLoc) const;
    // How the locations written in a loaded description find their package files.
    DescriptionLocations locationsOf(const Signature &signature) const;

    // The one picture object kept for a seal while the package is open: the kept one with the same type and
    // bytes as `picture`, else `picture`, kept from now on. Null stays null. Any thread may ask.
    std::shared_ptr<const SealPicture> keepSealPicture(std::shared_ptr<const SealPicture> picture) const;

private:
    // The description read from the package entry `path`; null when it is missing, empty or unreadable.
    std::shared_ptr<Signature> loadDescription(const std::string &path) const;

    OFDFileHandler *handler = nullptr;
    std::shared_ptr<const PackageFiles> package;
    std::uint32_t MaxSignId = 0;
    std::vector<SignatureInfo> signatureInfos;
    std::vector<LoadedSignature> signatures;
    std::vector<std::shared_ptr<Signature>> descriptions;  // one per entry, null when not loaded
    std::vector<std::string> descriptionEntries;           // the distinct entries of the loaded descriptions
    struct SealPictures {
        std::mutex mutex;
        std::vector<std::shared_ptr<const SealPicture>> kept;
    };
    std::shared_ptr<SealPictures> sealPictures = std::make_shared<SealPictures>();
};

}  // namespace ofd
