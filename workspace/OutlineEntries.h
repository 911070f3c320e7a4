#pragma once
// The window's own copy of a document's outline. The engine's tree is read on a worker under the document's
// engine lock and copied there; the window shows the copy, so its thread neither reads the engine's tree nor
// outlives it. Entries are kept level by level, so that the children of an entry lie side by side: an entry's
// children, parent and row among its siblings are found without a search, however many siblings it has.

#include <memory>
#include <vector>

#include <QString>

namespace ofd {
struct BookmarkNode;
class RenderControl;
}  // namespace ofd

class OutlineEntries {
public:
    struct Entry {
        QString title;
        int page = -1;        // 0-based target page; -1 when the entry leads to no page
        int level = -1;       // 0 for the entries right below the root; -1 for the root
        int parent = -1;      // the parent's index; -1 for the root
        int row = 0;          // among the parent's children
        int firstChild = 0;   // the first child's index; the others follow it
        int childCount = 0;
    };

    // The tree under `root` (the root itself is entry 0 and is not shown); null for a null root, and once
    // `control` is aborted (the copy looks at it every few thousand entries).
    static std::shared_ptr<const OutlineEntries> copyOf(const ofd::BookmarkNode *root,
                                                        const ofd::RenderControl *control = nullptr);

    static constexpr int kRoot = 0;
    const Entry &at(int index) const { return _entries[size_t(index)]; }
    int size() const { return int(_entries.size()); }
    // The index of a child by its row; -1 outside the children.
    int child(int parent, int row) const;

private:
    std::vector<Entry> _entries;
};
