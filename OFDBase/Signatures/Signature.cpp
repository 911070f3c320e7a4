/*
 * Turns the XML of one signature description into its signed information and signature value
 * location, and lets repeated references share their texts. load checks the size and parses the
 * text, xmlAnalyzer picks out the two parts, and getXmlSignedInfo fills in provider, references,
 * stamps and seal. load releases the parsed tree before it returns, so whatever is kept has to be
 * copied out of the tree during the reading.
 */
#include "Signatures/Signature.h"

#include "Content/PageObjectReader.h"
#include "StrC.h"

#include <iterator>

namespace ofd {

namespace {

using element::Name;

// How many references are read between two questions to the reading's stop.
constexpr size_t kReferencesPerStop = 4096;

std::string attribute(const pugi::xml_node &node, const char *name)
{
    // A missing attribute, or a null node, gives an empty string in pugixml, so callers need no
    // check of their own.
    return node.attribute(name).as_string();
}

std::string text(const pugi::xml_node &node)
{
    return node.text().as_string();
}

}  // namespace

bool References::hasFile(const ST_Loc &location) const
{
    // An empty list answers false, so a signature without references covers no file.
    if (!location.isValid() || references.empty())
        return false;
    for (const Reference &reference : references) {
        // "/Doc_0//Page.xml" and "Doc_0/Page.xml" are one file.
        if (StrC::Equal(StrC::normalizePath(reference.getFileRef().getOriginalLocPath()),
                        StrC::normalizePath(location.getOriginalLocPath()), true))
            return true;
    }
    return false;
}

std::shared_ptr<const Reference::Naming> SharedNamings::of(std::string_view fileRef, std::string_view checkValue)
{
    // The hash only picks the bucket. Different pairs may share one, which is why both texts are
    // compared in full before a naming is reused.
    const size_t hash = std::hash<std::string_view>()(fileRef) * 31 + std::hash<std::string_view>()(checkValue);
    std::vector<std::shared_ptr<const Reference::Naming>> &alike = byHash[hash];
    for (const std::shared_ptr<const Reference::Naming> &naming : alike) {
        if (naming->fileRef.text() == fileRef && naming->checkValue == checkValue)
            return naming;
    }
    auto made = std::make_shared<const Reference::Naming>(
        Reference::Naming{ST_Loc(std::string(fileRef)), std::string(checkValue)});
    // A full bucket stops growing, which keeps the scan above short. The new naming is still
    // returned but not remembered, so the same pair may later get a second object; equal texts
    // therefore do not guarantee equal pointers.
    if (alike.size() < kMostAlike)
        alike.push_back(made);
    return made;
}

bool Signature::load(char *text, size_t size, const std::function<bool()> &stop, SharedNamings *namings)
{
    // Handed over through a member because xmlAnalyzer's signature has no room for it. It is reset
    // after the parse so that no pointer to the caller's object is left behind.
    shared = namings;
    // The order matters: an empty text or one beyond the model bound is turned away before any
    // parsing.
    const bool loaded = size > 0 && withinModelBound(std::string_view(text, size)) && loadInPlace(text, size, stop);
    shared = nullptr;
    releaseDocument();
    return loaded;
}

bool Signature::xmlAnalyzer(const pugi::xml_node &root)
{
    const pugi::xml_node signature = root.child(Name("Signature").c_str());
    if (!signature)
        return true;
    if (const pugi::xml_node info = signature.child(Name("SignedInfo").c_str())) {
        // Filled apart and then moved in whole, so reading a second time replaces the references
        // and stamps instead of adding to the earlier ones.
        SignedInfo fresh;
        getXmlSignedInfo(info, fresh);
        signedInfo = std::move(fresh);
    }
    const std::string value = text(signature.child(Name("SignedValue").c_str()));
    if (!value.empty())
        SignedValue = ST_Loc(value);
    return true;
}

void Signature::getXmlSignedInfo(const pugi::xml_node &node, SignedInfo &info) const
{
    const pugi::xml_node providerNode = node.child(Name("Provider").c_str());
    // Leaving here keeps `info` without references or stamps, and xmlAnalyzer still stores it;
    // SealStamps::onPage then finds no stamp of this signature on any page.
    if (!providerNode)
        return;
    SignatureProvider provider;
    provider.setProviderName(attribute(providerNode, "ProviderName"));
    provider.setCompany(attribute(providerNode, "Company"));
    provider.setVersion(attribute(providerNode, "Version"));
    info.setProvider(provider);
    info.setSignatureMethod(text(node.child(Name("SignatureMethod").c_str())));

    References references;
    const pugi::xml_node referencesNode = node.child(Name("References").c_str());
    references.setCheckMethod(attribute(referencesNode, "CheckMethod"));
    // The names outlive the loops: a range keeps a pointer to its name's text.
    const Name referenceName("Reference");
    const Name checkValueName("CheckValue");
    const Name annotName("StampAnnot");
    // A description may name thousands of files: the list is made once at its size.
    const auto namings = referencesNode.children(referenceName.c_str());
    references.reserve(static_cast<size_t>(std::distance(namings.begin(), namings.end())));
    // Counted from 1, so the stop is first asked at the 4096th reference. If it says yes there,
    // that reference is not added and 4095 are kept, while the stamps and the seal are still read.
    size_t read = 0;
    for (const pugi::xml_node reference : namings) {
        // A description naming hundreds of thousands of files hears the reading's stop between pieces of them.
        if (++read % kReferencesPerStop == 0 && PageObjectReader::stopNow())
            break;
        // The location is kept as written: valid UTF-8 passes unchanged, and other bytes cannot make the
        // reader fail.
        const char *fileRef = reference.attribute("FileRef").as_string();
        // Both pointers lead into the parsed tree, which load releases; SharedNamings::of copies
        // the texts into any naming it makes.
        const char *checkValue = reference.child(checkValueName.c_str()).text().as_string();
        references.addReference(shared != nullptr ? Reference(shared->of(fileRef, checkValue))
                                                  : Reference(ST_Loc(fileRef), checkValue));
    }
    if (const pugi::xml_node checkMethod = node.child(Name("CheckMethod").c_str()))
        references.setCheckMethod(text(checkMethod));
    // The list is moved from here on, so the check method has to be settled before: a CheckMethod
    // element, even an empty one, has by now replaced the attribute of References.
    info.setReferences(std::move(references));

    // Stamps are added in file order; SealStamps::onPage compares the PageRef read here with the
    // page being drawn.
    for (const pugi::xml_node annotNode : node.children(annotName.c_str())) {
        StampAnnot annot;
        annot.setID(attribute(annotNode, "ID"));
        annot.setPageRef(ST_TID(attribute(annotNode, "PageRef")));
        annot.setBoundary(ST_Box(attribute(annotNode, "Boundary"), " "));
        annot.setClip(ST_Box(attribute(annotNode, "Clip"), " "));
        info.addStampAnnot(annot);
    }

    // Without a Seal element the lookups below run on a null node and give empty texts, so a
    // default Seal is stored.
    const pugi::xml_node sealNode = node.child(Name("Seal").c_str());
    Seal seal;
    const std::string baseLoc = text(sealNode.child(Name("BaseLoc").c_str()));
    const std::string imageLoc = text(sealNode.child(Name("ImageLoc").c_str()));
    if (!baseLoc.empty())
        seal.setBaseLoc(ST_Loc(baseLoc));
    if (!imageLoc.empty())
        seal.setImageLoc(ST_Loc(imageLoc));
    info.setSeal(seal);
}

}  // namespace ofd
