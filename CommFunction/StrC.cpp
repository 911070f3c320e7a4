/*
 * Converts, formats, compares, searches, splits and normalizes text held in std::string or
 * std::wstring. Templates in the unnamed namespace do the shared work for both element types, and
 * the overloads for case, comparison, search and splitting by one character hand their arguments
 * to them. Two pairs of conversions exist and must not be mixed: StrToWStr and Unicode2Ascii use
 * one wide element per code point and throw on bad input, while FromUTF8Str and ToUTF8Str use
 * UTF-16 units and stop at it. Doubles are read and printed with '.' through the classic locale,
 * and the formatters hold a cnumeric::Scope for the same reason.
 */
#include "StrC.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <locale>
#include <regex>
#include <stdexcept>

#include "CNumeric.h"

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

// The UTF-16 surrogate halves stand for no character of their own and have no valid UTF-8 form, so
// DecodeUtf8 refuses them and Unicode2Ascii throws on them.
bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Writes one code point as one to four bytes, chosen by its size: the lead byte carries the top
// bits, each following byte six more. U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9. Nothing
// is checked here, so the caller must have ruled out surrogates and values above kMaxCodePoint.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Case mappings of one element: narrow bytes 0x80-0xFF are left alone, wide ones follow the locale.
int upperOf(char c)
{
    // std::toupper is defined only for unsigned char values and EOF, so a negative char has to be
    // converted first. Leaving the high bytes alone also keeps multi-byte UTF-8 characters intact.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 ? std::toupper(byte) : byte;
}
int lowerOf(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 ? std::tolower(byte) : byte;
}
wint_t upperOf(wchar_t c)
{
    return std::towupper(static_cast<wint_t>(c));
}
wint_t lowerOf(wchar_t c)
{
    return std::towlower(static_cast<wint_t>(c));
}

// Compare's case folding: narrow bytes count as signed values, so 0x80-0xFF keep their negative value.
long foldedLower(char c)
{
    // The explicit signed char gives the same order on platforms where plain char is unsigned;
    // only values from 0 up reach std::tolower, which may not be given other negative ones than
    // EOF.
    const auto value = static_cast<signed char>(c);
    return value >= 0 ? std::tolower(value) : value;
}
long foldedLower(wchar_t c)
{
    return static_cast<long>(std::towlower(static_cast<wint_t>(c)));
}

