#include "basicStructure/PartWeight.h"

#include <algorithm>
#include <cstring>

namespace ofd {

std::atomic<size_t> PartWeights::limit{PartWeights::kMaxModelBytes};

namespace {

bool endsName(char c)
{
    // "<" too: a name never runs past the next tag, so the whole pass stays linear.
    return c == ' ' || c == '>' || c == '/' || c == '<' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

bool endsWith(std::string_view name, std::string_view suffix)
{
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

}  // namespace

PartWeight PartWeights::weigh(std::string_view text)
{
    PartWeigher weigher;
    weigher.add(text);
    return weigher.finish();
}

void PartWeigher::add(std::string_view piece)
{
    // Every element starts with "<" and a name; end tags, comments and declarations are not elements. A page
    // object (a name ending in "Object", or a block) costs most. Every "=" is charged as an attribute, wherever
    // it stands: values may hold "<" and ">", so no tag boundary found without parsing can hide one. A text
    // code's characters each cost their extracted record: they are counted by their bytes from the end of its
    // tag to the next tag, CDATA sections included, never fewer than there are.
    weight.modelBytes += piece.size() + size_t(std::count(piece.begin(), piece.end(), '=')) * PartWeights::kAttributeBytes;
    const char *const data = piece.data();
    size_t at = 0;
    while (at < piece.size()) {
        switch (state) {
        case State::Text: {
            const void *tag = std::memchr(data + at, '<', piece.size() - at);
            if (tag == nullptr) {
                at = piece.size();
                break;
            }
            at = size_t(static_cast<const char *>(tag) - data);
            tagStart = offset + at;
            ++at;
            state = State::TagStart;
            break;
        }
        case State::TagStart:
            startTag(data[at]);  // the character after "<" is looked at again as the tag's state needs
            break;
        case State::Name: {
            size_t end = at;
            size_t local = at;
            while (end < piece.size() && !endsName(data[end])) {
                if (data[end] == ':') {
                    local = end + 1;
                    nameSize = 0;
                }
                ++end;
            }
            keepNameEnd(piece.substr(local, end - local));
            at = end;
            if (end < piece.size())
                endName();
            break;
        }
        case State::TextCodeTag: {
            // The end of its tag, looked for only up to the next "<", so that the pass stays linear.
            size_t end = at;
            while (end < piece.size() && data[end] != '>' && data[end] != '<')
                ++end;
            at = end;
            if (end == piece.size())
                break;
            if (data[end] == '>') {
                characters = offset + end + 1;
                ++at;
            }
            state = State::Text;
            break;
        }
        }
    }
    offset += piece.size();
}

void PartWeigher::startTag(char next)
{
    state = State::Text;
    if (next == '!')
        return;
    if (characters != kNone) {
        weight.characters += tagStart - characters;
        weight.modelBytes += (tagStart - characters) * PartWeights::kCharacterBytes;
        characters = kNone;
    }
    if (next == '/' || next == '?')
        return;
    ++weight.elements;
    nameSize = 0;
    state = State::Name;
}

void PartWeigher::keepNameEnd(std::string_view part)
{
    // Only the name's last characters decide its kind: those are kept, however long the name.
    if (part.size() >= sizeof(nameEnd)) {
        std::memcpy(nameEnd, part.data() + part.size() - sizeof(nameEnd), sizeof(nameEnd));
        nameSize = sizeof(nameEnd);
        return;
    }
    const size_t kept = std::min(nameSize, sizeof(nameEnd) - part.size());
    std::memmove(nameEnd, nameEnd + nameSize - kept, kept);
    std::memcpy(nameEnd + kept, part.data(), part.size());
    nameSize = kept + part.size();
}

void PartWeigher::endName()
{
    const std::string_view name(nameEnd, nameSize);
    state = State::Text;
    if (endsWith(name, "Object") || endsWith(name, "PageBlock")) {
        weight.modelBytes += PartWeights::kObjectBytes;
        return;
    }
    weight.modelBytes += PartWeights::kElementBytes;
    if (endsWith(name, "TextCode"))
        state = State::TextCodeTag;
}

PartWeight PartWeigher::sofar() const
{
    PartWeight charged = weight;
    // A "<" ending the last piece may close the characters there.
    const size_t end = state == State::TagStart ? tagStart : offset;
    if (characters != kNone) {
        charged.characters += end - characters;
        charged.modelBytes += (end - characters) * PartWeights::kCharacterBytes;
    }
    return charged;
}

PartWeight PartWeigher::finish()
{
    // The text ends where a tag or name would go on: a "<" at its very end starts an element without a name.
    if (state == State::TagStart)
        startTag('\0');
    if (state == State::Name)
        endName();
    state = State::Text;
    weight = sofar();
    characters = kNone;
    return weight;
}

}  // namespace ofd
