#pragma once
// The parts a document's pages name, each read once and shared by every page that names it, and the bound
// on what the whole document's model may hold in memory. Many pages may name one part: reading it again for
// each would make the work pages x part size, and a crafted package of a few kilobytes could then take
// minutes and gigabytes to open.

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ofd {

class Page;

// What a part costs: its XML elements and the bytes its objects and their text are estimated to take in the
// model once read, both found in one pass over the text before it is parsed.
struct PartWeight {
    size_t elements = 0;
    size_t modelBytes = 0;
};

// A template page's content part, read on its own.
struct TemplatePart {
    std::shared_ptr<Page> page;  // null when the part was not read (over the page or document bound)
    size_t elements = 0;
    bool loaded = false;         // the part held a page
    bool refused = false;        // the document's bound was reached before it
};

class SharedParts {
public:
    // The most bytes the model of one document is estimated to hold, each shared part counted once. A text
    // object costs nearly a kilobyte with its text code and characters, so element counts alone let a 17 MB
    // package of one-word texts grow to gigabytes; a long book of text stays far below this.
    static constexpr size_t kMaxModelBytes = size_t(768) << 20;
    // What the estimate charges: a page object element (its graphic state, colours, matrices, lists), any
    // other element, and a byte of a text code's characters (the character's extracted record and box).
    // Measured, a one-word text object holds about 850 bytes (charged 1,120), a small path 450 (charged 800),
    // a character 66 (charged 80).
    static constexpr size_t kObjectBytes = 640;
    static constexpr size_t kElementBytes = 160;
    static constexpr size_t kCharacterBytes = 80;

    // The estimate of a part's cost, from its text.
    static PartWeight weigh(std::string_view text);

    // The bound every document opened from now on gets (kMaxModelBytes unless a test lowers it).
    static void setModelByteLimit(size_t bytes) { limit.store(bytes); }
    static size_t modelByteLimit() { return limit.load(); }

    // Takes a part's cost from the document's budget; false, taking nothing, when it does not fit in what is
    // left.
    bool admit(const PartWeight &weight);
    // Gives back what admit took for a part whose reading was given up.
    void release(const PartWeight &weight);
    size_t admittedElements() const { return admitted.elements; }
    size_t admittedBytes() const { return admitted.modelBytes; }

    // The page that read the content part of that entry name first; null when no page has named it yet.
    std::shared_ptr<Page> contentReader(const std::string &path) const;
    void keepContentReader(const std::string &path, std::shared_ptr<Page> page);

    // The template part of that entry name; null when it has not been asked for yet.
    const TemplatePart *templatePart(const std::string &path) const;
    const TemplatePart *keepTemplatePart(const std::string &path, TemplatePart part);

private:
    static std::atomic<size_t> limit;
    const size_t bound = limit.load();
    PartWeight admitted;
    std::map<std::string, std::shared_ptr<Page>> contentReaders;
    std::map<std::string, TemplatePart> templateParts;
};

}  // namespace ofd
