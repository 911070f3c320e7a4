#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ofd {

// One outline entry; the root is a container with an empty title. A node owns its children.
struct BookmarkNode {
    std::vector<BookmarkNode *> children;
    BookmarkNode *parent = nullptr;
    std::string title;  // UTF-8
    int level = 0;      // 0 for the entries right below the root
    int pageIndex = 0;  // 0-based target page; -1 when the entry leads to no page

    // Appends a child; the builder sets the child's parent itself.
    void appendChild(BookmarkNode *node) { children.push_back(node); }

    // Deletes every descendant, depth first; the node's own title, level and page stay.
    void clear()
    {
        for (BookmarkNode *child : children) {
            child->clear();
            delete child;
        }
        children.clear();
    }
};

// One attached file as the engine's attachment list states it.
struct AttachmentNode {
    int index = 0;
    std::string name;  // UTF-8
    std::uint64_t size = 0;
    std::uint64_t creationDate = 0;
};

// Document metadata in UTF-8; a field the document lacks is empty.
struct MetaProperies {
    std::string title;
    std::string author;
    std::string subject;
    std::string keywords;
    std::string creator;
    std::string producer;
    std::string creationDate;
    std::string modDate;
    std::string docId;
    std::string creatorVersion;
};

struct DocPermission {
    bool edit = false;
    bool annot = false;
    bool exportable = false;
    bool signature = false;
    bool watermark = false;
    bool printScreen = false;
    bool print = false;
    std::int32_t copies = 0;
    std::int64_t validStart = 0;
    std::int64_t validEnd = 0;
};

}  // namespace ofd