// Orders two texts by their common part first and by length when that part is equal. Only the sign
// of the result means the same in both modes: with case kept it is -1, 0 or 1, while ignoring case
// returns the difference itself, so "a" against "D" gives 97 - 100 = -3 and "abc" against "ABCDE"
// gives 3 - 5 = -2.
template <typename S>
int compareText(const S &a, const S &b, bool ignoreCase)
{
    const size_t common = std::min(a.size(), b.size());
    if (!ignoreCase) {
        const int order = a.compare(0, common, b, 0, common);
        if (order != 0)
            return order < 0 ? -1 : 1;
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    for (size_t i = 0; i < common; ++i) {
        // Equal elements need no folding, which saves two case lookups for each of them.
        if (a[i] == b[i])
            continue;
        const long left = foldedLower(a[i]);
        const long right = foldedLower(b[i]);
        if (left != right)
            return static_cast<int>(left - right);
    }
    // The sizes are unsigned, so they are widened to a signed type before subtracting; otherwise a
    // shorter first text would wrap round.
    return static_cast<int>(static_cast<long long>(a.size()) - static_cast<long long>(b.size()));
}

// The search behind every Find: see StrC::Find.
template <typename S>
size_t StrFind(const S &text, size_t pos, const S &needle, bool ignoreCase)
{
    if (!ignoreCase) {
        if (pos >= text.size() || needle.empty())
            return S::npos;
        return text.find_first_of(needle, pos);
    }
    // When case is ignored an empty needle is found at pos itself, as long as pos lies inside the
    // text.
    if (needle.empty())
        return pos < text.size() ? pos : S::npos;
    // pos is tested first because text.size() - pos would wrap round for a pos past the end.
    if (pos > text.size() || text.size() - pos < needle.size())
        return S::npos;
    for (size_t start = pos; start + needle.size() <= text.size(); ++start) {
        size_t i = 0;
        // Elements are compared as they are before both are mapped to upper case, so the mapping
        // runs only where they differ. Narrow text matches ASCII letters alone across case.
        while (i < needle.size() &&
               (text[start + i] == needle[i] || upperOf(text[start + i]) == upperOf(needle[i])))
            ++i;
        if (i == needle.size())
            return start;
    }
    return S::npos;
}

// Replaces from left to right without overlap: "aaa" with "aa" replaced by "b" becomes "ba".
template <typename S>
S replaceAll(S text, const S &pattern, const S &replacement)
{
    // An empty pattern would be found at every position and keep inserting the replacement.
    if (pattern.empty())
        return text;
    size_t pos = 0;
    while (pos <= text.size()) {
        pos = text.find(pattern, pos);
        if (pos == S::npos)
            break;
        text.replace(pos, pattern.size(), replacement);
        // Searching goes on after the inserted text, so a replacement that contains the pattern
        // ("a" by "aa") is not replaced again and the loop ends.
        pos += replacement.size();
    }
    return text;
}

// Splits at each delimiter and drops empty pieces, so ";a;;b;" split at ';' gives "a" and "b", and
// a text of delimiters alone gives an empty list.
template <typename S>
std::list<S> splitByChar(const S &text, typename S::value_type delimiter)
{
    std::list<S> pieces;
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == delimiter) {
            ++pos;
            continue;
        }
        const size_t end = text.find(delimiter, pos);
        const size_t stop = end == S::npos ? text.size() : end;
        pieces.push_back(text.substr(pos, stop - pos));
        // Stops on the delimiter, not after it; the test at the top of the loop then skips it
        // together with any that follow.
        pos = stop;
    }
    return pieces;
}

// Maps element by element in its own copy, so the length never changes; the maps return int or
// wint_t, hence the cast back.
template <typename S, typename Map>
S mapEach(S text, Map map)
{
    for (auto &c : text)
        c = static_cast<typename S::value_type>(map(c));
    return text;
}

// Prints with the stream's default format, which keeps six significant digits: 0.1 gives "0.1",
// but 1234567.0 gives "1.23457e+06". The classic locale keeps the decimal point a '.' and adds no
// digit grouping.
template <typename Char, typename Value>
std::basic_string<Char> printNumber(Value value)
{
    std::basic_ostringstream<Char> out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

}  // namespace

// Reads one character at pos and moves pos past it. The caller must ensure pos < text.size(), as
// the lead byte is read unchecked. On false both pos and codePoint are unchanged, so a loop that
// ignored the result would never advance. Bytes E2 82 AC start with value 2, grow to 0x82 and end
// as 0x20AC.
bool StrC::DecodeUtf8(std::string_view text, size_t &pos, char32_t &codePoint)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        // Either a continuation byte (0x80-0xBF) with no lead before it, or 0xF8 and above, which
        // starts no sequence.
        return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (text.size() - pos < length)
        return false;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return false;
        value = (value << 6) | (next & 0x3F);
    }
    // The minimum refuses overlong forms: C0 80 decodes to 0, which belongs in one byte. Four
    // bytes can hold up to 0x1FFFFF, hence the upper limit as well.
    if (value < minimum || isSurrogate(value) || value > kMaxCodePoint)
        return false;
    codePoint = value;
    pos += length;
    return true;
}

// ---------------------------------------------------------------------------------------------- conversions

std::wstring StrC::StrToWStr(const std::string &text)
{
    std::wstring result;
    result.reserve(text.size());
    size_t pos = 0;
    char32_t c = 0;
    while (pos < text.size()) {
        // One malformed sequence fails the whole conversion; no partial text is returned.
        if (!StrC::DecodeUtf8(text, pos, c))
            throw std::range_error("StrToWStr: text is not well-formed UTF-8");
        // One element per code point, which for characters above U+FFFF relies on the 32-bit
        // wchar_t of Linux.
        result += static_cast<wchar_t>(c);
    }
    return result;
}

