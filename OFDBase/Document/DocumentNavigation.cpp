// The document root's navigation and attached parts: outline, permission, the document's own actions,
// viewer preferences and bookmarks, and the annotation, attachment, custom tag and extension lists, whose
// parts are found like every other part of the document and read by their own readers.

#include "Annotation/Annotations.h"
#include "Attachment/Attachments.h"
#include "Attachment/CustomTags.h"
#include "Attachment/Extensions.h"
#include "Document/Document.h"
#include "Engine/OFDFileHandler.h"
#include "NanoLog.h"
#include "Navigation/NavigationReader.h"

namespace ofd {
namespace {

// The location a list element names; empty when the element is missing or has no text.
ST_Loc listLocation(const pugi::xml_node &root, const char *elementName)
{
    return ST_Loc(root.child(element::Name(elementName).c_str()).child_value());
}

}  // namespace

bool Document::fromOutlines(const pugi::xml_node &root)
{
    return NavigationReader::readOutlines(root, outlines);
}

bool Document::fromChildOutlines(const pugi::xml_node &parent, std::vector<std::shared_ptr<Outline>> &target)
{
    return NavigationReader::readOutlineElems(parent, target);
}

bool Document::fromPermission(const pugi::xml_node &root)
{
    return NavigationReader::readPermission(root, permission);
}

bool Document::fromAction(const pugi::xml_node &owner, std::vector<std::shared_ptr<Action>> &target)
{
    return NavigationReader::readActions(owner, target);
}

bool Document::fromActions(const pugi::xml_node &root)
{
    return fromAction(root, actions);
}

bool Document::fromVPreferences(const pugi::xml_node &root)
{
    return NavigationReader::readVPreferences(root, vPreferences);
}

bool Document::fromBookmarks(const pugi::xml_node &root)
{
    return NavigationReader::readBookmarks(root, bookmarks);
}

bool Document::loadListPart(const ST_Loc &location, xmlObject &reader, const char *kind)
{
    if (!location.isValid())
        return true;
    std::string path;
    const std::string text = fetchPart(location, &path);
    if (text.empty())
        LOG_WARN << "parser " << kind << "  " << path << " faild, is empty";
    else if (reader.loadStream(text))
        LOG_INFO << "parser " << kind << " succ " << path;
    return true;
}

bool Document::fromAnnotations(const pugi::xml_node &root)
{
    const pugi::xml_node list = root.child(element::Name("Annotations").c_str());
    for (const pugi::xml_node &node : list.children())
        loadListPart(ST_Loc(node.value()), annotations, "annot");
    return true;
}

bool Document::fromAttachments(const pugi::xml_node &root)
{
    Attachments reader(attachments, fileHandler != nullptr ? fileHandler->getZip() : nullptr, getRootPagePath());
    return loadListPart(listLocation(root, "Attachments"), reader, "attachment");
}

bool Document::fromCustomTags(const pugi::xml_node &root)
{
    CustomTags reader(customTags);
    return loadListPart(listLocation(root, "CustomTags"), reader, "CustomTags");
}

bool Document::fromExtensions(const pugi::xml_node &root)
{
    Extensions reader(extensions);
    return loadListPart(listLocation(root, "Extensions"), reader, "Extensions");
}

}  // namespace ofd
