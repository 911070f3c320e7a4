#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace ofd {

struct BookmarkNode;

// A bookmark node's children, owned by the node; they read like a list of node pointers.
class BookmarkChildren {
    using Nodes = std::vector<std::unique_ptr<BookmarkNode>>;

public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = BookmarkNode *;
        using difference_type = std::ptrdiff_t;
        using pointer = BookmarkNode *const *;
        using reference = BookmarkNode *;

        explicit const_iterator(Nodes::const_iterator position) : position(position) {}
        BookmarkNode *operator*() const { return position->get(); }
        BookmarkNode *operator[](difference_type offset) const { return position[offset].get(); }
        const_iterator &operator++()
        {
            ++position;
            return *this;
        }
        const_iterator &operator--()
        {
            --position;
            return *this;
        }
        const_iterator &operator+=(difference_type offset)
        {
            position += offset;
            return *this;
        }
        const_iterator operator+(difference_type offset) const { return const_iterator(position + offset); }
        const_iterator operator-(difference_type offset) const { return const_iterator(position - offset); }
        difference_type operator-(const const_iterator &other) const { return position - other.position; }
        bool operator==(const const_iterator &other) const { return position == other.position; }
        bool operator!=(const const_iterator &other) const { return position != other.position; }
        bool operator<(const const_iterator &other) const { return position < other.position; }

    private:
        Nodes::const_iterator position;
    };

    const_iterator begin() const { return const_iterator(nodes.begin()); }
    const_iterator end() const { return const_iterator(nodes.end()); }
    std::size_t size() const { return nodes.size(); }
    bool empty() const { return nodes.empty(); }
    BookmarkNode *operator[](std::size_t index) const { return nodes[index].get(); }
    BookmarkNode *at(std::size_t index) const { return nodes.at(index).get(); }
    void push_back(std::unique_ptr<BookmarkNode> node) { nodes.push_back(std::move(node)); }
    void clear() { nodes.clear(); }

private:
    Nodes nodes;
};

// One outline entry; the root is a container with an empty title. A node owns its children: they go with it.
struct BookmarkNode {
    BookmarkChildren children;
    BookmarkNode *parent = nullptr;
    std::string title;  // UTF-8
    int level = 0;      // 0 for the entries right below the root
    int pageIndex = 0;  // 0-based target page; -1 when the entry leads to no page

    // Takes the child over; the builder sets the child's parent itself.
    void appendChild(BookmarkNode *node) { children.push_back(std::unique_ptr<BookmarkNode>(node)); }
    void appendChild(std::unique_ptr<BookmarkNode> node) { children.push_back(std::move(node)); }

    // Deletes every descendant; the node's own title, level and page stay.
    void clear() { children.clear(); }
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
