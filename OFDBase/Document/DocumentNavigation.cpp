// The document root's navigation and attached parts: outline, permission, the document's own actions,
// viewer preferences and bookmarks, and the annotation, attachment, custom tag and extension lists, whose
// parts are found like every other part of the document and read by their own readers. The first page needs
// none of the outline and the attachment, custom tag and extension lists: the open notes where the outline is
// in the root's text, taken out of it as it is read, and where the lists are; they are read once when
// first asked for, so that a long outline or a list of megabytes costs the open no parse.

#include <utility>

#include <limits>

#include "Annotation/Annotations.h"
#include "Attachment/Attachments.h"
#include "Attachment/CustomTags.h"
#include "Attachment/Extensions.h"
#include "Document/Document.h"
#include "Engine/OFDFileHandler.h"
#include "Engine/OperationBudget.h"
#include "NanoLog.h"
#include "Navigation/NavigationReader.h"
#include "Navigation/OutlineSplitter.h"
#include "RenderControl.h"

namespace ofd {
namespace {

// The location a list element names; empty when the element is missing or has no text.
ST_Loc listLocation(const pugi::xml_node &root, const char *elementName)
{
    return ST_Loc(root.child(element::Name(elementName).c_str()).child_value());
}

}  // namespace

bool Document::readRoot(largepages::Text rest, OutlineText outline)
{
    deferred.outline = std::move(outline);
    const bool read = loadWeighed(std::string_view(rest.data(), rest.size()));
    // Everything is read into the document's objects: the tree of a long page list would only double it.
    releaseDocument();
    return read;
}

bool Document::loadStream(const std::string &text)
{
    // The whole text counts, the outline's included, as when it was parsed whole.
    if (!withinModelBound(text))
        return false;
    OutlineSplitter splitter;
    splitter.add(text);
    largepages::Text rest;
    OutlineText::Places places = splitter.finish(rest);
    OutlineText::Source source;
    if (!places.elements.empty()) {
        // Kept for the outline until it is read, as the package keeps a root read from it.
        const auto whole = std::make_shared<const std::string>(text);
        source = [whole](const std::function<bool(std::string_view)> &piece) {
            piece(*whole);
            return true;
        };
    }
    return readRoot(std::move(rest), OutlineText(std::move(places), std::move(source)));
}

bool Document::fromOutlines(const pugi::xml_node &)
{
    // The outline was taken out of the root's text before its parse.
    if (deferred.outline.empty())
        LOG_WARN << "Outlines is empty";
    return true;
}

const std::vector<std::shared_ptr<Outline>> &Document::getOutlines() const
{
    const std::lock_guard<std::mutex> lock(deferred.outlineReading);
    if (!deferred.outlineRead) {
        const RenderControl *control = fileHandler != nullptr ? fileHandler->operationControl() : nullptr;
        outlines.clear();
        if (deferred.outline.read(outlines, [control] { return control != nullptr && control->isAborted(); })) {
            deferred.outlineRead = true;
            deferred.outline.clear();
        } else {
            outlines.clear();
        }
    }
    return outlines;
}

bool Document::outlineIsRead() const
{
    const std::lock_guard<std::mutex> lock(deferred.outlineReading);
    return deferred.outlineRead;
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
    return admitPart(SharedParts::weigh(text), path);
}

bool Document::admitPart(const PartWeight &weight, const std::string &path)
{
    if (makeRoom(weight) && sharedParts.admit(weight))
        return true;
    logOverBound(path);
    return false;
}

bool Document::loadListPart(const ST_Loc &location, xmlObject &reader, const char *kind,
                            const ZipArchive::SearchGate &gate, OperationBudget *budget)
{
    if (!location.isValid())
        return true;
    const ZipArchive::SearchGate openHasTime = [this](std::uint64_t) {
        return fileHandler == nullptr || fileHandler->openHasTime();
    };
    std::string path;
    if (!resolvePartPath(location, gate ? gate : openHasTime, path)) {
        LOG_WARN << "parser " << kind << " " << location.getOriginalLocPath()
                 << " not read: the search for its entry was stopped";
        return true;
    }
    largepages::Text text;
    PartWeight weight;
    const PartRead read =
        readModelPart(path, text, weight, std::numeric_limits<size_t>::max(), budget == nullptr, budget);
    if (read == PartRead::Missing)
        LOG_WARN << "parser " << kind << "  " << path << " faild, is empty";
    else if (read == PartRead::OverBound)
        logOverBound(path);
    else if (read == PartRead::Read && reader.loadWeighed(text))
        LOG_INFO << "parser " << kind << " succ " << path;
    // An aborted asker keeps nothing of what was read: the part is read and admitted again when next asked for.
    if (read == PartRead::Read && budget != nullptr && budget->aborted())
        sharedParts.release(weight);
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
    const std::lock_guard<std::mutex> lock(deferred.attachmentsReading);
    if (deferred.attachmentsRead)
        return attachments;
    // Read within the asker's control (its tab closing stops it), the open's time the backstop of the list's
    // read and its files' searches.
    OperationBudget budget(OperationBudget::Kind::Open, fileHandler != nullptr ? fileHandler->operationControl()
                                                                               : nullptr);
    const ZipArchive::SearchGate hasTime = [&budget](std::uint64_t) { return !budget.exhausted(); };
    attachments.clear();
    Attachments reader(attachments, fileHandler != nullptr ? fileHandler->getZip() : nullptr, getRootPagePath(),
                       hasTime);
    loadListPart(deferred.attachments, reader, "attachment", hasTime, &budget);
    if (budget.aborted())
        attachments.clear();  // read again, whole, when next asked for
    else
        deferred.attachmentsRead = true;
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
