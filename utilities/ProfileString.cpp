/*
 * Reads and edits INI text by turning the whole file into a vector of wide lines and scanning it
 * afresh on each call. A lookup walks the lines, tracks whether the wanted section is current and
 * copies the first match out. A write finds or appends the header, bounds its section, changes or
 * removes one line and hands the vector to replaceFile. Encoding undoes decoding exactly, which
 * keeps untouched lines intact through a rewrite, apart from their line ends.
 */
#include "ProfileString.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <vector>

namespace {

// Bytes that are not valid UTF-8 become U+DC80..U+DCFF while read and turn back into the same byte when
// written, so a rewrite never changes lines it did not mean to change.
constexpr char32_t kEscapeBase = 0xDC00;

// The lead byte gives the sequence length and the first payload bits, and each following byte adds
// six more: C3 A9 has length 2, starts at 3 and becomes (3 << 6) | 0x29 = U+00E9. One wide
// character takes a whole code point, which needs a 32-bit wchar_t, as on Linux.
std::wstring decodeUtf8(const std::string &bytes)
{
    std::wstring text;
    size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t codePoint = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = length != 0 && i + length <= bytes.size();
        for (size_t k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Indexed by length, the smallest code point that needs that many bytes. Overlong forms
        // such as C0 80 would be written back shorter, and an encoded surrogate could pass for an
        // escape, so both are treated as invalid.
        static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && codePoint >= kSmallest[length] && codePoint <= 0x10FFFF &&
                !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
        if (valid) {
            text += static_cast<wchar_t>(codePoint);
            i += length;
        } else {
            // Just one byte is escaped, so the bytes after it get their own chance to start a
            // valid sequence; 0xFF becomes U+DCFF.
            text += static_cast<wchar_t>(kEscapeBase + lead);
            ++i;
        }
    }
    return text;
}

std::string encodeUtf8(const std::wstring &text)
{
    std::string bytes;
    for (wchar_t character : text) {
        auto c = static_cast<char32_t>(character);
        // This test has to come before the surrogate test below, which would turn an escaped byte
        // into U+FFFD and lose it.
        if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
            bytes += static_cast<char>(c - kEscapeBase);
        } else if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            if (c > 0x10FFFF)
                c = 0xFFFD;
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

std::filesystem::path filePath(const std::wstring &file)
{
    return std::filesystem::u8path(encodeUtf8(file));
}

// The file's lines, each without its line feed and one carriage return before it; false when unreadable.
bool readLines(const std::wstring &file, std::vector<std::wstring> &lines)
{
    std::ifstream in(filePath(file), std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(decodeUtf8(line));
    }
    return true;
}

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

std::wstring trimLeft(const std::wstring &text)
{
    size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin]))
        ++begin;
    return text.substr(begin);
}

std::wstring trim(const std::wstring &text)
{
    std::wstring result = trimLeft(text);
    while (!result.empty() && isBlank(result.back()))
        result.pop_back();
    return result;
}

bool isComment(const std::wstring &line)
{
    std::wstring rest = trimLeft(line);
    return !rest.empty() && (rest[0] == L';' || rest[0] == L'#');
}

// Truncates silently: "abcdef" with a size of 5 gives "abcd" and the NUL. Size 0 must return
// early, because size - 1 would wrap to a huge count.
void copyOut(const std::wstring &text, wchar_t *out, unsigned long size)
{
    if (out == nullptr || size == 0)
        return;
    size_t count = std::min<size_t>(text.size(), size - 1);
    std::wmemcpy(out, text.data(), count);
    out[count] = L'\0';
}

}  // namespace

bool PathFileExists(const std::wstring &path)
{
    std::error_code error;
    return std::filesystem::exists(filePath(path), error);
}

