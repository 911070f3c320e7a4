#include "Font/FontsManager.h"

#include <algorithm>

#include <QByteArrayView>
#include <QDebug>
#include <QFileInfo>
#include <QHash>

#include "Font/FontFileSearch.h"

namespace ofd {

const QString FontsManager::lastResortFamily = QStringLiteral("Noto Sans CJK SC");

namespace {

constexpr int nominalPointSize = 10;
constexpr int nominalPixelSize = 10;

// The size and the two ends of a font file: a font's table directory (with a checksum of every table) or
// its CFF header and top dictionary lie at the start. Cheap enough for every text object, where hashing a
// whole font of half a megabyte each time would not be.
QString contentFingerprint(const std::vector<unsigned char> &bytes)
{
    constexpr size_t endLength = 16 * 1024;
    const size_t length = std::min(bytes.size(), endLength);
    const auto *data = reinterpret_cast<const char *>(bytes.data());
    const size_t head = qHash(QByteArrayView(data, qsizetype(length)));
    const size_t tail = qHash(QByteArrayView(data + bytes.size() - length, qsizetype(length)));
    return QStringLiteral("%1|%2|%3").arg(bytes.size()).arg(head).arg(tail);
}

}  // namespace

FontRequest fontRequestOf(const CT_Font &font)
{
    FontRequest request;
    request.familyName = QString::fromStdString(font.getFamilyName());
    request.fontName = QString::fromStdString(font.getFontName());
    request.fontFile = font.getFontFile().getOriginalLocPath();
    request.italic = font.getItalic();
    request.bold = font.getBold();
    request.fixedWidth = font.getFixedWidth();
    return request;
}

QString chooseFamilyName(const FontRequest &font)
{
    if (!font.familyName.isEmpty())
        return font.familyName;
    if (!font.fontName.isEmpty())
        return font.fontName;
    return FontsManager::lastResortFamily;
}

FontsManager::FontsManager() = default;
FontsManager::~FontsManager() = default;

bool FontsManager::loadSysFontFiles()
{
    if (!sysFontFiles.isEmpty())
        return true;
    // Each family name once, with its most regular face; the names in sorted order, so that the outcome
    // where two families claim the same alias does not depend on fontconfig's listing order.
    const std::vector<InstalledFace> faces = installedFaces();
    QMap<QString, const InstalledFace *> families;
    for (const InstalledFace &face : faces) {
        for (const QString &family : face.families) {
            const InstalledFace *&best = families[family];
            if (!best || distanceFromRegular(face) < distanceFromRegular(*best))
                best = &face;
        }
    }
    for (auto it = families.cbegin(); it != families.cend(); ++it) {
        if (!QFileInfo::exists(it.value()->file)) {
            qWarning() << "Font file not found for:" << it.key();
            continue;
        }
        const InstalledFont installed{it.value()->file, it.value()->index, it.key()};
        sysFontFiles.insert(it.key(), installed);
        const QString alias = resolveFontAlias(it.key());
        if (!alias.isEmpty())
            sysFontFiles.insert(alias, installed);
    }
    return !sysFontFiles.isEmpty();
}

QMap<QString, QString> FontsManager::createFontAliasMapping()
{
    static const QMap<QString, QString> aliasMapping{
        {"楷体", "STKaiti"},
        {"宋体", "STSong"},
        {"黑体", "STHeiti"},
        {"仿宋", "STFangsong"},
        {"隶书", "LiSu"},
        {"幼圆", "YouYuan"},
        {"华文彩云", "STCaiyun"},
        {"华文仿宋", "STFangsong"},
        {"华文黑体", "STHeiti"},
        {"华文楷体", "STKaiti"},
        {"华文隶书", "STLiti"},
        {"华文宋体", "STSong"},
        {"华文细黑", "STXihei"},
        {"华文行楷", "STXingkai"},
        {"华文新魏", "STXinwei"},
        {"方正小标宋简体", "Heiti TC"},
        {"KaiTi", "楷体"},
        {"SimSun", "宋体"},
        {"SimHei", "黑体"},
        {"FangSong", "仿宋"},
        {"LiSu", "隶书"},
        {"YouYuan", "幼圆"},
        {"STCaiyun", "华文彩云"},
        {"STFangsong", "仿宋"},
        {"STHeiti", "黑体"},
        {"STKaiti", "楷体"},
        {"STLiti", "华文隶书"},
        {"STSong", "宋体"},
        {"STXihei", "华文细黑"},
        {"STXingkai", "华文行楷"},
        {"STXinwei", "华文新魏"},
        {"Heiti TC", "方正小标宋简体"},
        {"WenQuanYi Micro Hei", "黑体"},
        {"Noto Sans CJK SC", "宋体"},
        {"AR PL UKai CN", "仿宋"},
        {"Noto Serif CJK SC", "华文隶书"},
        {"Noto Sans CJK SC Bold", "方正小标宋简体"},
    };
    return aliasMapping;
}

QString FontsManager::resolveFontAlias(const QString &familyName)
{
    return createFontAliasMapping().value(familyName);
}

QStringList FontsManager::substituteFamilies(const QString &familyName)
{
    // The Chinese families of office documents and the installed CJK families that look most like them.
    static const QStringList song{"Noto Serif CJK SC", "AR PL SungtiL GB"};
    static const QStringList hei{"Noto Sans CJK SC"};
    static const QStringList kai{"AR PL UKai CN", "AR PL KaitiM GB", "Noto Serif CJK SC"};
    static const QStringList fangSong{"Noto Serif CJK SC", "AR PL SungtiL GB", "AR PL KaitiM GB"};
    static const QMap<QString, QStringList> substitutes{
        {"宋体", song},       {"SimSun", song},          {"新宋体", song},        {"NSimSun", song},
        {"华文宋体", song},   {"STSong", song},          {"黑体", hei},           {"SimHei", hei},
        {"华文黑体", hei},    {"STHeiti", hei},          {"微软雅黑", hei},       {"Microsoft YaHei", hei},
        {"等线", hei},        {"DengXian", hei},         {"楷体", kai},           {"KaiTi", kai},
        {"楷体_GB2312", kai}, {"KaiTi_GB2312", kai},     {"华文楷体", kai},       {"STKaiti", kai},
        {"仿宋", fangSong},   {"FangSong", fangSong},    {"仿宋_GB2312", fangSong}, {"FangSong_GB2312", fangSong},
        {"华文仿宋", fangSong}, {"STFangsong", fangSong},
    };
    return substitutes.value(familyName);
}

QString FontsManager::installedFamilyFor(const QString &familyName) const
{
    const auto recorded = sysFontFiles.constFind(familyName);
    if (recorded != sysFontFiles.cend())
        return recorded->family;
    for (const QString &substitute : substituteFamilies(familyName)) {
        const auto installed = sysFontFiles.constFind(substitute);
        if (installed != sysFontFiles.cend())
            return installed->family;
    }
    return {};
}

TrueTypeFont *FontsManager::createFontSimilar(const FontRequest &font, const std::vector<unsigned char> &bytes,
                                              const void *document)
{
    // An embedded font is known by its document, its location and its content: two documents, or two fonts
    // of one package, may give the same name or file name to different fonts.
    const bool embedded = !font.fontFile.empty() && !bytes.empty();
    QString key;
    if (embedded) {
        key = QStringLiteral("E|%1|%2|%3")
                  .arg(quintptr(document))
                  .arg(QString::fromStdString(font.fontFile))
                  .arg(contentFingerprint(bytes));
    } else {
        key = QStringLiteral("S|%1|%2|%3%4%5")
                  .arg(font.familyName, font.fontName)
                  .arg(int(font.bold))
                  .arg(int(font.italic))
                  .arg(int(font.fixedWidth));
    }
    return findOrMake(key, font, embedded ? &bytes : nullptr, document, nullptr);
}

TrueTypeFont *FontsManager::createFontSimilar(const FontRequest &font,
                                              const std::shared_ptr<const std::vector<unsigned char>> &bytes,
                                              const void *document)
{
    if (font.fontFile.empty() || !bytes || bytes->empty())
        return createFontSimilar(font, std::vector<unsigned char>(), document);
    // The entry keeps the bytes, so their address names this one file for as long as the entry lives.
    const QString key = QStringLiteral("B|%1|%2|%3")
                            .arg(quintptr(document))
                            .arg(QString::fromStdString(font.fontFile))
                            .arg(quintptr(bytes.get()));
    return findOrMake(key, font, bytes.get(), document, bytes);
}

TrueTypeFont *FontsManager::findOrMake(const QString &key, const FontRequest &font,
                                       const std::vector<unsigned char> *bytes, const void *document,
                                       std::shared_ptr<const void> keepAlive)
{
    if (TrueTypeFont *cached = fontCache.find(key))
        return cached;
    std::unique_ptr<TrueTypeFont> made;
    if (bytes)
        made = loadEmbedded(font, *bytes);
    if (!made)
        made = loadInstalled(font);
    if (!made)
        return nullptr;
    // Whatever stands in for an embedded file is entered under its key, and so goes with the document.
    return fontCache.insert(key, std::move(made), bytes ? document : nullptr, bytes ? std::move(keepAlive) : nullptr);
}

TrueTypeFont *FontsManager::createFontSimilar(const CT_Font &font, const std::vector<unsigned char> &bytes,
                                              const void *document)
{
    return createFontSimilar(fontRequestOf(font), bytes, document);
}

void FontsManager::releaseDocumentFonts(const void *document)
{
    fontCache.releaseDocument(document);
}

void FontsManager::releaseThreadFonts()
{
    fontCache.releaseCallingThread();
}

std::unique_ptr<TrueTypeFont> FontsManager::loadEmbedded(const FontRequest &font,
                                                         const std::vector<unsigned char> &bytes)
{
    auto glyphFont = std::make_unique<TrueTypeFont>();
    glyphFont->setFamilyName(font.fontName);
    glyphFont->setFontPointSize(nominalPointSize);
    if (glyphFont->loadFromBuffer(bytes))
        return glyphFont;
    qWarning() << "Embedded font does not load:" << QString::fromStdString(font.fontFile);
    return nullptr;
}

std::unique_ptr<TrueTypeFont> FontsManager::loadInstalled(const FontRequest &font)
{
    const QString name = chooseFamilyName(font);
    const QString installed = installedFamilyFor(name);
    if (!installed.isEmpty()) {
        if (auto glyphFont = loadFamily(installed, name, font))
            return glyphFont;
    }
    // The last resort ignores the resource's style.
    return loadFamily(lastResortFamily, lastResortFamily, FontRequest());
}

std::unique_ptr<TrueTypeFont> FontsManager::loadFamily(const QString &qtFamily, const QString &name,
                                                       const FontRequest &font)
{
    auto glyphFont = std::make_unique<TrueTypeFont>();
    glyphFont->setFamilyName(name);
    glyphFont->setFontPointSize(nominalPointSize);
    // Qt's matching picks the face of a collection that declares the family (a file load would take face 0).
    if (!glyphFont->loadFromQFont(getFont(qtFamily, font))) {
        qWarning() << "Installed font does not load:" << qtFamily;
        return nullptr;
    }
    // Where the family has no face of the asked style, Qt would slant or embolden some outlines itself; the
    // renderer makes up the style alike for every font instead, so the plain face is taken.
    const FaceStyle has = declaredStyle(*glyphFont->getRawFont());
    if ((font.bold && !has.bold) || (font.italic && !has.italic)) {
        FontRequest plain = font;
        plain.bold = font.bold && has.bold;
        plain.italic = font.italic && has.italic;
        if (!glyphFont->loadFromQFont(getFont(qtFamily, plain)))
            return nullptr;
    }
    return glyphFont;
}

QFont FontsManager::getFont(const QString &familyName, const FontRequest &font) const
{
    QFont qfont(familyName);
    qfont.setPixelSize(nominalPixelSize);
    qfont.setStyle(font.italic ? QFont::StyleItalic : QFont::StyleNormal);
    qfont.setUnderline(false);
    qfont.setOverline(false);
    qfont.setStrikeOut(false);
    qfont.setFixedPitch(font.fixedWidth);
    qfont.setWeight(font.bold ? QFont::Bold : QFont::Normal);
    return qfont;
}

bool FontsManager::isSysFontFamilies(const QString &familyName) const
{
    if (familyName.isEmpty())
        return false;
    for (const InstalledFont &installed : sysFontFiles) {
        if (installed.file.contains(familyName))
            return true;
    }
    return false;
}

QString FontsManager::getDefaultFontFamily() const
{
    return QFont().family();
}

}  // namespace ofd
