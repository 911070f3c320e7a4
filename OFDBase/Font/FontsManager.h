#pragma once
// The process-wide font manager: turns a document's font resource into a glyph font. It tries the font
// embedded in the package, then the installed font of the family (by its own name or by an alias), then an
// installed CJK font standing in for a common Chinese family, and last "Noto Sans CJK SC".
//
// loadSysFontFiles builds the map of installed families once, from fontconfig, at engine start. Glyph
// fonts are cached per thread (a QRawFont belongs to its thread) and owned here: embedded ones belong to
// the document they were made for and go with releaseDocumentFonts; installed ones stay until their thread
// ends.

#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QMap>
#include <QString>

#include "Singleton.h"
#include "basicStructure/CT_Font.h"
#include "Font/GlyphFontCache.h"
#include "Font/TrueTypeFont.h"

namespace ofd {

// What the manager needs to know of a font resource.
struct FontRequest {
    QString familyName;
    QString fontName;
    std::string fontFile;  // location of the embedded font file as the resource gives it; "" for none
    bool italic = false;
    bool bold = false;
    bool fixedWidth = false;
};

// An installed font file, as recorded for a family name or an alias.
struct InstalledFont {
    QString file;
    int index = 0;      // face inside a collection
    QString family;     // the family that declares it, the name to ask Qt's font matching for
    bool operator==(const InstalledFont &other) const
    {
        return file == other.file && index == other.index && family == other.family;
    }
};

class FontsManager : public Singleton<FontsManager> {
public:
    // The family of last resort, for resources without names and for families nothing stands in for.
    static const QString lastResortFamily;

    FontsManager();
    ~FontsManager() override;

    // Records every installed family (each name a face declares) and the alias of each, with its file;
    // true at once when the map already has entries; answers whether it has entries afterwards.
    bool loadSysFontFiles();
    // Family name or alias -> the installed font recorded for it.
    QMap<QString, InstalledFont> getSysFontFiles() const { return sysFontFiles; }

    // The alias of a family from the fixed table, or "".
    static QString resolveFontAlias(const QString &familyName);
    static QMap<QString, QString> createFontAliasMapping();
    // Installed families that stand in for a common Chinese family name (宋体, SimSun, 黑体, 楷体, 仿宋, ...),
    // best first; empty for other names.
    static QStringList substituteFamilies(const QString &familyName);

    // The glyph font for a font resource and the bytes of its embedded file (empty when none), or null.
    // document identifies the document the bytes come from (its handler); the glyph fonts made from its
    // bytes are released by releaseDocumentFonts(document). The result is owned here and used by the calling
    // thread only; callers never delete it.
    TrueTypeFont *createFontSimilar(const FontRequest &font, const std::vector<unsigned char> &bytes,
                                    const void *document = nullptr);
    TrueTypeFont *createFontSimilar(const CT_Font &font, const std::vector<unsigned char> &bytes,
                                    const void *document = nullptr);
    // The same for font file bytes that the document shares among its pages (null: none): the glyph fonts
    // are known by the shared bytes themselves, which they keep until released, so nothing is compared.
    TrueTypeFont *createFontSimilar(const FontRequest &font,
                                    const std::shared_ptr<const std::vector<unsigned char>> &bytes,
                                    const void *document);
    // Deletes the glyph fonts made for document, on every thread. Run it when no thread draws or measures
    // the document any more.
    void releaseDocumentFonts(const void *document);
    // Deletes the calling thread's glyph fonts, when it stops drawing for good (the GUI thread as the engine
    // stops).
    void releaseThreadFonts();

    // The QFont of a family with the resource's style, pixel size 10.
    QFont getFont(const QString &familyName, const FontRequest &font) const;
    // Whether the name occurs in one of the recorded font file paths.
    bool isSysFontFamilies(const QString &familyName) const;
    QString getDefaultFontFamily() const;

    // Number of glyph fonts held, on all threads.
    size_t cachedFontCount() const { return fontCache.size(); }

private:
    // The font under key, else one made of the embedded bytes (when given) or the installed fonts, entered
    // under key; null when none loads. With bytes, the entry belongs to document and holds keepAlive.
    TrueTypeFont *findOrMake(const QString &key, const FontRequest &font, const std::vector<unsigned char> *bytes,
                             const void *document, std::shared_ptr<const void> keepAlive);
    std::unique_ptr<TrueTypeFont> loadEmbedded(const FontRequest &font, const std::vector<unsigned char> &bytes);
    std::unique_ptr<TrueTypeFont> loadInstalled(const FontRequest &font);
    std::unique_ptr<TrueTypeFont> loadFamily(const QString &qtFamily, const QString &name, const FontRequest &font);
    // The installed family to draw a resource's family name with, or "" for none.
    QString installedFamilyFor(const QString &familyName) const;

    QMap<QString, InstalledFont> sysFontFiles;
    GlyphFontCache fontCache;
};

// What the manager reads of a font resource: its names, style flags and the location of its font file.
FontRequest fontRequestOf(const CT_Font &font);

// The family name a resource is looked up by: FamilyName, else FontName, else the family of last resort.
QString chooseFamilyName(const FontRequest &font);

}  // namespace ofd
