#include "Text/TextPage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "Engine/OperationBudget.h"
#include "NanoLog.h"
#include "Render/GlyphLayout.h"
#include "Render/Render.h"
#include "Render/RenderFonts.h"
#include "Text/FontGlyphMeasure.h"
#include "basicStructure/CT_PageBlock.h"
#include "basicStructure/CT_Text.h"

namespace ofd {
namespace {

// How often the budget of an extraction or a read of runs is looked at: its clock costs a system call.
constexpr size_t kTextsPerCheck = 256;
constexpr size_t kCharsPerCheck = 4096;

// Boxes thinner or lower than this (millimetres) are glyphs without ink: no run or rectangle takes them.
const double kMinimumBoxSide = static_cast<double>(0.01f);

// The UTF-16 units of a code point, as QString::fromUcs4 gives them, without making a string per character.
int toUtf16(char32_t point, char16_t units[2])
{
    if (point < 0xD800 || (point >= 0xE000 && point <= 0xFFFF)) {
        units[0] = static_cast<char16_t>(point);
        return 1;
    }
    if (point >= 0x10000 && point <= 0x10FFFF) {
        units[0] = QChar::highSurrogate(point);
        units[1] = QChar::lowSurrogate(point);
        return 2;
    }
    const QString text = QString::fromUcs4(&point, 1);  // surrogate pairs and whatever is not a character
    const int count = static_cast<int>(std::min<qsizetype>(text.size(), 2));
    for (int i = 0; i < count; ++i)
        units[i] = text[i].unicode();
    return count;
}

// The UTF-16 units of a UTF-8 text up to its first NUL: one for each character, two for those above
// U+FFFF (lead bytes 0xF0 and up). Malformed bytes may decode to a different count: it only sizes a buffer.
size_t utf16Units(const std::string &text)
{
    size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0)
            break;
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The characters the text objects of a block and of the blocks inside it will give, walked as processBlock
// walks them.
size_t countUnits(const CT_PageBlock *block, int depth)
{
    if (!block || depth >= Render::kMaxBlockDepth)
        return 0;
    size_t units = 0;
    for (const CT_PageBlock::Entry &entry : block->getPageBlocks()) {
        if (entry.first == PageBlockType::PageBlock || entry.first == PageBlockType::Layer)
            units += countUnits(static_cast<const CT_PageBlock *>(entry.second.get()), depth + 1);
        else if (entry.first == PageBlockType::Text)
            for (const TextCode &code : static_cast<const CT_Text *>(entry.second.get())->getTextCodes())
                units += utf16Units(code.getContent());
    }
    return units;
}

// Maps the whole pages of memory inside [data, data + bytes) in one call. The first write to a new page of
// memory is a trap into the kernel, which is costly on virtual machines; a page's character list spans
// several pages of memory, all written right away. Nothing changes where the call is not available.
void prefault(void *data, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    static const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (address + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t end = (address + bytes) & ~(pageSize - 1);
    if (end > begin) {
        const int savedErrno = errno;  // a kernel without the call refuses it: nothing to report
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
        errno = savedErrno;
    }
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace

QTransform TextChar::matrix() const
{
    if (!text)
        return QTransform();
    return GlyphMatrices(text, RenderFonts::slantMatrix(SyntheticStyle{slanted, false})).at(x, y, QTransform());
}

namespace {

bool isVisible(const TextChar &character)
{
    return character.box.width() >= kMinimumBoxSide && character.box.height() >= kMinimumBoxSide;
}

QRectF glyphBoxOf(const PlacedGlyph &glyph, char32_t character, GlyphMeasure &measure)
{
    switch (glyph.source) {
    case PlacedGlyph::Source::Character:
        return measure.characterBox(QString::fromUcs4(&character, 1));
    case PlacedGlyph::Source::GlyphIndex:
        return measure.glyphBox(glyph.glyphIndex);
    case PlacedGlyph::Source::Nothing:
        break;
    }
    return QRectF();
}

}  // namespace

TextPage::TextPage(Page *page)
    : ITextContainer(page ? page->getCurPageNo() : -1), ownerPage(page), extracted(std::make_shared<Extracted>())
{
}

TextPage::~TextPage() = default;

void TextPage::init(OperationBudget *budget, std::function<bool()> readFonts)
{
    // Another page's text is not appended to.
    if (extracted.use_count() > 1)
        extracted = std::make_shared<Extracted>(*extracted);
    extractionBudget = budget;
    extractionCut = false;
    textsRead = 0;
    fontsReader = std::move(readFonts);
    fontsUnread = false;
    // Measured on the calling thread: handing each page to another thread cost more than its text.
    const struct Ending {
        TextPage &page;
        ~Ending()
        {
            page.fontSource.reset();  // keeps no font pointers beyond the extraction
            page.extractionBudget = nullptr;
            page.fontsReader = nullptr;
        }
    } ending{*this};
    processObject();
    extracted->chars.shrink_to_fit();
}

void TextPage::processObject()
{
    if (!ownerPage)
        return;
    extracted->content = ownerPage->sharedContent();
    const std::vector<std::shared_ptr<Layer>> layers = extracted->content->content.getLayers();
    // The list is sized once: growing it character by character copied every page's records many times.
    size_t units = extracted->chars.size();
    for (const std::shared_ptr<Layer> &layer : layers)
        units += countUnits(layer.get(), 0);
    extracted->chars.reserve(units);
    prefault(extracted->chars.data() + extracted->chars.size(), (extracted->chars.capacity() - extracted->chars.size()) * sizeof(TextChar));
    for (const std::shared_ptr<Layer> &layer : layers)
        processBlock(layer.get(), 0);
}

void TextPage::processBlock(CT_PageBlock *block, int depth)
{
    // Blocks nest as deep as the renderer walks them, and no deeper.
    if (!block || depth >= Render::kMaxBlockDepth)
        return;
    for (const CT_PageBlock::Entry &entry : block->getPageBlocks()) {
        if (entry.first == PageBlockType::PageBlock || entry.first == PageBlockType::Layer) {
            processBlock(dynamic_cast<CT_PageBlock *>(entry.second.get()), depth + 1);
            continue;
        }
        if (entry.first != PageBlockType::Text)
            continue;
        // The budget is read every few hundred text objects: a page of a million is not extracted whole.
        if (extractionBudget != nullptr && ++textsRead % kTextsPerCheck == 0 && extractionBudget->exhausted())
            extractionCut = true;
        if (extractionCut)
            return;
        // A text whose positions cannot be read (a malformed DeltaX, say) loses only itself.
        try {
            processTextObject(CT_PageBlock::objectAs<CT_Text>(entry).get());
        } catch (const std::exception &error) {
            LOG_INFO << "text object left out of the page text: " << error.what();
        }
    }
}

void TextPage::processTextObject(CT_Text *text)
{
    if (!text)
        return;
    TrueTypeFont *font = getFont(text);
    if (!font) {
        // The characters still count as the page's text; they have no boxes.
        LOG_INFO << "processTextObject text faild,font object null" << text->getObjID().value;
        GlyphMeasure none;
        processTextObject(text, none);
        return;
    }
    FontGlyphMeasure measure(*font);
    processTextObject(text, measure, fontSource->syntheticStyle(text));
}

void TextPage::processTextObject(CT_Text *text, GlyphMeasure &measure, const SyntheticStyle &synthetic)
{
    if (!text)
        return;
    const double size = text->getSize();
    // A text without a size keeps its characters, but they have no box (as their glyphs have no ink).
    const bool measured = RenderFonts::hasGlyphSize(size);
    Extracted &out = *extracted;
    out.sizeless += !measured;
    const GlyphMatrices matrices(text, RenderFonts::slantMatrix(synthetic));
    const std::vector<TextCode> &codes = text->getTextCodes();
    // Characters sit where drawing puts them, runs without DeltaX included.
    const std::vector<TextCodeLayout> layouts = GlyphLayout::layout(text, measured ? &measure : nullptr);
    for (size_t i = 0; i < layouts.size(); ++i) {
        const TextCodeLayout &code = layouts[i];
        out.codes.push_back(&codes[i]);
        for (const PlacedGlyph &glyph : code.glyphs) {
            if (glyph.charCount == 0)
                continue;
            const QTransform matrix = matrices.at(glyph.x, glyph.y, QTransform());
            QRectF box;
            for (int c = glyph.firstChar; c < glyph.firstChar + glyph.charCount; ++c) {
                const char32_t point = code.codePoints[static_cast<size_t>(c)];
                // A glyph showing several characters is measured once; they all get its box.
                if (c == glyph.firstChar && measured)
                    box = matrix.mapRect(glyphBoxOf(glyph, point, measure));
                char16_t units[2];
                const int unitCount = toUtf16(point, units);
                for (int u = 0; u < unitCount; ++u) {
                    TextChar record;
                    record.index = static_cast<int>(out.chars.size());
                    record.unicode = units[u];
                    record.x = glyph.x;
                    record.y = glyph.y;
                    record.box = box;
                    record.text = text;
                    record.slanted = synthetic.slant;
                    out.chars.push_back(record);
                }
            }
        }
    }
}

TrueTypeFont *TextPage::getFont(CT_Text *text)
{
    if (fontsReader && text->getFont().value != 0) {
        const std::function<bool()> readFonts = std::move(fontsReader);
        fontsReader = nullptr;
        fontsUnread = !readFonts();
    }
    if (fontsUnread)
        return nullptr;
    // One renderer for the whole extraction: it finds each font resource once.
    if (!fontSource) {
        fontSource = std::make_unique<Render>(ownerPage, RenderOptions());
        // A font's file searched for under a crafted name is charged to the extraction and hears its abort.
        if (OperationBudget *budget = extractionBudget)
            fontSource->stopFontSearchesWhen([budget] { return budget->exhausted(); });
    }
    return fontSource->getFont(text);
}

QTransform TextPage::chatMatrix(CT_Text *text, double x, double y, double size, std::vector<float> extra,
                                const QTransform &base) const
{
    return RenderFonts::chatMatrix(text, x, y, size, std::move(extra), base);
}

bool TextPage::isEmpty() const
{
    return pageNo() < 0 || elementList.empty();
}

const std::vector<TextElement> &TextPage::getTextElements() const
{
    // Runs a read cut short stay as they are, up to the next read of the page's text.
    if (elementList.empty() && !runsCut)
        doGetTextsByMatrix(QTransform());
    return elementList;
}

bool TextPage::doGetTextsByMatrix(const QTransform & /*matrix*/) const
{
    OFDFileHandler *handler = ownerPage != nullptr ? ownerPage->getFileHandler() : nullptr;
    OperationBudget budget(OperationBudget::Kind::Text, handler != nullptr ? handler->operationControl() : nullptr);
    const bool read = readRuns(budget);
    if (budget.timedOut())
        LOG_WARN << "the text runs of page " << pageNo() + 1 << " stopped after " << budget.usedSeconds()
                 << " s of processor time: the text is partial";
    return read;
}

bool TextPage::readRuns(OperationBudget &budget) const
{
    if (!ownerPage)
        return false;
    elementList.clear();
    runsCut = false;
    if (extracted->chars.empty())
        return false;

    QRectF rect;
    QString text;
    const auto closeRun = [&]() {
        // A run without a box or text goes on into the next text object's characters.
        if (rect.isNull() || text.isEmpty())
            return;
        elementList.emplace_back(static_cast<int>(elementList.size()), rect, text.toStdString());
        rect = QRectF();
        text.clear();
    };
    const CT_Text *previous = nullptr;
    size_t read = 0;
    for (const TextChar &character : extracted->chars) {
        // The budget is read every few thousand characters, so that an abort is seen within a page.
        if (++read % kCharsPerCheck == 0 && budget.exhausted()) {
            runsCut = true;
            break;
        }
        if (!isVisible(character))
            continue;
        if (previous && character.text != previous)
            closeRun();
        rect = rect.isNull() ? character.box : rect.united(character.box);
        // Units are joined before conversion, so a surrogate pair becomes one UTF-8 character.
        text.append(QChar(character.unicode));
        previous = character.text;
    }
    closeRun();
    return true;
}

std::vector<QChar> TextPage::getWords() const
{
    std::vector<QChar> words;
    for (const TextCode *code : extracted->codes) {
        // The code's text up to its first NUL, as the layout reads it.
        const QString text = QString::fromUtf8(code->getContent().c_str());
        words.insert(words.end(), text.begin(), text.end());
    }
    return words;
}

int TextPage::getCharIndexAtPos(double x, double y, double xTolerance, double yTolerance) const
{
    const QPointF point(x, y);
    int best = -1;
    double bestDx = 5000;
    double bestDy = 5000;
    for (const TextChar &character : extracted->chars) {
        if (character.box.contains(point))
            return character.index;
        if (xTolerance <= 0 && yTolerance <= 0)
            continue;
        const QRectF box = character.box.normalized();
        const QRectF near = box.adjusted(-xTolerance / 2, -yTolerance / 2, xTolerance / 2, yTolerance / 2);
        if (!near.contains(point))
            continue;
        const double dx = std::min(std::abs(x - box.left()), std::abs(x - box.right()));
        const double dy = std::min(std::abs(y - box.top()), std::abs(y - box.bottom()));
        if (dx + dy < bestDx + bestDy) {
            best = character.index;
            bestDx = dx;
            bestDy = dy;
        }
    }
    return best;
}

int TextPage::getCharIndexAtPos(double x, double y) const
{
    return getCharIndexAtPos(x, y, 0, 0);
}

QChar TextPage::getUnicode(int index)
{
    return validIndex(index) ? QChar(extracted->chars[static_cast<size_t>(index)].unicode) : QChar(0);
}

QList<QRectF> TextPage::getTextRects(int start, int count) const
{
    if (start < 0)
        return {};
    return getRectArray(start, count);
}

QRectF TextPage::getCharBox(int index)
{
    return validIndex(index) ? extracted->chars[static_cast<size_t>(index)].box : QRectF(0, 0, 0, 0);
}

QRectF TextPage::getLooseCharBox(int index)
{
    return getCharBox(index);
}

QString TextPage::getStringAtPos(int start, int count)
{
    if (count < 0 || start >= countChars())
        return QString();
    const unsigned available = static_cast<unsigned>(countChars() - start);
    const unsigned wanted = std::min(available, static_cast<unsigned>(count));
    if (wanted == 0)
        return QString();
    return getPageText(start, static_cast<int>(wanted));
}

QList<QRectF> TextPage::getRectArray(int start, int count) const
{
    const int total = countChars();
    if (start < 0 || count == 0 || start >= total)
        return {};
    const long long end = count < 0 ? total : std::min<long long>(total, static_cast<long long>(start) + count);

    QList<QRectF> rects;
    QRectF current(0, 0, 0, 0);
    const CT_Text *previous = nullptr;
    bool started = false;
    for (long long i = start; i < end; ++i) {
        const TextChar &character = extracted->chars[static_cast<size_t>(i)];
        if (!isVisible(character))
            continue;
        if (!started) {
            current = character.box;
            started = true;
        } else if (character.text == previous) {
            current = current.united(character.box);
        } else {
            rects.append(current);
            current = character.box;
        }
        previous = character.text;
    }
    rects.append(current);
    return rects;
}

QString TextPage::getPageText(int start, int count) const
{
    const int total = countChars();
    if (start < 0 || count < 1 || start >= total)
        return QString();
    const long long end = std::min<long long>(total, static_cast<long long>(start) + count);
    QString text;
    for (long long i = start; i < end; ++i)
        text.append(QChar(extracted->chars[static_cast<size_t>(i)].unicode));
    return text;
}

}  // namespace ofd