// Writes UTF-8, not just ASCII, and undoes StrToWStr. A surrogate pair made by FromUTF8Str makes
// it throw; such text belongs to ToUTF8Str.
std::string StrC::Unicode2Ascii(std::wstring text)
{
    std::string result;
    result.reserve(text.size());
    for (wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        if (isSurrogate(c) || c > kMaxCodePoint)
            throw std::range_error("Unicode2Ascii: not a Unicode code point");
        appendUtf8(result, c);
    }
    return result;
}

// Decodes up to the first malformed sequence and returns what came before it, without an error.
// Characters above U+FFFF become two elements: for U+1F600 the remainder 0xF600 splits into 0x3D
// and 0x200, giving D83D DE00.
std::wstring StrC::FromUTF8Str(const std::string &text)
{
    std::wstring result;
    result.reserve(text.size());
    size_t pos = 0;
    char32_t c = 0;
    while (pos < text.size() && StrC::DecodeUtf8(text, pos, c)) {
        if (c < 0x10000) {
            result += static_cast<wchar_t>(c);
        } else {
            c -= 0x10000;
            result += static_cast<wchar_t>(0xD800 + (c >> 10));
            result += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return result;
}

// Joins surrogate pairs back into one code point and, like FromUTF8Str, ends quietly at the first
// bad element, keeping the text before it. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
std::string StrC::ToUTF8Str(const std::wstring &text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<char32_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF) {
            // At the end of the text low is 0, which fails the range test below, so a lone high
            // half ends the output.
            const auto low = i + 1 < text.size() ? static_cast<char32_t>(text[i + 1]) : 0;
            if (low < 0xDC00 || low > 0xDFFF)
                break;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            // The low half has been used up with the high one; without this step it would be met
            // alone next and end the conversion.
            ++i;
        } else if (isSurrogate(c) || c > kMaxCodePoint) {
            break;
        }
        // A single element above U+FFFF is not a UTF-16 unit, but its code point is still written out.
        appendUtf8(result, c);
    }
    return result;
}

std::string StrC::FromUTF8(const std::string &text)
{
    return text;
}

// ---------------------------------------------------------------------------------------------- numbers

int StrC::Convert2Int32(const std::string &text)
{
    // std::stoi skips leading blanks and ignores what follows the number, so "12px" gives 12. It
    // throws std::invalid_argument when there is no number and std::out_of_range when it does not
    // fit; Convert2Int64 behaves alike.
    return std::stoi(text);
}

long long StrC::Convert2Int64(const std::string &text)
{
    return std::stoll(text);
}

// Unlike the integer conversions this one does not throw on text without a number: "abc" gives 0.
double StrC::Convert2Double(const std::string &text)
{
    // Nearly every number a document holds is a plain decimal: the stream below reads it as the C library
    // does, so it is read that way directly, without making a stream and a locale for every number.
    double plain = 0;
    if (cnumeric::readPlainDecimal(text, plain))
        return plain;
    // Reached by text that is not a bare decimal, such as " 12.5", whose leading blank the stream
    // skips, or "1e3".
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    return value;
}

std::string StrC::ConvertFromString(int value)
{
    return std::to_string(value);
}

std::string StrC::ConvertFromString(long long value)
{
    return std::to_string(value);
}

std::wstring StrC::ConvertFromWString(int value)
{
    return std::to_wstring(value);
}

std::wstring StrC::ConvertFromWString(long long value)
{
    return std::to_wstring(value);
}

std::string StrC::ConvertStringFromDouble(double value)
{
    return printNumber<char>(value);
}

std::wstring StrC::ConvertFromDouble(double value)
{
    return printNumber<wchar_t>(value);
}

void StrC::SetStringStreamPrecision(std::stringstream &stream, int digits)
{
    // With fixed notation the precision counts decimals instead of significant digits: 2 prints
    // 3.14159 as 3.14. Both settings stay on the stream for later numbers.
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(digits);
}

