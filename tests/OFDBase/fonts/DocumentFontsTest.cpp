// The fonts of an open document: each embedded font file is read once and shared by every page, and the
// glyph fonts made of it go when the document closes.
#include <gtest/gtest.h>

#include <QImage>
#include <QThreadPool>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "Font/FontsManager.h"
#include "RenderOptions.h"
#include "TestSupport.h"

namespace {

using marvane::test::corpusPath;

// Opens the corpus document, renders every page at 96 dpi and closes it; the number of glyph fonts held
// while it was open.
size_t openRenderAndClose(const QString &path)
{
    ofd::OFDFileHandler handler;
    EXPECT_TRUE(handler.openFile(path.toStdString()));
    if (!handler.currentDocument())
        return 0;
    for (const auto &page : handler.currentDocument()->getPages()) {
        const QSizeF millimetres(page->getPageSize());
        const QSize pixels((millimetres * 96 / 25.4).toSize());
        EXPECT_FALSE(page->render(pixels, RenderOptions()).isNull());
    }
    const size_t held = ofd::FontsManager::getInstance()->cachedFontCount();
    handler.closeFile();
    return held;
}

TEST(DocumentFonts, ClosingADocumentReleasesItsEmbeddedFonts)
{
    ofd::FontsManager *fonts = ofd::FontsManager::getInstance();
    fonts->loadSysFontFiles();
    const QString path = corpusPath("ofd/embedded_fonts_annots.ofd");
    const size_t before = fonts->cachedFontCount();
    // The installed font standing in for the document's font without a file stays with this thread for
    // other documents; the glyph fonts of the five embedded files that its text uses go with the document.
    size_t afterFirst = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const size_t whileOpen = openRenderAndClose(path);
        const size_t after = fonts->cachedFontCount();
        if (round == 0)
            afterFirst = after;
        EXPECT_EQ(after, afterFirst) << "nothing of a closed document stays";
        EXPECT_LE(after, before + 1);
        EXPECT_EQ(whileOpen, afterFirst + 5) << "five embedded fonts are drawn with";
    }

    // A handler destroyed without closing (as after a failed open) releases them too.
    {
        ofd::OFDFileHandler handler;
        ASSERT_TRUE(handler.openFile(path.toStdString()));
        handler.getCurrDoc()->getTextPages();  // measured with the embedded fonts
        EXPECT_GT(fonts->cachedFontCount(), afterFirst);
    }
    EXPECT_EQ(fonts->cachedFontCount(), afterFirst);
}

TEST(DocumentFonts, AnEmbeddedFontFileIsReadOnceAndSharedUntilClose)
{
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(corpusPath("ofd/eleven_pages_font.ofd").toStdString()));
    ofd::CT_Font font;
    ASSERT_TRUE(handler.getFont(ofd::ST_TID(3), font));
    const auto bytes = handler.fontFileBytes(font);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 495664u);
    EXPECT_EQ(handler.fontFileBytes(font), bytes) << "the same bytes, not read again";
    EXPECT_EQ(handler.fetchFontRaw(font), *bytes);

    // Every page draws with one glyph font made of them.
    const size_t before = ofd::FontsManager::getInstance()->cachedFontCount();
    for (int i : {0, 5, 10}) {
        ofd::Page *page = handler.currentDocument()->getPages()[static_cast<size_t>(i)].get();
        page->render(QSize(200, 280), RenderOptions());
    }
    EXPECT_LE(ofd::FontsManager::getInstance()->cachedFontCount(), before + 1);

    handler.closeFile();
    EXPECT_FALSE(handler.fontFileBytes(font));
    // Pages are drawn on threads of Qt's pool, and a glyph font is deleted only by the thread that made it:
    // at its next look into the font cache, or when it ends.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(bytes.use_count(), 1) << "only this test still holds them";
}

}  // namespace
