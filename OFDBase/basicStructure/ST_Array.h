#pragma once
// A number array attribute ("1 0 0 1 0 0"): its items stay texts until a caller converts them.

#include <initializer_list>
#include <string>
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

    // The pieces of text between separators, blank pieces dropped; an empty text keeps the old tokens.
    void setElement(const std::string &text, const std::string &separator);
    std::vector<std::string> &getArray();
    const std::vector<std::string> &getArray() const { return tokens; }
    int size() const;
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
    std::vector<std::string> tokens;
};

}  // namespace ofd
