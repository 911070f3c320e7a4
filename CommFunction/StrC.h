#pragma once
// The common text toolbox: UTF-8 <-> wide conversions, numbers to and from text, printf-style formatting,
// case mapping, trimming, comparison, search, replacement, splitting and file-wildcard patterns.
//
// Wide strings hold 32-bit wchar_t in one of two forms that must not be mixed:
//  - one element per code point (StrToWStr, Unicode2Ascii);
//  - one element per UTF-16 code unit, a character above U+FFFF taking a surrogate pair (FromUTF8Str,
//    ToUTF8Str).
// Numbers are read and printed with a '.' decimal point whatever the process locale says.

#include <cstddef>
#include <list>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class StrC {
public:
    StrC() = delete;

    // --- narrow <-> wide ---
    // Well-formed UTF-8 to one element per code point; malformed input raises std::range_error.
    static std::wstring StrToWStr(const std::string &text);
    // One element per code point to UTF-8; a surrogate or a value above U+10FFFF raises std::range_error.
    static std::string Unicode2Ascii(std::wstring text);
    // UTF-8 to UTF-16 units; never raises: converts the longest well-formed prefix.
    static std::wstring FromUTF8Str(const std::string &text);
    // UTF-16 units to UTF-8; never raises: stops at an unpaired surrogate (or a value above U+10FFFF).
    static std::string ToUTF8Str(const std::wstring &text);
    // Returns its argument unchanged (a round trip through the code-point form changes nothing).
    static std::string FromUTF8(const std::string &text);
    // Decodes one well-formed UTF-8 sequence at text[pos] and advances pos past it. False (pos unchanged) for
    // an overlong form, an encoded surrogate, a value above U+10FFFF, a stray or missing continuation byte,
    // or a cut-off sequence.
    static bool DecodeUtf8(std::string_view text, size_t &pos, char32_t &codePoint);

    // --- numbers ---
    // Leading blanks and a sign allowed, reading stops at the first non-digit; no digit raises
    // std::invalid_argument, a value out of range std::out_of_range.
    static int Convert2Int32(const std::string &text);
    static long long Convert2Int64(const std::string &text);
    // The leading decimal number (exponent allowed, trailing text ignored); 0 when there is none.
    static double Convert2Double(const std::string &text);
    static std::string ConvertFromString(int value);
    static std::string ConvertFromString(long long value);
    static std::wstring ConvertFromWString(int value);
    static std::wstring ConvertFromWString(long long value);
    // Six significant digits, '%g'-like ("0.5", "1.23457e+06", "1e-07").
    static std::string ConvertStringFromDouble(double value);
    static std::wstring ConvertFromDouble(double value);
    // Fixed notation with that many digits after the point.
    static void SetStringStreamPrecision(std::stringstream &stream, int digits);

    // --- formatting ---
    // printf-style; "" for an empty format or when the formatter fails. Text arguments go in as char*
    // (c_str()), never as std::string objects.
    template <typename... Args>
    static std::string Format(const std::string &format, Args... args)
    {
        static_assert((std::is_trivially_copyable_v<Args> && ...), "Format takes printf-style arguments");
        return format.empty() ? std::string() : formatNarrow(format.c_str(), args...);
    }
    // Wide form with vswprintf conventions ('%ls' a wide text, '%s' a narrow one).
    template <typename... Args>
    static std::wstring Format(const std::wstring &format, Args... args)
    {
        static_assert((std::is_trivially_copyable_v<Args> && ...), "Format takes printf-style arguments");
        return format.empty() ? std::wstring() : formatWide(format.c_str(), args...);
    }

    // --- case and trimming ---
    // Narrow forms change ASCII letters only; wide forms follow the current locale's character classes.
    static std::string ToUpper(const std::string &text);
    static std::string ToLower(const std::string &text);
    static std::wstring ToUpper(const std::wstring &text);
    static std::wstring ToLower(const std::wstring &text);
    // Only U+0020 is trimmed (tabs, line breaks, U+00A0 and U+3000 stay).
    static std::wstring TrimLeft(const std::wstring &text);
    static std::wstring TrimRight(const std::wstring &text);
    static std::wstring Trim(const std::wstring &text);
    // Through the code-point form: text that is not well-formed UTF-8 raises std::range_error.
    static std::string Trim(const std::string &text);

    // --- comparison and search ---
    static int Compare(const std::string &a, const std::string &b, bool ignoreCase);
    static int Compare(const std::wstring &a, const std::wstring &b, bool ignoreCase);
    static bool Equal(const std::string &a, const std::string &b, bool ignoreCase);
    static bool Equal(const std::wstring &a, const std::wstring &b, bool ignoreCase);
    // ignoreCase true: the needle as a whole, letters compared without case. ignoreCase false: the first
    // element equal to ANY element of the needle (a set of characters, not a substring).
    static size_t Find(const std::string &text, std::string needle, bool ignoreCase);
    static size_t Find(const std::string &text, size_t pos, std::string needle, bool ignoreCase);
    static size_t Find(const std::wstring &text, std::wstring needle, bool ignoreCase);
    static size_t Find(const std::wstring &text, size_t pos, std::wstring needle, bool ignoreCase);

    // --- replacement, splitting, wildcards ---
    // Replace-all, left to right; inserted text is never searched again. An empty pattern changes nothing.
    static std::wstring ReplaceString(const std::wstring &text, const std::wstring &pattern,
                                      const std::wstring &replacement);
    // The same on the text up to its first NUL byte.
    static std::string ReplaceStringA(std::string text, std::string pattern, std::string replacement);
    // Splitting drops empty pieces (except the regex form, see below).
    static std::vector<std::string> SplitString(const std::string &text, const std::string &delimiter);
    static std::list<std::string> SplitString(const std::string &text, char delimiter);
    static std::list<std::wstring> SplitString(const std::wstring &text, wchar_t delimiter);
    // Words separated by runs of white space.
    static std::vector<std::string> SplitString(const std::string &text);
    // Pieces between matches of an ECMAScript pattern; empty pieces before matches stay, an empty tail is
    // dropped, no match gives the whole text. An invalid pattern raises std::regex_error.
    static std::vector<std::string> SplitStringByRegex(const std::string &text, const std::string &pattern);
    static bool HasWhilCard(const std::wstring &text);
    // ';'-separated file wildcards to one ECMAScript pattern: "*.txt;a?c" -> "^.*\.txt$|^a.c$".
    static std::wstring WhilCard2Regex(const std::wstring &patterns);

    // --- paths and bytes ---
    // True only for the empty text.
    static bool isBlank(const std::string &text);
    // Without '\n' and NUL bytes.
    static std::string removeNewline(const std::string &text);
    static bool startsWith(const std::string &text, std::string prefix);
    static bool endsWith(const std::string &text, std::string suffix);
    static std::string vectorCharToString(const std::vector<char> &bytes);
    static std::vector<char> stringToVectorChar(const std::string &text);
    // A package path in its plain form: '\' read as '/', no leading, trailing or repeated separator, "."
    // segments dropped and ".." taking back the segment before it. A ".." that would climb above the root
    // stays, so the path names nothing inside the package.
    static std::string normalizePath(const std::string &path);

private:
    static std::string formatNarrow(const char *format, ...);
    static std::wstring formatWide(const wchar_t *format, ...);
};
