#pragma once
// Readers of the navigation elements of a document root: the outline tree, the actions of a document, page
// or outline entry, the permissions, the viewer preferences and the named bookmarks. The document reader calls them with
// the "ofd:Document" element; the page reader uses the action reader for a page's "ofd:Actions".
//
// Missing elements and attributes give defaults; nothing here throws for malformed values except what the
// region reader of an action throws (see xmlObject::fromAction_Region).

#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "basicStructure/CT_Action.h"
#include "basicStructure/CT_Bookmark.h"
#include "basicStructure/CT_Outline.h"
#include "basicStructure/CT_Permission.h"
#include "basicStructure/CT_VPreferences.h"

namespace ofd {

class NavigationReader {
public:
    using Actions = std::vector<std::shared_ptr<Action>>;
    using Outlines = std::vector<std::shared_ptr<Outline>>;
    using Bookmarks = std::vector<std::shared_ptr<Bookmark>>;

    // Outline entries nested deeper than this are dropped (with a warning): a crafted file cannot exhaust
    // the stack, and no real outline comes close.
    static constexpr int kMaxOutlineDepth = 64;
    // An outline holds at most this many entries; the rest are dropped (with a warning). Real outlines hold a
    // few thousand; a crafted one of millions would take seconds and a gigabyte to read and to show.
    static constexpr size_t kMaxOutlineEntries = 100000;

    NavigationReader() = delete;

    // The entries of root's "ofd:Outlines" into target; without that element, a warning and nothing.
    static bool readOutlines(const pugi::xml_node &root, Outlines &target);
    // The "ofd:OutlineElem" children of parent, with their children at any level whatever their "Expanded"
    // flag says (it is only how the tree is first shown) and their actions.
    static bool readOutlineElems(const pugi::xml_node &parent, Outlines &target, int depth = 0);

    // An entry a run of an outline read in several left open, cut inside it: the next run opens it again first,
    // and what that holds inside it is read into it. entry is null for an element whose content is not read
    // (it is no entry, or lies past the depth bound).
    struct OpenEntry {
        std::shared_ptr<Outline> entry;
        bool actionsMet = false;  // its first "ofd:Actions" child was read
    };
    using OpenEntries = std::vector<OpenEntry>;

    // One run of an outline's entries read in several: the entries `open` names (outermost first) are those
    // the run's first elements open again, and what they hold is read into them; the entries after, into
    // target. At most `left` entries more, counted down across the runs. Then open names the entries the run
    // leaves open: the last element of each of its first `openAtEnd` levels. False when an entry was met
    // with none left (the rest are dropped, with a warning).
    static bool readOutlineRun(const pugi::xml_node &parent, Outlines &target, size_t &left, OpenEntries &open,
                               size_t openAtEnd);

private:
    // readOutlineElems with at most `left` entries more (counted down); false when it met an entry with none
    // left.
    static bool readOutlineEntries(const pugi::xml_node &parent, Outlines &target, int depth, size_t &left);
    // The same for the entry `first` and the entries after it.
    static bool readEntriesFrom(pugi::xml_node first, Outlines &target, int depth, size_t &left);
    // The same for a run's children of parent, at `depth`, where open[depth] is opened again first.
    static bool continueEntries(const pugi::xml_node &parent, Outlines &target, int depth, size_t &left,
                                const OpenEntries &open);

public:

    // The actions of owner's "ofd:Actions" child into target; nothing when owner has none.
    static bool readActions(const pugi::xml_node &owner, Actions &target);
    // Each "ofd:Action" child of an "ofd:Actions" element becomes one action with its event, its region and
    // one concrete action per child element: a go-to (with its destination and bookmark name), a URI, an
    // attachment, a sound or a movie action; a null entry for any other child, and for a kind's name written
    // in another letter case.
    static bool readActionList(const pugi::xml_node &actions, Actions &target);

    // root's "ofd:Permission" into permission; without it, a warning and permission keeps its values (a default
    // one grants everything). A permission element denies every right it does not grant; without an
    // "ofd:Print" child printing keeps its value. The validity period's dates are read as dates.
    static bool readPermission(const pugi::xml_node &root, CT_Permission &permission);
    // root's "ofd:VPreferences" into preferences; without it preferences keep their values.
    static bool readVPreferences(const pugi::xml_node &root, CT_VPreferences &preferences);
    // Every "ofd:Bookmark" of every "ofd:Bookmarks" child of root, in document order.
    static bool readBookmarks(const pugi::xml_node &root, Bookmarks &target);
};

}  // namespace ofd
