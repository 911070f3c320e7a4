#pragma once
// A package's signatures list (Signatures.xml) with every signature description it names. The list is read
// when the package opens; the descriptions when first needed (a seal check, or a render that must know which
// stamps a page shows), on the thread that needs them and within its control, each within kMaxDescriptionBytes
// of its own, whatever the others hold. A reading its caller aborts keeps nothing and is done again, whole, by the next that
// asks; once read whole they are only read afterwards (by the validator and the seal renderer).

#include "LargePages.h"
#include "SealPicture.h"
#include "Signatures/DescriptionLocations.h"
#include "Signatures/PackageFiles.h"
#include "Signatures/Signature.h"
#include "Signatures/SignatureInfo.h"
#include "basicStructure/xmlObject.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace ofd {

class OFDFileHandler;
class RenderControl;

class Signatures : public xmlObject {
public:
    using LoadedSignature = std::pair<std::shared_ptr<Signature>, SignatureInfo>;

    // The most bytes one description may hold. A description is a few kilobytes of XML naming the protected
    // parts; one past this bound is left unread (descriptionOverBound), whatever the others hold.
    static constexpr std::uint64_t kMaxDescriptionBytes = std::uint64_t(64) << 20;

    // An empty list over the package; description files are read through `package`, by default the files
    // of the handler's package.
    explicit Signatures(OFDFileHandler *handler, std::shared_ptr<const PackageFiles> package = nullptr);
    explicit Signatures(std::shared_ptr<const PackageFiles> package);
    ~Signatures() override = default;

    // Reads the list; false (nothing loaded) for an empty text. The entries' descriptions are read when
    // first asked for.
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
    // Reads the descriptions unless they are read already, through `files` when given (another reader of the
    // same package: a thread that may not use the list's package, as a seal check that runs without the engine
    // lock, reads them without it), within the caller's control (may be null), heard between descriptions and
    // between the pieces of one. False when the control was aborted first: nothing is kept, and the next asker
    // reads them again. A seal check reading them asks `withDigests`: each description's SM3 digest is taken as
    // its bytes arrive (Signature::getReadDigest), so that the check need not inflate it again.
    bool readDescriptions(RenderControl *control, const PackageFiles *files = nullptr, bool withDigests = false) const;
    // The entries whose description file loaded, each with its description, in list order (read first, with
    // no control, unless read already).
    std::vector<LoadedSignature> &getSignatures() { return descriptionsRead().signatures; }
    const std::vector<LoadedSignature> &getSignatures() const { return descriptionsRead().signatures; }
    // The description of entry `index` of getSignatureInfos(); null when it did not load.
    std::shared_ptr<Signature> getDescription(size_t index) const;
    // The package entry of entry `index`'s description when that description holds more than
    // kMaxDescriptionBytes and was left unread; null otherwise.
    const std::string *descriptionOverBound(size_t index) const;
    // The list names at least one signature (whether or not its description loaded: a signature whose
    // description is missing is still checked, and fails).
    bool hasSignature() const { return !signatureInfos.empty(); }

    const std::shared_ptr<const PackageFiles> &getPackage() const { return package; }
    OFDFileHandler *getHandler() const { return handler; }

    // The package entry of a description file named by a list entry (see the class's loading rules);
    // empty when it cannot be found.
    std::string descriptionPath(const ST_Loc &baseLoc) const;
    // How the locations written in a loaded description find their package files, read through `files`
    // (another reader of the same package) when given, else through the list's package.
    DescriptionLocations locationsOf(const Signature &signature,
                                     std::shared_ptr<const PackageFiles> files = nullptr) const;

    // The one picture object kept for a seal while the package is open: the kept one with the same type and
    // bytes as `picture`, else `picture`, kept from now on. Null stays null. Any thread may ask.
    std::shared_ptr<const SealPicture> keepSealPicture(std::shared_ptr<const SealPicture> picture) const;

private:
    // What the descriptions of the list's entries gave.
    struct Read {
        std::vector<LoadedSignature> signatures;
        std::vector<std::shared_ptr<Signature>> byEntry;  // one per list entry, null when not loaded
        std::map<size_t, std::string> overBound;          // list entries whose description is too large, by index
        DescriptionLocations::Folders folders;            // those of the loaded descriptions
    };
    // The descriptions, read whole by the first asker whose control lets it finish.
    struct Descriptions {
        std::mutex reading;
        std::atomic<bool> done{false};
        Read read;  // set once, before done
    };
    // What the descriptions gave, read first with no control unless read already.
    Read &descriptionsRead() const;
    // Reads them into `into`; false when the control was aborted first.
    bool readDescriptions(Read &into, const PackageFiles *files, RenderControl *control, bool withDigests) const;
    // The description's entry into `path`, its search by contained name under the gate; false when the gate
    // ended that search before an answer.
    bool descriptionPath(const ST_Loc &baseLoc, const PackageFiles *files, const PackageFiles::SearchGate &gate,
                         std::string &path) const;
    // How loading one description ended.
    enum class Loaded { Parsed, Failed, TooLarge, Stopped };
    // The description read from the package entry `path` into `signature`: Failed when it is missing, empty or
    // unreadable, TooLarge when it holds more than kMaxDescriptionBytes, Stopped when the control was aborted
    // during its reading; with its digest when asked. Its references share their texts through
    // `namings`; its text is inflated into `description`, which the descriptions read together reuse.
    Loaded loadDescription(const std::string &path, const PackageFiles *files,
                           RenderControl *control, bool withDigest, SharedNamings &namings,
                           largepages::Text &description, std::shared_ptr<Signature> &signature) const;

    OFDFileHandler *handler = nullptr;
    std::shared_ptr<const PackageFiles> package;
    std::uint32_t MaxSignId = 0;
    std::vector<SignatureInfo> signatureInfos;
    // Replaced when a list is read; a list never read has none.
    std::shared_ptr<Descriptions> descriptions = std::make_shared<Descriptions>();
    // By type, then bytes: a picture is matched in a few comparisons however many seals the package has.
    struct PictureOrder {
        bool operator()(const std::shared_ptr<const SealPicture> &a, const std::shared_ptr<const SealPicture> &b) const
        {
            return std::tie(a->type(), a->bytes()) < std::tie(b->type(), b->bytes());
        }
    };
    struct SealPictures {
        std::mutex mutex;
        std::set<std::shared_ptr<const SealPicture>, PictureOrder> kept;
    };
    std::shared_ptr<SealPictures> sealPictures = std::make_shared<SealPictures>();
};

}  // namespace ofd