// ---------------------------------------------------------------------------------------------- formatting

std::string StrC::formatNarrow(const char *format, ...)
{
    cnumeric::Scope numbersWithDot;
    va_list args;
    va_start(args, format);
    // Each vsnprintf call uses up the argument list it is given, so the measuring pass works on a
    // copy and the writing pass on the original.
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int length = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    if (length < 0) {
        va_end(args);
        return std::string();
    }
    // The measured length leaves out the terminating zero, which needs one element more or the
    // last character would be cut.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    const int written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (written < 1)
        return std::string();
    // Built from a C string, so the result ends at the first zero character, even one printed by
    // %c.
    return std::string(buffer.data());
}

std::wstring StrC::formatWide(const wchar_t *format, ...)
{
    // vswprintf cannot measure its output and answers -1 both for "too small" and for an encoding error:
    // double the buffer until the text fits, up to a ceiling far above any real message.
    constexpr size_t kCeiling = size_t(1) << 22;
    cnumeric::Scope numbersWithDot;
    va_list args;
    va_start(args, format);
    std::wstring result;
    // An encoding error fails at every size as well, so it too runs through to the ceiling and
    // leaves the result empty.
    for (size_t size = std::max<size_t>(256, std::wcslen(format) * 2); size <= kCeiling; size *= 2) {
        std::vector<wchar_t> buffer(size, L'\0');
        va_list attemptArgs;
        // Every attempt needs a fresh copy, because a failed one has already consumed its
        // arguments.
        va_copy(attemptArgs, args);
        const int written = std::vswprintf(buffer.data(), buffer.size(), format, attemptArgs);
        va_end(attemptArgs);
        if (written >= 0 && static_cast<size_t>(written) < size) {
            if (written > 0)
                result = std::wstring(buffer.data());
            break;
        }
    }
    va_end(args);
    return result;
}

// ---------------------------------------------------------------------------------------------- case, trim

std::string StrC::ToUpper(const std::string &text)
{
    return mapEach(text, [](char c) { return upperOf(c); });
}

std::string StrC::ToLower(const std::string &text)
{
    return mapEach(text, [](char c) { return lowerOf(c); });
}

std::wstring StrC::ToUpper(const std::wstring &text)
{
    return mapEach(text, [](wchar_t c) { return upperOf(c); });
}

std::wstring StrC::ToLower(const std::wstring &text)
{
    return mapEach(text, [](wchar_t c) { return lowerOf(c); });
}

// Only the space character is trimmed here and in TrimRight; tabs and line ends stay. A text of
// spaces alone becomes empty.
std::wstring StrC::TrimLeft(const std::wstring &text)
{
    const size_t first = text.find_first_not_of(L' ');
    return first == std::wstring::npos ? std::wstring() : text.substr(first);
}

std::wstring StrC::TrimRight(const std::wstring &text)
{
    const size_t last = text.find_last_not_of(L' ');
    return last == std::wstring::npos ? std::wstring() : text.substr(0, last + 1);
}

std::wstring StrC::Trim(const std::wstring &text)
{
    return TrimRight(TrimLeft(text));
}

std::string StrC::Trim(const std::string &text)
{
    // Goes through wide text, so malformed UTF-8 raises std::range_error even when there is
    // nothing to trim.
    return Unicode2Ascii(Trim(StrToWStr(text)));
}

// ---------------------------------------------------------------------------------------------- compare, find

int StrC::Compare(const std::string &a, const std::string &b, bool ignoreCase)
{
    return compareText(a, b, ignoreCase);
}

int StrC::Compare(const std::wstring &a, const std::wstring &b, bool ignoreCase)
{
    return compareText(a, b, ignoreCase);
}

// Ignoring case, narrow texts fold ASCII letters only: the UTF-8 bytes of "É" and "é" stay
// unequal, while the wide overload follows the locale.
bool StrC::Equal(const std::string &a, const std::string &b, bool ignoreCase)
{
    return Compare(a, b, ignoreCase) == 0;
}