bool GetPrivateProfileString(const wchar_t *section, const wchar_t *key, const wchar_t *defaultValue, wchar_t *out,
                             unsigned long size, const std::wstring &file)
{
    std::wstring fallback = defaultValue != nullptr ? defaultValue : L"";
    std::vector<std::wstring> lines;
    if (section == nullptr || key == nullptr || !readLines(file, lines)) {
        copyOut(fallback, out, size);
        return false;
    }
    bool inSection = false;
    for (const std::wstring &line : lines) {
        // The length test comes first so that front and back are not called on an empty line. Each
        // bracketed line sets the state anew, so it also ends the section before it.
        if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
            inSection = line.compare(1, line.size() - 2, section) == 0;
            continue;
        }
        // Splitting at the first equals sign lets a value hold more of them: "a=b=c" is key "a"
        // with value "b=c".
        size_t equals = line.find(L'=');
        if (inSection && equals != std::wstring::npos && trim(line.substr(0, equals)) == key) {
            copyOut(trim(line.substr(equals + 1)), out, size);
            return true;
        }
    }
    copyOut(fallback, out, size);
    return false;
}

namespace {

// Writes the lines beside the file and renames the result over it, so a failed or interrupted write leaves
// the earlier file whole; a failure to write or close is reported.
bool replaceFile(const std::filesystem::path &target, const std::vector<std::wstring> &lines)
{
    std::filesystem::path temporary = target;
    // Staying in the target's folder keeps both names on one file system, where rename replaces
    // the target in one step.
    temporary += ".writing";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        for (const std::wstring &line : lines)
            out << encodeUtf8(line) << '\n';
        // Closing flushes the last buffered bytes, so a full disk shows in the stream's state
        // here, before the rename can put a cut-off file in place.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

bool WritePrivateProfileString(const wchar_t *section, const wchar_t *key, const wchar_t *value,
                               const std::wstring &file)
{
    if (section == nullptr || key == nullptr)
        return false;
    try {
        std::vector<std::wstring> lines;
        readLines(file, lines);

        const std::wstring header = L"[" + std::wstring(section) + L"]";
        size_t headerLine = 0;
        while (headerLine < lines.size() && trimLeft(lines[headerLine]) != header)
            ++headerLine;
        if (headerLine == lines.size()) {
            // An empty line sets the new section apart, unless the file is empty or already ends
            // with one.
            if (!lines.empty() && !lines.back().empty())
                lines.emplace_back();
            lines.push_back(header);
            headerLine = lines.size() - 1;
        }

        // One past the section's last line: the next line whose first non-blank character is an
        // opening bracket, or the end of the file.
        size_t sectionEnd = headerLine + 1;
        while (sectionEnd < lines.size() && trimLeft(lines[sectionEnd]).compare(0, 1, L"[") != 0)
            ++sectionEnd;

        size_t match = headerLine + 1;
        for (; match < sectionEnd; ++match) {
            std::wstring line = trimLeft(lines[match]);
            size_t equals = line.find(L'=');
            if (equals != std::wstring::npos && line.compare(0, equals, key) == 0)
                break;
        }

        if (value != nullptr) {
            std::wstring entry = std::wstring(key) + L"=" + value;
            if (match < sectionEnd)
                lines[match] = entry;
            else
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
        } else {
            if (match < sectionEnd) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(match));
                // The erased line moved the section's end up by one; the old bound would take in
                // the next header.
                --sectionEnd;
            }
            bool onlyEmptyOrComments = true;
            for (size_t i = headerLine + 1; i < sectionEnd; ++i)
                onlyEmptyOrComments = onlyEmptyOrComments && (lines[i].empty() || isComment(lines[i]));
            if (onlyEmptyOrComments && headerLine + 1 < lines.size()) {
                // Comment lines stay in the file; the header goes, and then the line that moved
                // into its place if that is empty.
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(headerLine));
                if (headerLine + 1 < lines.size() && lines[headerLine].empty())
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(headerLine));
            }
        }

        return replaceFile(filePath(file), lines);
    } catch (...) {
        return false;
    }
}

int GetPrivateProfileInt(const wchar_t *section, const wchar_t *key, int defaultValue, const std::wstring &file)
{
    std::vector<wchar_t> buffer(1024, L'\0');
    if (!GetPrivateProfileString(section, key, L"", buffer.data(), static_cast<unsigned long>(buffer.size()), file))
        return defaultValue;
    std::wistringstream stream(buffer.data());
    // The classic locale keeps digit grouping of the global locale from changing what counts as a
    // number.
    stream.imbue(std::locale::classic());
    int number = 0;
    if (!(stream >> number))
        return defaultValue;
    return number;
}
