/*
 * Keeps a package location as its text and splits it into path elements only when asked. The
 * setters share setPath, which ignores an empty text, and the relative path getters all go through
 * toPath.
 */
#include "basicStructure/ST_Loc.h"

#include <utility>

namespace ofd {

ST_Loc::ST_Loc(std::string text)
{
    // Taken over, not copied: a document's page list makes a location for each of its pages.
    if (!text.empty())
        locText = std::move(text);
}

void ST_Loc::setPath(const std::string &text)
{
    if (text.empty())
        return;
    locText = text;
}

ST_Loc &ST_Loc::operator=(const std::string &text)
{
    setPath(text);
    return *this;
}

ST_Loc &ST_Loc::operator=(const char *text)
{
    setPath(text != nullptr ? text : "");
    return *this;
}

std::string ST_Loc::getOriginalLocPath() const
{
    return locText;
}

std::string ST_Loc::getTrimLeadingSlash() const
{
    // Only one slash goes: "//a" gives "/a".
    if (!locText.empty() && locText[0] == '/')
        return locText.substr(1);
    return locText;
}

std::string ST_Loc::getRootName() const
{
    // A bare "Document.xml" has no parent folder and gives an empty name.
    return std::filesystem::path(locText).parent_path().filename().string();
}

bool ST_Loc::isValid() const
{
    return !locText.empty();
}

std::filesystem::path ST_Loc::toPath(const std::filesystem::path &base) const
{
    std::filesystem::path resolved = base;
    // Works on the text alone: base "Doc_0/Pages" with "../Res/a.png" climbs to "Doc_0" and gives
    // "Doc_0/Res/a.png". Appending a root element replaces the folders gathered so far, so base
    // drops out.
    for (const std::filesystem::path &element : std::filesystem::path(locText)) {
        if (element == "..")
            resolved = resolved.parent_path();
        else if (element != ".")
            resolved /= element;
    }
    return resolved;
}

std::filesystem::path ST_Loc::getRelativePath(const std::filesystem::path &base) const
{
    return toPath(base);
}

std::string ST_Loc::getRelativePathByString(const std::filesystem::path &base) const
{
    return toPath(base).string();
}

}  // namespace ofd
