#include "Signatures/Signatures.h"

namespace ofd {

namespace {

// "Seal" (or nothing) is a seal, "Sign" a signature; any other text is a kind we do not know.
int signatureKind(const std::string &label)
{
    if (label.empty() || label == "Seal")
        return 0;
    if (label == "Sign")
        return 1;
    return -1;
}

}  // namespace

bool Signatures::xmlAnalyzer(const pugi::xml_node &root)
{
    entries.clear();
    const pugi::xml_node list = root.child(element::Name("Signatures").c_str());
    for (pugi::xml_node item = list.child(element::Name("Signature").c_str()); item;
         item = item.next_sibling(element::Name("Signature").c_str())) {
        SignatureInfo info;
        info.setID(item.attribute("ID").value());
        info.setType(signatureKind(item.attribute("Type").value()));
        info.setRelative(item.attribute("Relative").value());
        info.setBaseLoc(ST_Loc(item.attribute("BaseLoc").value()));
        entries.push_back(info);
    }
    // A part without the list element is not a signature list.
    return static_cast<bool>(list);
}

}  // namespace ofd
