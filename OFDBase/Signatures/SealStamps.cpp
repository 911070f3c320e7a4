/*
 * Collects the seal pictures for a page or for the whole package, reading and parsing signed
 * values on demand. onPage and all differ just in the test they give to collect, which walks the
 * signature list and calls pictureOf for descriptions it has no answer for yet. Two maps carry
 * results between calls: one by description, one by signed value, so that descriptions naming one
 * value share its picture.
 */
#include "Signatures/SealStamps.h"

#include "SigVerify/CheckReads.h"
#include "Signatures/Signatures.h"

#include "NanoLog.h"
#include "StrC.h"

#include <exception>

namespace ofd {

SealStamps::SealStamps(std::shared_ptr<const Signatures> signatures) : signatures(std::move(signatures)) {}

void SealStamps::setBudget(std::uint64_t bytes)
{
    // collect reads the budget under the same mutex, so a change takes effect from the next
    // collect and not in the middle of one.
    const std::lock_guard<std::mutex> lock(mutex);
    budget = bytes;
}

SealStamps::Entities SealStamps::onPage(const ST_TID &page, RenderControl *control)
{
    return collect(
        [&page](const Signature &signature) {
            for (const StampAnnot &stamp : signature.getSignedInfo()->getStampAnnots()) {
                if (stamp.getPageRef() == page)
                    return true;
            }
            return false;
        },
        control);
}

SealStamps::Entities SealStamps::all(RenderControl *control)
{
    return collect([](const Signature &) { return true; }, control);
}

SealStamps::Entities SealStamps::collect(const std::function<bool(const Signature &)> &wanted, RenderControl *control)
{
    Entities found;
    if (!signatures || !signatures->getPackage())
        return found;
    // Where the stamps go is in the descriptions: read for this caller, and again by the next when it aborts.
    if (!signatures->readDescriptions(control))
        return found;
    // Taken after the descriptions are read and held to the end: a second caller waits here, then
    // finds the maps filled instead of reading the same values again.
    const std::lock_guard<std::mutex> lock(mutex);
    CheckReads reads(signatures->getPackage(), budget, "reading the seal pictures", control);
    for (const Signatures::LoadedSignature &entry : signatures->getSignatures()) {
        if (reads.abandoned())
            break;
        const Signature *signature = entry.first.get();
        // A signature skipped here leaves no mark in `entities`, so it is tested again when
        // another page is asked for.
        if (signature == nullptr || !signature->getSignedValue().isValid() || !wanted(*signature))
            continue;
        // The key is the description's address, so list entries sharing one Signature get the same
        // entity, once for each entry.
        auto known = entities.find(signature);
        if (known == entities.end()) {
            std::shared_ptr<StampAnnotEntity> entity;
            if (!pictureOf(*signature, reads, entity))
                continue;
            // A null entity is stored as well; it records that there is no picture, and later
            // calls do not try again.
            known = entities.emplace(signature, std::move(entity)).first;
        }
        if (known->second)
            found.push_back(known->second);
    }
    return found;
}

bool SealStamps::pictureOf(const Signature &signature, CheckReads &reads, std::shared_ptr<StampAnnotEntity> &entity)
{
    // Each signature on its own account: its description, read with the others, is counted as read here.
    reads.nextSignature("the seal picture of " + signature.getEntry());
    const CheckReads::Outcome description = reads.count(signature.getEntry(), signature.getReadBytes());
    if (description == CheckReads::Outcome::Stopped)
        return false;
    if (description == CheckReads::Outcome::OverBudget) {
        LOG_WARN << "seal picture of " << signature.getEntry() << " not read: its description takes more than its "
                 << "signature's " << reads.budget() << " bytes";
        // True with a null entity makes collect remember the missing picture, whereas false leaves
        // the signature open for a later call.
        return true;
    }
    std::string valueEntry;
    if (signatures->locationsOf(signature).find(signature.getSignedValue(), reads.searchGate(), valueEntry) ==
        PackageFiles::SearchResult::Stopped)
        return false;
    // Folding lets different spellings of one entry meet: "/Doc_0//Seal.dat" and "doc_0/seal.dat"
    // both become "DOC_0/SEAL.DAT".
    const std::string key = StrC::ToUpper(StrC::normalizePath(valueEntry));
    auto picture = pictures.find(key);
    if (picture == pictures.end() && !valueEntry.empty()) {
        const CheckReads::Result value = reads.bytesOf(valueEntry);
        if (value.outcome == CheckReads::Outcome::Stopped)
            return false;
        if (value.outcome == CheckReads::Outcome::OverBudget)
            LOG_WARN << "seal picture of " << valueEntry << " not read: its signature may inflate " << reads.budget()
                     << " bytes";
        std::shared_ptr<const StampPicture> parsed;
        // A damaged signed value loses only its own seal picture.
        try {
            if (!value.bytes->empty()) {
                const std::unique_ptr<SESVersionHolder> holder(VersionParser::parseSES_SignatureVersion(*value.bytes));
                parsed = StampPicture::of(holder.get());
                // A value that parses but yields no picture gets an empty one, so an entity is
                // still made from it below; null is left for values that were empty or failed to
                // parse.
                if (!parsed)
                    parsed = std::make_shared<const StampPicture>();
            }
        } catch (const std::exception &error) {
            LOG_INFO << "seal picture of " << valueEntry << " not read: " << error.what();
        }
        picture = pictures.emplace(key, std::move(parsed)).first;
    }
    // The picture is shared, but the entity is built with this signature's own signed information,
    // which says where its stamps go.
    if (picture != pictures.end() && picture->second)
        entity = std::make_shared<StampAnnotEntity>(picture->second, *signature.getSignedInfo());
    return true;
}

}  // namespace ofd