bool StrC::Equal(const std::wstring &a, const std::wstring &b, bool ignoreCase)
{
    return Compare(a, b, ignoreCase) == 0;
}

size_t StrC::Find(const std::string &text, std::string needle, bool ignoreCase)
{
    return StrFind(text, 0, needle, ignoreCase);
}

size_t StrC::Find(const std::string &text, size_t pos, std::string needle, bool ignoreCase)
{
    return StrFind(text, pos, needle, ignoreCase);
}

size_t StrC::Find(const std::wstring &text, std::wstring needle, bool ignoreCase)
{
    return StrFind(text, 0, needle, ignoreCase);
}

size_t StrC::Find(const std::wstring &text, size_t pos, std::wstring needle, bool ignoreCase)
{
    return StrFind(text, pos, needle, ignoreCase);
}

// ---------------------------------------------------------------------------------------------- replace, split

std::wstring StrC::ReplaceString(const std::wstring &text, const std::wstring &pattern,
                                 const std::wstring &replacement)
{
    if (text.empty())
        return std::wstring();
    return replaceAll(text, pattern, replacement);
}

std::string StrC::ReplaceStringA(std::string text, std::string pattern, std::string replacement)
{
    // Passing through c_str() cuts the text at its first zero character, which ReplaceString does
    // not do.
    return replaceAll(std::string(text.c_str()), pattern, replacement);
}

