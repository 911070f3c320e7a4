#pragma once
// A document root's outline kept as text. The root's reader takes the outline out of the root's text before
// it parses the rest, so that an outline costs the open one pass over its bytes however many entries it
// holds; the entries are parsed and read from the kept text when first asked for, one run of top-level
// entries at a time, so that only the entries read (at most NavigationReader::kMaxOutlineEntries) cost a
// parse.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LargePages.h"
#include "Navigation/NavigationReader.h"

namespace ofd {

class OutlineText {
public:
    // A run parses whole top-level entries until it holds at least this many bytes of them.
    static constexpr size_t kRunBytes = size_t(1) << 20;

    // Takes every child of the root element named "Outlines" under any prefix (which of them is the document's
    // outline is known only once their prefixes are unified) out of rootText: when the root has such a child,
    // keeps rootText for them (moved from) and sets rest to the text left to parse as the root; otherwise
    // leaves both alone and returns false.
    bool take(largepages::Text &rootText, std::string &rest);
    bool empty() const { return taken.empty(); }

    // The entries NavigationReader::readOutlines reads from the whole root: those of the first element taken
    // that is "ofd:Outlines" once prefixes are unified. stop (may be empty) is asked between runs: false when
    // it said stop, and target then holds only part of the entries.
    bool read(NavigationReader::Outlines &target, const std::function<bool()> &stop);
    // The bytes of outline text the reads so far have parsed.
    size_t bytesParsed() const { return parsed; }
    // Lets the text go, once the entries are read.
    void clear();

private:
    // Where an element taken out is in the root's text.
    struct Taken {
        size_t begin;
        size_t contentEnd;  // where its end tag begins (the text's end when it has none)
        size_t end;
    };

    largepages::Text text;  // the root's, not copied: an outline may take most of a root of a hundred megabytes
    std::string rootStartTag;  // as written, with the namespaces it declares
    std::string rootEndTag;
    std::vector<Taken> taken;
    size_t parsed = 0;
};

}  // namespace ofd
