#pragma once
// Numbers in files and in generated text always use '.' as the decimal point. The C library's number
// functions (strtod, printf, std::stod) follow LC_NUMERIC, which QApplication takes from the environment
// ("0.5" reads as 0 under a decimal-comma locale). These helpers read and print numbers with the C rules
// whatever the process locale is.

#include <cstddef>
#include <locale.h>
#include <string>
#include <string_view>

namespace cnumeric {

// Like std::stod, with the C locale's number syntax: leading blanks skipped, stops at the first character
// that does not belong to the number and stores its index in *index. No number raises
// std::invalid_argument, a value out of range std::out_of_range.
double toDouble(const std::string &text, std::size_t *index = nullptr);

// The reader of every number written in a file's attribute or field: the number at the start of text with
// the C rules (what follows it is ignored), or fallback when text is null, does not start with a number or
// does not give a finite double ("1e999", "nan"). Never throws.
double readDouble(const char *text, double fallback = 0) noexcept;

// Reads text that is a plain decimal and nothing else (an optional sign, digits with at most one '.'
// among them: "-12.5", "3", ".25") into value, with the C rules; false, value untouched, for any other
// text and for a decimal too long or too small for a double. Never throws.
bool readPlainDecimal(std::string_view text, double &value) noexcept;

// While alive, the calling thread formats and parses numbers with the C rules; every other category
// (character classes for %ls conversions and the like) stays as it was.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    locale_t previous_ = nullptr;
    locale_t numericC_ = nullptr;
};

}  // namespace cnumeric