std::vector<std::string> StrC::SplitString(const std::string &text, const std::string &delimiter)
{
    std::vector<std::string> pieces;
    // An empty delimiter would match everywhere without moving pos forward; the text is given back
    // whole instead.
    if (delimiter.empty()) {
        if (!text.empty())
            pieces.push_back(text);
        return pieces;
    }
    std::string piece;
    size_t pos = 0;
    while (pos < text.size()) {
        // compare() shortens its range at the end of the text, so a partial delimiter there counts
        // as ordinary text.
        if (text.compare(pos, delimiter.size(), delimiter) == 0) {
            // Delimiters at the start, at the end or side by side leave no empty pieces:
            // "::a::::b" split at "::" gives "a" and "b".
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
            pos += delimiter.size();
        } else {
            piece += text[pos++];
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

std::list<std::string> StrC::SplitString(const std::string &text, char delimiter)
{
    return splitByChar(text, delimiter);
}

std::list<std::wstring> StrC::SplitString(const std::wstring &text, wchar_t delimiter)
{
    return splitByChar(text, delimiter);
}

std::vector<std::string> StrC::SplitString(const std::string &text)
{
    // The stream splits at any run of whitespace, tabs and line ends included, and blank text
    // gives no words.
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// Keeps the empty pieces before and between matches but not one after the last: ",a,,b," split at
// "," gives "", "a", "", "b". A text without a match comes back as the only piece, and an invalid
// pattern raises std::regex_error.
std::vector<std::string> StrC::SplitStringByRegex(const std::string &text, const std::string &pattern)
{
    const std::regex separator(pattern);
    std::vector<std::string> pieces;
    auto pieceStart = text.cbegin();
    bool matched = false;
    for (std::sregex_iterator it(text.cbegin(), text.cend(), separator), end; it != end; ++it) {
        matched = true;
        const auto matchStart = text.cbegin() + it->position(0);
        pieces.emplace_back(pieceStart, matchStart);
        pieceStart = matchStart + it->length(0);
    }
    if (!matched)
        return {text};
    if (pieceStart != text.cend())
        pieces.emplace_back(pieceStart, text.cend());
    return pieces;
}

bool StrC::HasWhilCard(const std::wstring &text)
{
    return text.find_first_of(L"*?") != std::wstring::npos;
}

// Turns a ';' list of file patterns into one regex with an anchored alternative for each:
// "*.txt;a?.c" gives "^.*\.txt$|^a.\.c$". Empty entries are dropped by SplitString.
std::wstring StrC::WhilCard2Regex(const std::wstring &patterns)
{
    // The backslash goes first, so the backslashes added for the others are not escaped again.
    static const wchar_t kSpecial[] = {L'\\', L'{', L'}', L'(', L')', L'+', L']', L'[', L'/', L'.', L'$', L'^'};
    std::wstring result;
    for (const std::wstring &piece : SplitString(patterns, L';')) {
        // This entry accepts any name, with or without a dot, so the other alternatives no longer
        // matter and are discarded.
        if (piece == L"*.*")
            return L".*";
        std::wstring escaped = piece;
        for (wchar_t special : kSpecial) {
            const std::wstring one(1, special);
            escaped = ReplaceString(escaped, one, L"\\" + one);
        }
        // The wildcards are translated after the escaping, since the '.' they bring in must keep
        // its regex meaning.
        escaped = ReplaceString(escaped, L"?", L".");
        escaped = ReplaceString(escaped, L"*", L".*");
        if (!result.empty())
            result += L'|';
        result += L'^' + escaped + L'$';
    }
    return result;
}

// ---------------------------------------------------------------------------------------------- paths, bytes

bool StrC::isBlank(const std::string &text)
{
    // True for an empty text only; one made of spaces is not blank here.
    return text.empty();
}

std::string StrC::removeNewline(const std::string &text)
{
    std::string result;
    result.reserve(text.size());
    // Zero characters are dropped along with the line feeds, while a '\r' stays.
    for (char c : text)
        if (c != '\n' && c != '\0')
            result += c;
    return result;
}

bool StrC::startsWith(const std::string &text, std::string prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0 && text.size() >= prefix.size();
}

bool StrC::endsWith(const std::string &text, std::string suffix)
{
    // Without this test the subtraction below would wrap round and compare() would throw
    // std::out_of_range.
    if (suffix.size() > text.size())
        return false;
    return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string StrC::vectorCharToString(const std::vector<char> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<char> StrC::stringToVectorChar(const std::string &text)
{
    return std::vector<char>(text.begin(), text.end());
}

namespace {

// Whether the characters are a path in its plain form already: segments separated by '/' alone, none of them
// empty, "." or "..".
bool isPlainPath(const char *begin, const char *end)
{
    if (begin == end)
        return true;
    const char *segment = begin;
    // Runs one step past the last character so that the final segment is tested too; end itself is
    // not read. "a/b/" therefore fails on its empty last segment.
    for (const char *c = begin;; ++c) {
        if (c != end && *c == '\\')
            return false;
        if (c != end && *c != '/')
            continue;
        const size_t length = static_cast<size_t>(c - segment);
        if (length == 0 || (segment[0] == '.' && (length == 1 || (length == 2 && segment[1] == '.'))))
            return false;
        if (c == end)
            return true;
        segment = c + 1;
    }
}

}  // namespace

// Works on the text alone, without asking the file system. The result uses '/' and has no leading
// or trailing one: "/a\b/../c/" becomes "a/c", and "a/.." becomes empty.
std::string StrC::normalizePath(const std::string &path)
{
    // Most paths are plain already, or but for one leading '/' (the package's locations are written so): they
    // are given back without being taken apart, as a package of many parts names them many times over.
    const size_t leading = !path.empty() && path[0] == '/' ? 1 : 0;
    if (isPlainPath(path.data() + leading, path.data() + path.size()))
        return path.substr(leading);
    std::vector<std::string> segments;
    std::string segment;
    // Ends the current segment: ".." removes the one before it, while empty and "." segments
    // vanish.
    auto close = [&segments, &segment]() {
        if (segment == "..") {
            // A ".." that was kept must not be cancelled by the next: "a/../../../b" gives
            // "../../b".
            if (!segments.empty() && segments.back() != "..")
                segments.pop_back();
            else
                segments.push_back(segment);  // above the root: kept, so that it names nothing inside
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        segment.clear();
    };
    for (const char c : path) {
        if (c == '/' || c == '\\')
            close();
        else
            segment += c;
    }
    // The last segment has no separator after it to close it.
    close();
    std::string result;
    for (const std::string &each : segments) {
        if (!result.empty())
            result += '/';
        result += each;
    }
    return result;
}
