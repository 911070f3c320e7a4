// The document root's navigation and attached parts: outline, permission, the document's own actions,
// viewer preferences and bookmarks, and the annotation, attachment, custom tag and extension lists, whose
// parts are found like every other part of the document and read by their own readers. The first page needs
// none of the outline and the attachment, custom tag and extension lists: the open notes where they are, and
// they are read once when first asked for, so that a long outline or a list of megabytes costs the open
// nothing.

#include <limits>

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
    deferred.outlines = root.child(element::Name("Outlines").c_str());
    if (!deferred.outlines)
        LOG_WARN << "Outlines is empty";
    return true;
}

const std::vector<std::shared_ptr<Outline>> &Document::getOutlines() const
{
    std::call_once(deferred.outlinesRead, [this] {
        if (deferred.outlines)
            NavigationReader::readOutlineElems(deferred.outlines, outlines);
    });
    return outlines;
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

bool Document::admitPart(std::string_view text, const std::string &path)
{
    if (sharedParts.admit(SharedParts::weigh(text)))
        return true;
    logOverBound(path);
    return false;
}

bool Document::loadListPart(const ST_Loc &location, xmlObject &reader, const char *kind)
{
    if (!location.isValid())
        return true;
    const std::string path = resolvePartPath(location);
    largepages::Text text;
    PartWeight weight;
    const PartRead read = readModelPart(path, text, weight, std::numeric_limits<size_t>::max(), true);
    if (read == PartRead::Missing)
        LOG_WARN << "parser " << kind << "  " << path << " faild, is empty";
    else if (read == PartRead::OverBound)
        logOverBound(path);
    else if (read == PartRead::Read && reader.loadWeighed(text))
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
    deferred.attachments = listLocation(root, "Attachments");
    return true;
}

bool Document::fromCustomTags(const pugi::xml_node &root)
{
    deferred.customTags = listLocation(root, "CustomTags");
    return true;
}

bool Document::fromExtensions(const pugi::xml_node &root)
{
    deferred.extensions = listLocation(root, "Extensions");
    return true;
}

std::vector<std::shared_ptr<Attachment>> &Document::getAttachments()
{
    std::call_once(deferred.attachmentsRead, [this] {
        Attachments reader(attachments, fileHandler != nullptr ? fileHandler->getZip() : nullptr, getRootPagePath());
        loadListPart(deferred.attachments, reader, "attachment");
    });
    return attachments;
}

std::vector<std::shared_ptr<CustomTag>> &Document::getCustomTags()
{
    std::call_once(deferred.customTagsRead, [this] {
        CustomTags reader(customTags);
        loadListPart(deferred.customTags, reader, "CustomTags");
    });
    return customTags;
}

std::vector<std::shared_ptr<Extension>> &Document::getExtensions()
{
    std::call_once(deferred.extensionsRead, [this] {
        Extensions reader(extensions);
        loadListPart(deferred.extensions, reader, "Extensions");
    });
    return extensions;
}

}  // namespace ofd
