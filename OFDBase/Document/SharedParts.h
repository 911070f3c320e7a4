#pragma once
// The parts a document's pages name, each read once and shared by every page that names it, and the bound
// on what the whole document's model may hold in memory. Many pages may name one part: reading it again for
// each would make the work pages x part size, and a crafted package of a few kilobytes could then take
// minutes and gigabytes to open.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "basicStructure/PartWeight.h"

namespace ofd {

class Page;

// A template page's content part, read on its own.
struct TemplatePart {
    std::shared_ptr<Page> page;  // null when the part was not read (over the page or document bound)
    size_t elements = 0;
    bool loaded = false;         // the part held a page
    bool refused = false;        // the document's bound was reached before it
    bool lost = false;           // the package holds it and cannot give it (damaged, cut short)
};

class SharedParts {
public:
    // The bound on a document's model and the estimate of a part's cost (see PartWeights).
    static constexpr size_t kMaxModelBytes = PartWeights::kMaxModelBytes;
    static constexpr size_t kObjectBytes = PartWeights::kObjectBytes;
    static constexpr size_t kElementBytes = PartWeights::kElementBytes;
    static constexpr size_t kCharacterBytes = PartWeights::kCharacterBytes;
    static constexpr size_t kAttributeBytes = PartWeights::kAttributeBytes;
    static PartWeight weigh(std::string_view text) { return PartWeights::weigh(text); }
    static void setModelByteLimit(size_t bytes) { PartWeights::setModelByteLimit(bytes); }
    static size_t modelByteLimit() { return PartWeights::modelByteLimit(); }

    // Takes a part's cost from the document's budget; false, taking nothing, when it does not fit in what is
    // left. Any thread may ask (parts read on first ask are weighed where they are asked for).
    bool admit(const PartWeight &weight);
    // Whether a part of that weight fits what is left now, taking nothing: a part read as it inflates stops
    // once it does not.
    bool fits(const PartWeight &weight) const;
    // Gives back what admit took for a part whose reading was given up.
    void release(const PartWeight &weight);
    size_t admittedElements() const;
    size_t admittedBytes() const;
    // The bound of this document's model (modelByteLimit when the document was made).
    size_t boundBytes() const { return bound; }

    // The page that read the content part of that entry name first; null when no page has named it yet.
    std::shared_ptr<Page> contentReader(const std::string &path) const;
    void keepContentReader(const std::string &path, std::shared_ptr<Page> page);
    // Forgets the page that read that entry's content part, when the document lets go of it.
    void forgetContentReader(const std::string &path) { contentReaders.erase(path); }

    // The template part of that entry name; null when it has not been asked for yet.
    const TemplatePart *templatePart(const std::string &path) const;
    const TemplatePart *keepTemplatePart(const std::string &path, TemplatePart part);

private:
    const size_t bound = modelByteLimit();
    mutable std::mutex admitting;
    PartWeight admitted;
    std::map<std::string, std::shared_ptr<Page>> contentReaders;
    std::map<std::string, TemplatePart> templateParts;
};

}  // namespace ofd
