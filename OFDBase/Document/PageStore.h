#pragma once
// The page contents a document keeps, in the order they were last used. A document's model is bounded in
// bytes (SharedParts); without letting go of pages, that bound would decide how many pages of a long book
// can be shown at all. When a part does not fit, the document lets go of the contents used least recently
// (Document::makeRoom), so that the bound limits what is held at once, and any page can be read again.
//
// It only keeps the order and what each content cost; the document lets go of the pages themselves. Not
// thread-safe: the document uses it under its reading lock.

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "basicStructure/PartWeight.h"

namespace ofd {

class Page;
struct PageContent;

class PageStore {
public:
    // One content part read and kept: the entry it was read from, what it took from the bound, and the pages
    // showing it (pages naming one part share its content).
    struct Entry {
        std::string path;
        PartWeight weight;
        std::vector<Page *> pages;
    };

    // Keeps a content part just read, as the one used last.
    void keep(const PageContent *content, Entry entry);
    // Adds a page that shows a content part kept already.
    void share(const PageContent *content, Page *page);
    // Marks a content part as used now; nothing for one not kept.
    void touch(const PageContent *content);
    // Takes the least recently used entry out of the store, passing over those a page of which is in use;
    // none when every entry is (or there is none).
    std::optional<Entry> takeLeastRecent();
    size_t size() const { return order.size(); }

private:
    using Order = std::list<std::pair<const PageContent *, Entry>>;
    Order order;  // least recently used first
    std::unordered_map<const PageContent *, Order::iterator> where;
};

}  // namespace ofd
