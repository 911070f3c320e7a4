/*
 * Lists the scalable faces through fontconfig and copies each matched pattern into plain Qt
 * values, so nothing returned points into fontconfig's memory. The path lookup builds that list
 * anew on each call and keeps the face with the lowest distance from regular among those declaring
 * the name.
 */
#include "Font/FontFileSearch.h"

#include <cstdlib>
#include <memory>

#include <QDebug>

#include <fontconfig/fontconfig.h>

namespace ofd {

namespace {

struct PatternDeleter {
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet *set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
    void operator()(FcFontSet *set) const { FcFontSetDestroy(set); }
};

InstalledFace faceOf(FcPattern *pattern)
{
    InstalledFace face;
    FcChar8 *file = nullptr;
    // The string stays owned by the pattern, so it is copied before the font set is destroyed.
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch)
        face.file = QString::fromUtf8(reinterpret_cast<const char *>(file));
    // The results go unchecked: a property that cannot be read leaves the field at its default of
    // 0.
    FcPatternGetInteger(pattern, FC_INDEX, 0, &face.index);
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &face.weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &face.slant);
    FcChar8 *family = nullptr;
    for (int n = 0; FcPatternGetString(pattern, FC_FAMILY, n, &family) == FcResultMatch; ++n)
        face.families << QString::fromUtf8(reinterpret_cast<const char *>(family));
    return face;
}

}  // namespace

std::vector<InstalledFace> installedFaces()
{
    std::vector<InstalledFace> faces;
    if (!FcInit()) {
        qWarning() << "fontconfig cannot be initialised";
        return faces;
    }
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // The listed patterns carry just these properties, so anything more that faceOf reads must be
    // added here.
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr));
    std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set)
        return faces;
    for (int n = 0; n < set->nfont; ++n) {
        InstalledFace face = faceOf(set->fonts[n]);
        if (!face.file.isEmpty() && !face.families.isEmpty())
            faces.push_back(std::move(face));
    }
    return faces;
}

int distanceFromRegular(const InstalledFace &face)
{
    // An upright bold face at index 0 scores (200 - 80) * 100 = 12000, still ahead of a slanted
    // regular one at 100000.
    return (face.slant != FC_SLANT_ROMAN ? 100000 : 0) + std::abs(face.weight - FC_WEIGHT_REGULAR) * 100 +
        face.index;
}

namespace wrl {

std::wstring GetFontFilePath(const std::wstring &familyName)
{
    const QString name = QString::fromStdU32String(std::u32string(familyName.begin(), familyName.end()));
    qDebug() << "Searching for font:" << name;
    // Points into faces, which must stay alive and unchanged until the path is copied.
    const InstalledFace *best = nullptr;
    const std::vector<InstalledFace> faces = installedFaces();
    for (const InstalledFace &face : faces) {
        // On equal distances the face listed first stays.
        if (face.families.contains(name) && (!best || distanceFromRegular(face) < distanceFromRegular(*best)))
            best = &face;
    }
    if (!best) {
        qWarning() << "Font file not found for:" << name;
        return {};
    }
    const std::u32string path = best->file.toStdU32String();
    return std::wstring(path.begin(), path.end());
}

}  // namespace wrl

}  // namespace ofd
