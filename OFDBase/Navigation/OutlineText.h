#pragma once
// A document root's outline, read when first asked for. The open scans the root as it inflates and keeps only
// what lies outside the root's outline elements (OutlineSplitter), noting where those elements are, so that an
// outline costs the open one scan of its bytes however many entries it holds and no memory. When first asked
// for, the root is read again and the entries are parsed as their bytes arrive, a run of about kRunBytes at a
// time whatever depth the entries lie at, so that only the entries read (at most
// NavigationReader::kMaxOutlineEntries) cost a parse, no parse holds more than a run, and the read stops
// inflating the root once past them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Navigation/NavigationReader.h"

namespace ofd {

class OutlineText {
public:
    // A run parses the entries' bytes until it holds at least this many of them and can end: where every
    // element still open is an entry.
    static constexpr size_t kRunBytes = size_t(1) << 20;

    // Where an element taken out of the root is in the root's text (up to its first zero byte).
    struct Element {
        size_t begin;
        size_t contentEnd;  // where its end tag begins (the text's end when it has none)
        size_t end;
    };
    // Every child of the root element named "Outlines" under any prefix (which of them is the document's
    // outline is known only once their prefixes are unified), with the root's tags its runs are parsed in.
    struct Places {
        std::string rootStartTag;  // as written, with the namespaces it declares
        std::string rootEndTag;
        std::vector<Element> elements;
    };
    // Reads the root's text again from its start, handing it to `piece` a piece at a time until `piece`
    // returns false; false when the text cannot be read.
    using Source = std::function<bool(const std::function<bool(std::string_view)> &piece)>;

    OutlineText() = default;
    OutlineText(Places places, Source source, size_t runBytes = kRunBytes)
        : places(std::move(places)), source(std::move(source)), runBytes(runBytes)
    {
    }
    bool empty() const { return places.elements.empty(); }

    // The entries NavigationReader::readOutlines reads from the whole root: those of the first element taken
    // that is "ofd:Outlines" once prefixes are unified. stop (may be empty) is asked before each piece of the
    // root: false when it said stop, and target then holds only part of the entries.
    bool read(NavigationReader::Outlines &target, const std::function<bool()> &stop);
    // The bytes of outline text the reads so far have parsed, and of the root they have read again.
    size_t bytesParsed() const { return parsed; }
    size_t bytesRead() const { return reread; }
    // Lets the places go, once the entries are read.
    void clear();

private:
    Places places;
    Source source;
    size_t runBytes = kRunBytes;
    size_t parsed = 0;
    size_t reread = 0;
};

}  // namespace ofd
