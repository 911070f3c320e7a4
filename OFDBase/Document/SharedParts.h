#pragma once
// The parts a document's pages name, each read once and shared by every page that names it, and the bound
// on the elements the whole document may hold. Many pages may name one part: reading it again for each would
// make the work pages x part size, and a crafted package of a few kilobytes could then take minutes and
// gigabytes to open.

#include <map>
#include <memory>
#include <string>

namespace ofd {

class Page;

// A template page's content part, read on its own.
struct TemplatePart {
    std::shared_ptr<Page> page;  // null when the part was not read (over the page or document bound)
    size_t elements = 0;
    bool loaded = false;         // the part held a page
    bool refused = false;        // the document's bound was reached before it
};

class SharedParts {
public:
    // The most XML elements the parts of one document may hold together, each shared part counted once.
    // Text documents hold a few hundred elements a page, the densest real pages (maps, drawings) a few
    // hundred thousand: a long book stays well under this, while the object model of that many elements
    // already takes a few gigabytes.
    static constexpr size_t kMaxDocumentElements = 10000000;

    // Takes elements from the document's budget; false, taking nothing, when they do not fit in what is left.
    bool admit(size_t elements);
    size_t admittedElements() const { return admitted; }

    // The page that read the content part of that entry name first; null when no page has named it yet.
    std::shared_ptr<Page> contentReader(const std::string &path) const;
    void keepContentReader(const std::string &path, std::shared_ptr<Page> page);

    // The template part of that entry name; null when it has not been asked for yet.
    const TemplatePart *templatePart(const std::string &path) const;
    const TemplatePart *keepTemplatePart(const std::string &path, TemplatePart part);

private:
    size_t admitted = 0;
    std::map<std::string, std::shared_ptr<Page>> contentReaders;
    std::map<std::string, TemplatePart> templateParts;
};

}  // namespace ofd
