#include "basicStructure/ST_Array.h"

#include <algorithm>
#include <stdexcept>

#include "CNumeric.h"
#include "StrC.h"
#include "basicStructure/SpaceText.h"

namespace ofd {

ST_Array::ST_Array(const std::string &text, const std::string &separator)
{
    setElement(text, separator);
}

ST_Array::ST_Array(std::initializer_list<std::string> texts)
{
    if (texts.size() == 0)
        throw std::invalid_argument("argument error");
    for (const std::string &text : texts) {
        if (text.empty())
            continue;
        append(isNumber(text) ? formatNumber(text) : text);
    }
}

ST_Array::ST_Array(const ST_Array &other)
{
    *this = other;
}

ST_Array &ST_Array::operator=(const ST_Array &other)
{
    if (this == &other)
        return *this;
    if (!other.storage) {
        storage.reset();
        return *this;
    }
    auto copy = std::make_unique<Storage>();
    copy->packed = other.storage->packed;
    if (other.storage->unpacked)
        copy->unpacked = std::make_unique<std::vector<std::string>>(*other.storage->unpacked);
    storage = std::move(copy);
    return *this;
}

void ST_Array::setElement(const std::string &text, const std::string &separator)
{
    if (text.empty())
        return;
    storage.reset();
    if (separator == " " && text.find('\0') == std::string::npos) {
        appendBlankSeparated(text);
        return;
    }
    // The pieces between separators (all of the text without a separator), leaving out empty pieces and
    // pieces of spaces only.
    const auto keep = [this, &text](std::string_view piece) {
        if (piece.find_first_not_of(' ') == std::string_view::npos)
            return;
        if (!storage) {
            // The packed tokens never take more room than the text (a NUL in place of each separator).
            storage = std::make_unique<Storage>();
            storage->packed.reserve(text.size() + 1);
        }
        append(piece);
    };
    if (separator.empty()) {
        keep(text);
        return;
    }
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        keep(std::string_view(text).substr(start, at - start));
        start = at + separator.size();
    }
    keep(std::string_view(text).substr(start));
}

ST_Array ST_Array::fromBlankSeparated(std::string_view text)
{
    ST_Array array;
    array.appendBlankSeparated(text);
    return array;
}

void ST_Array::appendBlankSeparated(std::string_view text)
{
    // Most objects lack most lists (no CTM, no DeltaY): an absent one costs no allocation.
    if (text.empty())
        return;
    if (text.find('\0') != std::string_view::npos || (storage && storage->unpacked)) {
        // A token holding a NUL cannot be packed, and once one is kept the array is unpacked: each token is
        // appended on its own.
        for (size_t start = text.find_first_not_of(' '); start != std::string_view::npos;) {
            const size_t end = std::min(text.find(' ', start), text.size());
            append(text.substr(start, end - start));
            start = text.find_first_not_of(' ', end);
        }
        return;
    }
    if (!storage)
        storage = std::make_unique<Storage>();
    // Between single-blank separators a piece is either empty (dropped) or holds no blank at all: each run
    // of blanks ends a token. The packed tokens are never longer than the text and one closing NUL.
    std::string &packed = storage->packed;
    size_t length = packed.size();
    packed.resize(length + text.size() + 1);
    bool inToken = false;
    for (const char c : text) {
        if (c != ' ') {
            packed[length++] = c;
            inToken = true;
        } else if (inToken) {
            packed[length++] = '\0';
            inToken = false;
        }
    }
    if (inToken)
        packed[length++] = '\0';
    packed.resize(length);
    if (packed.empty())
        storage.reset();
}

void ST_Array::append(std::string_view token)
{
    if (!storage)
        storage = std::make_unique<Storage>();
    if (!storage->unpacked && token.find('\0') != std::string_view::npos)
        unpack();
    if (storage->unpacked) {
        storage->unpacked->emplace_back(token);
        return;
    }
    storage->packed.append(token);
    storage->packed.push_back('\0');
}

std::vector<std::string> &ST_Array::unpack() const
{
    if (!storage)
        storage = std::make_unique<Storage>();
    if (!storage->unpacked) {
        auto tokens = std::make_unique<std::vector<std::string>>();
        forEach([&tokens](std::string_view token) { tokens->emplace_back(token); });
        storage->unpacked = std::move(tokens);
        storage->packed = std::string();
    }
    return *storage->unpacked;
}

std::vector<std::string> &ST_Array::getArray()
{
    return unpack();
}

const std::vector<std::string> &ST_Array::getArray() const
{
    return unpack();
}

int ST_Array::size() const
{
    if (!storage)
        return 0;
    if (storage->unpacked)
        return static_cast<int>(storage->unpacked->size());
    return static_cast<int>(std::count(storage->packed.begin(), storage->packed.end(), '\0'));
}

std::vector<double> ST_Array::getDoubles() const
{
    std::vector<double> numbers;
    numbers.reserve(static_cast<size_t>(size()));
    forEach([&numbers](std::string_view token) { numbers.push_back(StrC::Convert2Double(std::string(token))); });
    return numbers;
}

std::string ST_Array::toString() const
{
    std::string joined;
    forEach([&joined](std::string_view token) {
        joined += ' ';
        joined.append(token);
    });
    return detail::trimSpaces(joined);
}

bool ST_Array::isNumber(const std::string &text) const
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ST_Array::formatNumber(const std::string &text) const
{
    return StrC::Format("%.2f", cnumeric::toDouble(text));
}

}  // namespace ofd
