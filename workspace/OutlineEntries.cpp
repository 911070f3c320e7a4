/*
 * Flattens a tree into one vector, breadth first. A list of source nodes grows in step with the
 * entries, so the same index means the same node in both.
 */
#include "OutlineEntries.h"

#include "EngineRecords.h"
#include "RenderControl.h"

namespace {

// Entries copied between two looks at the control.
constexpr size_t kEntriesPerCheck = 4096;

}  // namespace

std::shared_ptr<const OutlineEntries> OutlineEntries::copyOf(const ofd::BookmarkNode *root,
                                                             const ofd::RenderControl *control)
{
    if (!root)
        return nullptr;
    auto outline = std::make_shared<OutlineEntries>();
    std::vector<Entry> &entries = outline->_entries;
    // Breadth first: the nodes in the order their entries are made.
    std::vector<const ofd::BookmarkNode *> nodes{root};
    entries.emplace_back();
    for (size_t index = 0; index < nodes.size(); ++index) {
        // Index 0 is checked too, so a control aborted beforehand stops the copy at once.
        if (control && index % kEntriesPerCheck == 0 && control->isAborted())
            return nullptr;
        const ofd::BookmarkNode *node = nodes[index];
        // If the root has A and B, and A has C, the entries are root, A, B, C: A's first child is
        // 3, and B gets 4 with a count of 0.
        const int firstChild = int(entries.size());
        int row = 0;
        for (const ofd::BookmarkNode *child : node->children) {
            if (!child)
                continue;
            nodes.push_back(child);
            Entry entry;
            entry.title = QString::fromStdString(child->title);
            entry.page = child->pageIndex;
            entry.level = child->level;
            entry.parent = int(index);
            entry.row = row++;
            entries.push_back(std::move(entry));
        }
        // Indexed afresh because the appends above may have moved the vector's storage.
        entries[index].firstChild = firstChild;
        entries[index].childCount = row;
    }
    return outline;
}

int OutlineEntries::child(int parent, int row) const
{
    // The parent is tested before at(), which checks no bounds.
    if (parent < 0 || parent >= size() || row < 0 || row >= at(parent).childCount)
        return -1;
    return at(parent).firstChild + row;
}
