/*
 * Turns the parsed root part into a list of DocBody objects. xmlAnalyzer() takes the root's
 * attributes over the constructor's defaults, then readDocBodies() fills one body for each DocBody
 * element, with the helpers reading its metadata and versions. Bodies are held as raw pointers
 * that the destructor deletes, so a pointer from getDocBody() must not be used after its OFD is
 * gone.
 */
#include "package/OFD.h"

#include "PosixTime.h"

namespace ofd {

namespace {

const std::string kDefaultVersion = "1.2";
const std::string kDefaultDocType = "OFD";

CT_DocInfo readDocInfo(const pugi::xml_node &node)
{
    CT_DocInfo info;
    info.setDocID(xmlObject::getEleText(node, "DocID"));
    info.setCreationDate(PosixTime::date2int64_t(xmlObject::getEleText(node, "CreationDate")));
    info.setCreator(xmlObject::getEleText(node, "Creator"));
    info.setCreatorVersion(xmlObject::getEleText(node, "CreatorVersion"));
    info.setModDate(PosixTime::date2int64_t(xmlObject::getEleText(node, "ModDate")));
    info.setTile(xmlObject::getEleText(node, "Title"));
    info.setAuthor(xmlObject::getEleText(node, "Author"));
    info.setAbstract(xmlObject::getEleText(node, "Abstract"));
    info.setSubject(xmlObject::getEleText(node, "Subject"));
    info.setDocUsage(DocInfo::getLabelToUsage(xmlObject::getEleText(node, "DocUsage")));
    info.setCover(ST_Loc(xmlObject::getEleText(node, "Cover")));

    // pugixml's named ranges keep the name's pointer: each name must outlive its loop.
    const element::Name keywords("Keywords"), keyword("Keyword");
    // Without a Keywords element, child() gives a null node whose range is empty, so the loop does
    // not run.
    for (const pugi::xml_node &item : node.child(keywords.c_str()).children(keyword.c_str()))
        info.addKeyword(item.child_value());

    const pugi::xml_node customDatas = node.child(element::Name("CustomDatas").c_str());
    if (customDatas) {
        // A later entry with the same Name replaces the earlier one; entries without a Name share
        // the empty key.
        std::unordered_map<std::string, std::string> datas;
        const element::Name customData("CustomData");
        for (const pugi::xml_node &item : customDatas.children(customData.c_str()))
            datas[item.attribute("Name").as_string()] = item.child_value();
        info.setCustomDatas(std::move(datas));
    }
    return info;
}

std::vector<Version> readVersions(const pugi::xml_node &node)
{
    std::vector<Version> versions;
    const element::Name versionName("Version");
    for (const pugi::xml_node &item : node.children(versionName.c_str())) {
        Version version;
        // Each attribute is set only when present, so an absent one leaves the default of Version.
        // Text that is no number reads as 0.
        if (const pugi::xml_attribute id = item.attribute("ID"))
            version.setID(static_cast<unsigned long long>(id.as_int(0)));
        if (const pugi::xml_attribute index = item.attribute("Index"))
            version.setIndex(index.as_int(0));
        // pugixml looks at the first character only: "true", "1" and "yes" give true, "false" and
        // "0" give false.
        if (const pugi::xml_attribute current = item.attribute("Current"))
            version.setCurrent(current.as_bool());
        if (const pugi::xml_attribute baseLoc = item.attribute("BaseLoc"))
            version.setBaseLoc(ST_Loc(baseLoc.as_string()));
        versions.push_back(version);
    }
    return versions;
}

}  // namespace

OFD::OFD() : _version(kDefaultVersion), _docType(kDefaultDocType) {}

OFD::~OFD()
{
    for (DocBody *body : _docBodies)
        delete body;
}

// The body must come from new and be handed over once, since the destructor deletes every entry.
void OFD::addDocBody(DocBody *body)
{
    _docBodies.push_back(body);
}

DocBody *OFD::getDocBody() const
{
    return _docBodies.empty() ? nullptr : _docBodies.front();
}

DocBody *OFD::getDocBody(int index) const
{
    // With two bodies, indexes 0 and 1 give a body; -1 and 2 give null.
    if (index < 0 || static_cast<size_t>(index) >= _docBodies.size())
        return nullptr;
    return _docBodies[static_cast<size_t>(index)];
}

bool OFD::xmlAnalyzer(const pugi::xml_node &root)
{
    // The temporary name lives until child() has returned, which is enough: unlike a named range,
    // the node found keeps no pointer to it.
    const pugi::xml_node ofdNode = root.child(element::Name("OFD").c_str());
    if (!ofdNode)
        return false;
    // An attribute that is present but empty still replaces the value held before.
    if (const pugi::xml_attribute xmlns = ofdNode.attribute("xmlns:ofd"))
        _xmlns = xmlns.as_string();
    if (const pugi::xml_attribute version = ofdNode.attribute("Version"))
        _version = version.as_string();
    if (const pugi::xml_attribute docType = ofdNode.attribute("DocType"))
        _docType = docType.as_string();
    // Bodies are appended after those already in the list. A root that names no document still
    // counts as read.
    readDocBodies(ofdNode);
    return true;
}

void OFD::readDocBodies(const pugi::xml_node &ofdNode)
{
    const element::Name docBody("DocBody");
    for (const pugi::xml_node &node : ofdNode.children(docBody.c_str())) {
        auto *body = new DocBody();
        if (const pugi::xml_node info = node.child(element::Name("DocInfo").c_str()))
            body->setDocInfo(readDocInfo(info));
        // Set even when the DocRoot element is missing, so a caller must be ready for a location
        // that names nothing.
        body->setDocRoot(ST_Loc(getEleText(node, "DocRoot")));
        if (const pugi::xml_node versions = node.child(element::Name("Versions").c_str()))
            body->setVersions(readVersions(versions));
        const ST_Loc signatures(getEleText(node, "Signatures"));
        // A location that is not valid is dropped, and the body keeps its default one, which
        // stands for no signature list.
        if (signatures.isValid())
            body->setSignatures(signatures);
        _docBodies.push_back(body);
    }
}

}  // namespace ofd
