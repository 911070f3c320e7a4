#pragma once
// A number array attribute ("1 0 0 1 0 0"): its items stay texts until a caller converts them.
//
// A long document holds millions of these items (glyph lists, character offsets), so they are kept packed in
// one block, each followed by a NUL, instead of as a string each. getArray() unpacks them into a vector the
// first time it is asked for (the array keeps it from then on); forEach and getDoubles read the packed
// form. That first getArray() changes the array, even through a const reference: readers on several threads
// (the engine's render, text and search work) use forEach or getDoubles only.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "basicStructure/ST_Base.h"

namespace ofd {

class ST_Array : public ST_Base {
public:
    ST_Array() = default;
    ST_Array(const std::string &text, const std::string &separator);
    // Empty texts are skipped and digit-only texts get two decimals ("210" -> "210.00"); an empty list throws
    // std::invalid_argument("argument error").
    ST_Array(std::initializer_list<std::string> texts);
    ST_Array(const ST_Array &other);
    ST_Array(ST_Array &&other) noexcept = default;
    ST_Array &operator=(const ST_Array &other);
    ST_Array &operator=(ST_Array &&other) noexcept = default;
    ~ST_Array() = default;

    // The pieces of text between separators, blank pieces dropped; an empty text keeps the old tokens.
    void setElement(const std::string &text, const std::string &separator);
    // The same as ST_Array(text, " "), read straight from an attribute's text without copying it first.
    static ST_Array fromBlankSeparated(std::string_view text);
    // Adds the tokens of text as fromBlankSeparated reads them, so that a long text can be read a piece at a
    // time: pieces cut at blanks give the tokens of the whole.
    void appendBlankSeparated(std::string_view text);
    // The tokens as a vector, which the caller may change.
    std::vector<std::string> &getArray();
    const std::vector<std::string> &getArray() const;
    int size() const;
    // Calls visit(std::string_view) for each token in order, without unpacking them.
    template <typename Visit>
    void forEach(Visit visit) const
    {
        if (!storage)
            return;
        if (storage->unpacked) {
            for (const std::string &token : *storage->unpacked)
                visit(std::string_view(token));
            return;
        }
        // Every packed token ends with a NUL; tokens are short, so a plain loop finds it.
        const char *token = storage->packed.data();
        const char *const end = token + storage->packed.size();
        while (token < end) {
            const char *stop = token;
            while (*stop != '\0')
                ++stop;
            visit(std::string_view(token, static_cast<size_t>(stop - token)));
            token = stop + 1;
        }
    }
    // Each token as a number, 0 for a token that is not one.
    std::vector<double> getDoubles() const;
    // The tokens joined by single blanks.
    std::string toString() const;

    // Non-empty and only the digits 0-9.
    bool isNumber(const std::string &text) const;
    // The number with two decimals ("3" -> "3.00"); a text that is not a number throws
    // std::invalid_argument.
    std::string formatNumber(const std::string &text) const;

private:
    void append(std::string_view token);
    std::vector<std::string> &unpack() const;

    struct Storage {
        std::string packed;  // each token followed by a NUL; unused once unpacked
        std::unique_ptr<std::vector<std::string>> unpacked;
    };
    // Null while there are no tokens, so that the many empty arrays of a page (most objects have no CTM,
    // dash pattern or colour values of their own) cost one pointer. A token holding a NUL itself is kept
    // unpacked.
    mutable std::unique_ptr<Storage> storage;
};

}  // namespace ofd
