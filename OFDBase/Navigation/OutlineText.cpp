#include "Navigation/OutlineText.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "NanoLog.h"
#include "Navigation/MarkupStream.h"
#include "basicStructure/xmlObject.h"

namespace ofd {
namespace {

using Markup = MarkupStream::Markup;
using Kind = MarkupStream::Kind;

// One run of an outline element's entries, parsed inside the root's and the element's start tags (which
// declare the namespaces its prefixes mean), read into the outline with what is left of its entry cap: what it
// holds inside the entries the last run left open goes on in them, and open then names those it leaves open.
class OutlineRun : public xmlObject {
public:
    OutlineRun(NavigationReader::Outlines &target, size_t &left, NavigationReader::OpenEntries &open,
               size_t openAtEnd)
        : target(target), left(left), open(open), openAtEnd(openAtEnd)
    {
    }

    bool xmlAnalyzer(const pugi::xml_node &document) override
    {
        const pugi::xml_node outlines = document.first_child().child(element::Name("Outlines").c_str());
        isOutline = bool(outlines);
        if (isOutline)
            capped = !NavigationReader::readOutlineRun(outlines, target, left, open, openAtEnd);
        return true;
    }

    bool isOutline = false;  // the element is the OFD namespace's outline
    bool capped = false;     // entries were dropped at the cap

private:
    NavigationReader::Outlines &target;
    size_t &left;
    NavigationReader::OpenEntries &open;
    const size_t openAtEnd;
};

// What reading an element's bytes led to.
enum class Outcome {
    More,         // its next bytes are wanted
    NextElement,  // it is not the outline: the next element is read
    Done,         // the outline is read
    Stopped,      // stop said so
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A start tag as the next run opens it again: its name and namespace declarations, which say what the names
// inside it mean. Its other attributes were read with the run that held the tag whole.
std::string reopenedTag(std::string_view tag, size_t nameEnd)
{
    std::string reopened(tag.substr(0, nameEnd));
    size_t at = nameEnd;
    while (true) {
        while (at < tag.size() && isBlank(tag[at]))
            ++at;
        const size_t nameStop = tag.find_first_of(" \t\r\n=", at);
        const size_t quote = tag.find_first_of("\"'", nameStop == std::string_view::npos ? at : nameStop);
        const size_t close = quote == std::string_view::npos ? quote : tag.find(tag[quote], quote + 1);
        if (close == std::string_view::npos)
            break;
        const std::string_view name = tag.substr(at, nameStop - at);
        if (name == "xmlns" || name.substr(0, 6) == "xmlns:")
            reopened.append(" ").append(tag.substr(at, close + 1 - at));
        at = close + 1;
    }
    return reopened + ">";
}

// The runs of one element taken out, parsed as its bytes arrive. A run ends after the markup that brings it to
// the run's size where every element still open is an entry, however deep: those entries are closed at the
// run's end, and the next run opens them again before its own bytes, which the reader reads into them. So one
// entry of a million children is read a run at a time, as a million entries side by side are.
// Markup nested deeper than any entry the reader reads is not handed to the parser: an element at
// kKeptLevels + 1 keeps its tags and loses its content, so no run holds more than that many open elements.
class ElementRuns {
public:
    static constexpr size_t kKeptLevels = NavigationReader::kMaxOutlineDepth + 8;  // an entry's actions included
    // Entries whose tags, opened again, would take more than this are not a place to end a run.
    static constexpr size_t kMaxReopenedBytes = size_t(64) << 10;
    static constexpr size_t kShortTag = 256;

    struct Reading {
        const OutlineText::Places &places;
        NavigationReader::Outlines &target;
        size_t &left;
        size_t runBytes;
        size_t &parsed;
    };

    ElementRuns(const Reading &reading) : reading(reading) {}

    // The element's next bytes, from its start to its content end.
    Outcome add(std::string_view bytes)
    {
        const size_t bytesBegin = stream.size();
        stream.feed(bytes);
        bytes = bytes.substr(0, stream.size() - bytesBegin);
        size_t handed = 0;  // the bytes before it are in pending or left out
        for (std::optional<Markup> markup = stream.next(); markup; markup = stream.next()) {
            const size_t end = markup->end - bytesBegin;
            if (leavingOut) {
                if (markup->kind == Kind::StartTag)
                    ++depthLeftOut;
                else if (markup->kind == Kind::EndTag && depthLeftOut-- == 0) {
                    const std::string name = closeOpened();
                    pending.append("</").append(name).append(">");
                    handed = end;
                    leavingOut = false;
                }
                continue;
            }
            pending.append(bytes.substr(handed, end - handed));
            handed = end;
            if (!started) {
                start(*markup);
                continue;
            }
            if (markup->kind == Kind::StartTag) {
                open(*markup);
                leavingOut = opened.size() > kKeptLevels;
                depthLeftOut = 0;
            } else if (markup->kind == Kind::EndTag && !opened.empty()) {
                closeOpened();
            }
            if (pending.size() >= reading.runBytes && others == 0 && openedBytes <= kMaxReopenedBytes &&
                !leavingOut)
                if (const Outcome outcome = run(true); outcome != Outcome::More)
                    return outcome;
        }
        if (!leavingOut)
            pending.append(bytes.substr(handed));
        return Outcome::More;
    }

