/*
 * Turns parsed XML nodes into the outline tree, actions, permissions, viewer preferences and
 * bookmarks, filling objects the caller owns. Outline reading funnels into readEntriesFrom, which
 * recurses through readOutlineEntries for children and calls readActions for each entry, while one
 * counter passed by reference caps the entries of the whole tree. An outline read in runs goes
 * through readOutlineRun: continueEntries first fills the entries the last run left open, then a
 * walk down the last elements records those this run leaves open. False from these helpers means
 * the cap was hit; the other public readers return true.
 */
#include "Navigation/NavigationReader.h"

#include <cstring>

#include "CNumeric.h"
#include "NanoLog.h"
#include "StrC.h"
#include "basicStructure/DateText.h"
#include "basicStructure/OFDAction.h"
#include "basicStructure/xmlObject.h"

namespace ofd {
namespace {

// The go-to action's destination (from its "ofd:Dest" child) and bookmark name.
void readGoto(const pugi::xml_node &node, ActionGoto &action)
{
    // Without this child the action keeps the destination it was built with; the bookmark name
    // below is set either way, empty when the attribute is absent.
    if (const pugi::xml_node destNode = node.child(element::Name("Dest").c_str())) {
        CT_Dest dest;
        dest.setType(Dest::getDestLabelToType(destNode.attribute("Type").value()));
        xmlObject::getDest(destNode, dest);
        action.setDest(dest);
    }
    action.setBookmark(node.attribute("Name").value());
}

// One concrete action for a child of an action element; null when the child names no kind.
std::shared_ptr<OFDAction> readConcreteAction(const pugi::xml_node &child)
{
    static const std::pair<const char *, const char *> kinds[] = {
        {"ofd:Goto", "parse action-> goto"},   {"ofd:URI", "parse action-> URI"},
        {"ofd:GotoA", "parse action-> GotoA"}, {"ofd:Sound", "parse action-> Sound"},
        {"ofd:Movie", "parse action-> Movie"},
    };
    for (const auto &[name, logText] : kinds) {
        if (!StrC::Equal(child.name(), name, true))
            continue;
        LOG_INFO << logText;
        // The factory knows the names only in their exact letter case.
        std::shared_ptr<OFDAction> action = OFDAction::createInstance(child.name());
        // The cast of a null action gives null too, so a kind the factory did not make skips
        // readGoto and goes back as null.
        if (auto *go = dynamic_cast<ActionGoto *>(action.get()))
            readGoto(child, *go);
        return action;
    }
    return nullptr;
}

// A null node has an empty name in pugixml, so it is no entry and callers need not test for it
// first.
bool isEntry(const pugi::xml_node &node)
{
    return std::strcmp(node.name(), element::Name("OutlineElem").c_str()) == 0;
}

// Steps over text between tags, which pugixml also keeps as nodes; a null node when parent is null
// or holds no element.
pugi::xml_node firstElement(const pugi::xml_node &parent)
{
    pugi::xml_node node = parent.first_child();
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

pugi::xml_node lastElement(const pugi::xml_node &parent)
{
    pugi::xml_node node = parent.last_child();
    while (node && node.type() != pugi::node_element)
        node = node.previous_sibling();
    return node;
}

}  // namespace

bool NavigationReader::readOutlines(const pugi::xml_node &root, Outlines &target)
{
    const pugi::xml_node outlines = root.child(element::Name("Outlines").c_str());
    if (!outlines) {
        LOG_WARN << "Outlines is empty";
        return true;
    }
    return readOutlineElems(outlines, target);
}

// Each call starts a fresh cap, so it bounds one call's tree, not several calls together. Reaching
// the cap still returns true, and a depth above 0 uses up part of the nesting bound.
bool NavigationReader::readOutlineElems(const pugi::xml_node &parent, Outlines &target, int depth)
{
    size_t left = kMaxOutlineEntries;
    readOutlineEntries(parent, target, depth, left);
    return true;
}

bool NavigationReader::readOutlineRun(const pugi::xml_node &parent, Outlines &target, size_t &left,
                                      OpenEntries &open, size_t openAtEnd)
{
    // Has to come before the walk below, which finds the open entries by looking at what was just
    // read into target.
    const bool more = continueEntries(parent, target, 0, left, open);
    // Each entry left open is the last element at its level, and the last entry read into its parent.
    OpenEntries leftOpen;
    pugi::xml_node node = parent;
    Outlines *entries = &target;
    for (size_t level = 0; level < openAtEnd; ++level) {
        node = lastElement(node);
        std::shared_ptr<Outline> entry;
        // Entries are added in document order, so when the last element is an entry, back() is the
        // object made or continued for it. Past the depth bound the list is empty and the entry
        // stays null.
        if (entries != nullptr && !entries->empty() && isEntry(node))
            entry = entries->back();
        // The same object at the same level means this run only reopened the entry. Its actions
        // may have come in an earlier run, whose text is gone, so the earlier flag is carried on.
        const bool continued = level < open.size() && entry != nullptr && open[level].entry == entry;
        const bool actionsMet =
            entry != nullptr && (node.child(element::Name("Actions").c_str()) || (continued && open[level].actionsMet));
        // Null entries are pushed too: the index in open is the nesting level, and continueEntries
        // relies on that.
        leftOpen.push_back({entry, actionsMet});
        entries = entry != nullptr ? &entry->getOutlineElems() : nullptr;
    }
    // Replaced only now, since the loop still compares with the entries the previous run left
    // open.
    open = std::move(leftOpen);
    return more;
}

// With open holding A and its child A2, the run starts with A's tag around A2's. The recursion
// reaches depth 2, past open's end, and reads new entries into A2; on the way back A2's later
// siblings go into A, and A's later siblings into target.
bool NavigationReader::continueEntries(const pugi::xml_node &parent, Outlines &target, int depth, size_t &left,
                                       const OpenEntries &open)
{
    if (size_t(depth) >= open.size())
        return readOutlineEntries(parent, target, depth, left);
    const pugi::xml_node reopened = firstElement(parent);
    const OpenEntry &entry = open[size_t(depth)];
    bool more = true;
    if (entry.entry != nullptr && isEntry(reopened)) {
        more = continueEntries(reopened, entry.entry->getOutlineElems(), depth + 1, left, open);
        // readActions takes the first "ofd:Actions" child only, so once one was read, another
        // arriving in a later run must be ignored to give what a single read would.
        if (!entry.actionsMet)
            readActions(reopened, entry.entry->getActions());
    }
    // Starts after the reopened element, which already has its object and must not be added or
    // counted twice. When the run has no element, this is a null node and nothing is read.
    return more && readEntriesFrom(reopened.next_sibling(element::Name("OutlineElem").c_str()), target, depth, left);
}

bool NavigationReader::readOutlineEntries(const pugi::xml_node &parent, Outlines &target, int depth, size_t &left)
{
    return readEntriesFrom(parent.child(element::Name("OutlineElem").c_str()), target, depth, left);
}

bool NavigationReader::readEntriesFrom(pugi::xml_node first, Outlines &target, int depth, size_t &left)
{
    // Tested before the depth, so a childless entry at the deepest level gives no warning.
    if (!first)
        return true;
    // Depths 0 to 63 are read. True, unlike at the cap below, because only this subtree is dropped
    // and the entries beside its ancestors are still wanted.
    if (depth >= kMaxOutlineDepth) {
        LOG_WARN << "outline nested deeper than " << kMaxOutlineDepth << " levels: deeper entries dropped";
        return true;
    }
    const element::Name elemName("OutlineElem");
    for (pugi::xml_node node = first; node; node = node.next_sibling(elemName.c_str())) {
        // Tested when an entry is met, not when the count runs out: exactly 100000 entries pass
        // without a warning, and the next one stops the reading.
        if (left == 0) {
            LOG_WARN << "outline of more than " << kMaxOutlineEntries << " entries: the rest are dropped";
            return false;
        }
        // Counted before its children are read, so the cap keeps the first entries in document
        // order.
        --left;
        auto outline = std::make_shared<Outline>();
        outline->setTitle(node.attribute("Title").value());
        outline->setCount(node.attribute("Count").as_int(0));
        outline->setExpanded(node.attribute("Expanded").as_bool(false));
        const bool more = readOutlineEntries(node, outline->getOutlineElems(), depth + 1, left);
        // Done even when the cap was hit among the children: an entry already counted keeps its
        // actions and is still added, so what was read below it stays attached to the tree.
        readActions(node, outline->getActions());
        target.push_back(std::move(outline));
        // Past the cap nothing more is read: the whole outline is what the entries read so far are.
        if (!more)
            return false;
    }
    return true;
}

bool NavigationReader::readActions(const pugi::xml_node &owner, Actions &target)
{
    if (const pugi::xml_node actions = owner.child(element::Name("Actions").c_str()))
        readActionList(actions, target);
    return true;
}

bool NavigationReader::readActionList(const pugi::xml_node &actions, Actions &target)
{
    const element::Name actionName("Action");
    for (const pugi::xml_node &node : actions.children(actionName.c_str())) {
        auto action = std::make_shared<Action>();
        action->setEvent(std::string(node.attribute("Event").value()));
        // If this throws, the action is not in target yet; the ones before it are.
        xmlObject::fromAction_Region(node, action->getRegion());
        for (const pugi::xml_node &child : node.children())
            action->addOFDAction(readConcreteAction(child));
        target.push_back(std::move(action));
    }
    return true;
}

bool NavigationReader::readPermission(const pugi::xml_node &root, CT_Permission &permission)
{
    const pugi::xml_node node = root.child(element::Name("Permission").c_str());
    if (!node) {
        LOG_WARN << "Permission is empty";
        return true;
    }
    permission.setEdit(node.attribute("Edit").as_bool(false));
    permission.setAnnot(node.attribute("Annot").as_bool(false));
    permission.setExport(node.attribute("Export").as_bool(false));
    permission.setSignature(node.attribute("Signature").as_bool(false));
    permission.setWatermark(node.attribute("Watermark").as_bool(false));
    permission.setPrintScreen(node.attribute("PrintScreen").as_bool(false));
    // Built afresh, so a print element replaces both values: one without attributes forbids
    // printing and leaves the copies at -1.
    if (const pugi::xml_node print = node.child(element::Name("Print").c_str())) {
        PrintPermission printing;
        printing.Printable = print.attribute("Printable").as_bool(false);
        printing.Copies = print.attribute("Copies").as_int(-1);  // absent: no limit
        permission.setPrint(printing);
    }
    if (const pugi::xml_node period = node.child(element::Name("ValidPeriod").c_str())) {
        PermissionValidPeriod validity;
        validity.StartDate = static_cast<long long>(DateText::toSeconds(period.attribute("StartDate").value()));
        validity.EndDate = static_cast<long long>(DateText::toSeconds(period.attribute("EndDate").value()));
        permission.setValidPeriod(validity);
    }
    return true;
}

bool NavigationReader::readVPreferences(const pugi::xml_node &root, CT_VPreferences &preferences)
{
    const pugi::xml_node node = root.child(element::Name("VPreferences").c_str());
    if (!node)
        return true;
    // From here on the element replaces what preferences held: an absent flag becomes false and an
    // absent ZoomMode 0.
    preferences.setPageMode(getPageLabelToMode(xmlObject::getEleText(node, "PageMode")));
    preferences.setPageLayout(getPageLabelToLayout(xmlObject::getEleText(node, "PageLayout")));
    preferences.setTabDisplay(getLabelToTabDisplay(xmlObject::getEleText(node, "TabDisplay")));
    preferences.setHideToolbar(node.attribute("HideToolbar").as_bool(false));
    preferences.setHideMenubar(node.attribute("HideMenubar").as_bool(false));
    preferences.setHideWindowUI(node.attribute("HideWindowUI").as_bool(false));
    preferences.setZoomMode(static_cast<VPreferencesZoomMode>(node.attribute("ZoomMode").as_int(0)));
    preferences.setZoom(cnumeric::readDouble(node.attribute("Zoom").value()));
    return true;
}

bool NavigationReader::readBookmarks(const pugi::xml_node &root, Bookmarks &target)
{
    const element::Name listName("Bookmarks");
    const element::Name bookmarkName("Bookmark");
    for (const pugi::xml_node &list : root.children(listName.c_str())) {
        for (const pugi::xml_node &node : list.children(bookmarkName.c_str())) {
            auto bookmark = std::make_shared<Bookmark>();
            bookmark->setName(node.attribute("Name").value());
            // Made anew for each bookmark, so one without a destination gets a default one, not
            // its predecessor's. Bookmarks with equal names are all kept.
            CT_Dest dest;
            if (const pugi::xml_node destNode = node.child(element::Name("Dest").c_str()))
                xmlObject::getDest(destNode, dest);
            bookmark->setDest(dest);
            target.push_back(std::move(bookmark));
        }
    }
    return true;
}

}  // namespace ofd
