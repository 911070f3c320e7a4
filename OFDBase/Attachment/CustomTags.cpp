/*
 * Turns each custom tag element under the root into a shared CustomTag at the end of the caller's
 * list, which is not cleared first, so a second load adds to it.
 */
#include "Attachment/CustomTags.h"

namespace ofd {
namespace {

// A location written as a child element, or else as an attribute of the same name.
ST_Loc readLocation(const pugi::xml_node &node, const char *name)
{
    // A child that is present wins even when it is empty; with neither form the null attribute
    // gives an empty text.
    if (const pugi::xml_node child = node.child(element::Name(name).c_str()))
        return ST_Loc(child.child_value());
    return ST_Loc(node.attribute(name).value());
}

}  // namespace

CustomTags::CustomTags(List &target) : target(target) {}

bool CustomTags::xmlAnalyzer(const pugi::xml_node &root)
{
    const pugi::xml_node list = root.child(element::Name("CustomTags").c_str());
    // A named local because the range below keeps only the pointer to its characters.
    const element::Name customTagName("CustomTag");
    for (const pugi::xml_node &node : list.children(customTagName.c_str())) {
        auto tag = std::make_shared<CustomTag>();
        tag->setTypeID(node.attribute("TypeID").value());
        tag->setNameSpace(node.attribute("NameSpace").value());
        tag->setSchemaLoc(readLocation(node, "SchemaLoc"));
        tag->setFileLoc(readLocation(node, "FileLoc"));
        target.push_back(std::move(tag));
    }
    return true;
}

}  // namespace ofd