    // After the bytes up to the content end: the last run, which for the first one may be empty.
    Outcome finish()
    {
        if (!started)
            return Outcome::NextElement;
        return firstRun || !pending.empty() ? run(false) : Outcome::Done;
    }

private:
    // An element open below the element taken out.
    struct Opened {
        size_t tagBegin;  // where its start tag is in pending, while the run that holds the tag goes on
        size_t tagSize;
        size_t nameSize;
        bool entry;
        std::string reopened;  // its tag as the runs after the one that held it open it again
        // What opening it again takes, at most.
        size_t bytes() const { return reopened.empty() ? tagSize : reopened.size(); }
        std::string_view name(const std::string &pending) const
        {
            return reopened.empty() ? std::string_view(pending).substr(tagBegin + 1, nameSize)
                                    : std::string_view(reopened).substr(1, nameSize);
        }
    };

    // The markup just added to pending.
    std::string_view tagOf(const Markup &markup) const
    {
        return std::string_view(pending).substr(pending.size() - (markup.end - markup.begin));
    }

    void start(const Markup &markup)
    {
        started = true;
        startTag = tagOf(markup);
        endTag = markup.kind == Kind::StartTag ? "</" + startTag.substr(1, markup.nameEnd - markup.begin - 1) + ">"
                                                : "";
        pending.clear();
    }

    void open(const Markup &markup)
    {
        const std::string_view name = tagOf(markup).substr(1, markup.nameEnd - markup.begin - 1);
        const size_t colon = name.find(':');
        const bool entry = name.substr(colon == std::string_view::npos ? 0 : colon + 1) == "OutlineElem";
        Opened element{pending.size() - (markup.end - markup.begin), markup.end - markup.begin, name.size(), entry, {}};
        // A long tag (a long title, say) is cut to what the runs after need at once: it does not keep a run from
        // ending.
        if (element.tagSize > kShortTag)
            element.reopened = reopenedTag(tagOf(markup), element.nameSize + 1);
        others += entry ? 0 : 1;
        openedBytes += element.bytes();
        opened.push_back(std::move(element));
    }

    // Closes the innermost open element; its name.
    std::string closeOpened()
    {
        const Opened &last = opened.back();
        std::string name(last.name(pending));
        others -= last.entry ? 0 : 1;
        openedBytes -= last.bytes();
        opened.pop_back();
        return name;
    }

    // The run of pending, cut where the elements opened stay open (closed at its end, to be opened again by
    // the next run), or the element's last.
    Outcome run(bool cut)
    {
        std::string closing;
        for (auto each = opened.rbegin(); cut && each != opened.rend(); ++each)
            closing.append("</").append(each->name(pending)).append(">");
        OutlineRun outline(reading.target, reading.left, openEntries, cut ? opened.size() : 0);
        outline.loadStream(reading.places.rootStartTag + startTag + reopened + pending + closing + endTag +
                           reading.places.rootEndTag);
        reading.parsed += startTag.size() + reopened.size() + pending.size() + closing.size();
        firstRun = false;
        if (!outline.isOutline)
            return Outcome::NextElement;
        // The whole root's parse would have ended where this run's did. Past the cap nothing more is read, not
        // even the actions an entry still open might give after its children (where no conforming file has them).
        if (outline.capped || outline.parseResult().status != pugi::status_ok || !cut)
            return Outcome::Done;
        reopened.clear();
        for (Opened &each : opened) {
            if (each.reopened.empty())
                each.reopened = reopenedTag(std::string_view(pending).substr(each.tagBegin, each.tagSize),
                                            each.nameSize + 1);
            reopened += each.reopened;
        }
        pending.clear();
        return Outcome::More;
    }

    const Reading &reading;
    MarkupStream stream;
    std::string pending;  // the element's bytes since the last run, those left out aside
    std::string startTag;
    std::string endTag;
    bool started = false;
    bool firstRun = true;
    std::vector<Opened> opened;             // the elements open below the element, outermost first
    size_t others = 0;                      // of them, those that are not entries
    size_t openedBytes = 0;                 // their start tags' bytes
    std::string reopened;                   // the tags of those the last run left open
    NavigationReader::OpenEntries openEntries;  // what the reader read them into
    bool leavingOut = false;                // inside the innermost open element, whose content is left out
    size_t depthLeftOut = 0;                // the elements open inside it
};

}  // namespace

bool OutlineText::read(NavigationReader::Outlines &target, const std::function<bool()> &stop)
{
    if (places.elements.empty() || !source)
        return true;
    size_t left = NavigationReader::kMaxOutlineEntries;
    const ElementRuns::Reading reading{places, target, left, runBytes, parsed};
    const std::vector<Element> &elements = places.elements;
    size_t index = 0;
    size_t offset = 0;  // of the root's bytes read so far
    std::optional<ElementRuns> runs;
    Outcome outcome = Outcome::More;
    const bool readable = source([&](std::string_view piece) {
        // Asked before each piece: a stop is heard within a piece's inflating and parsing however the
        // outline nests.
        if (stop && stop()) {
            outcome = Outcome::Stopped;
            return false;
        }
        const size_t pieceBegin = offset;
        offset += piece.size();
        while (index < elements.size() && elements[index].begin < offset) {
            const Element &element = elements[index];
            if (!runs)
                runs.emplace(reading);
            const size_t from = std::max(pieceBegin, element.begin);
            const size_t to = std::min(offset, element.contentEnd);
            outcome = from < to ? runs->add(piece.substr(from - pieceBegin, to - from)) : Outcome::More;
            if (outcome == Outcome::More && offset >= element.contentEnd)
                outcome = runs->finish();
            if (outcome == Outcome::More)
                return true;
            if (outcome != Outcome::NextElement)
                return false;
            runs.reset();
            ++index;
        }
        // Nothing after the last element is wanted.
        return index < elements.size();
    });
    reread += offset;
    if (outcome == Outcome::Stopped)
        return false;
    if (!readable)
        LOG_WARN << "the document root could not be read again for its outline";
    return true;
}

void OutlineText::clear()
{
    places = Places();
    source = nullptr;
}

}  // namespace ofd
