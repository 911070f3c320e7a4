// libtorvic as the program sees it: one exported factory, and PDF files driven through ofd::IFileHandler only.
#include <gtest/gtest.h>

#include <memory>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "IFileHandler.h"
#include "TestSupport.h"

using marvane::test::corpusPath;

namespace {

// Answers with a fixed password and counts the questions.
class Password : public ofd::IFileHandler::IPassword {
public:
    explicit Password(std::string answer) : m_answer(std::move(answer)) {}
    bool getPassword(std::string &password) override
    {
        ++asked;
        // The handler has to pass in an empty string; the answer travels back only through this
        // reference.
        EXPECT_TRUE(password.empty());
        password = m_answer;
        return true;
    }
    int asked = 0;

private:
    std::string m_answer;
};

// The owner's way: close, then delete through the interface.
struct Release {
    // Runs at the end of every Handler, also when a failed ASSERT leaves a test early. A test may
    // have called closeFile() itself, so a second call has to be harmless. unique_ptr skips the
    // deleter for null.
    void operator()(ofd::IFileHandler *handler) const
    {
        handler->closeFile();
        delete handler;
    }
};
using Handler = std::unique_ptr<ofd::IFileHandler, Release>;

Handler makeHandler()
{
    // The factory hands over ownership; the unique_ptr takes it at once.
    return Handler(ofd::GetPDFObject());
}

std::string utf8(const QString &path)
{
    return path.toStdString();
}

}  // namespace

TEST(TorvicLibrary, ExportsOnlyTheFactory)
{
    QProcess nm;
    // Lists the dynamic symbols the library defines, with C++ names demangled. Undefined ones,
    // which it merely imports, are left out.
    nm.start("nm", {"-D", "-C", "--defined-only", TORVIC_LIBRARY});
    ASSERT_TRUE(nm.waitForFinished(60000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList symbols;
    // A line reads address, type letter, name. Taking everything from the third field on keeps
    // demangled names that contain spaces whole.
    for (const QString &line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        symbols << line.section(' ', 2);
    // The whole list is compared, so a single extra exported symbol, a stray template instance for
    // example, fails the test.
    EXPECT_EQ(symbols, QStringList{"ofd::GetPDFObject()"});
}

TEST(TorvicLibrary, OpensAndReadsAPdfThroughTheInterface)
{
    Handler handler = makeHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(handler->isOpened());
    EXPECT_EQ(handler->getCurrDoc(), nullptr);
    EXPECT_EQ(handler->getDocByIndex(0), nullptr);
    ASSERT_TRUE(handler->openFile(utf8(corpusPath("pdf/outline_links.pdf"))));
    EXPECT_TRUE(handler->isOpened());
    // The count stays 0 even with a file open, so it cannot tell whether there is a document;
    // isOpened() and getCurrDoc() do that.
    EXPECT_EQ(handler->getDocCount(), 0);
    EXPECT_FALSE(handler->hasSignature());
    ofd::IDocument *document = handler->getCurrDoc();
    ASSERT_NE(document, nullptr);
    // The index is not used to choose: 7 gives the current document, just as 0 gave null while
    // nothing was open.
    EXPECT_EQ(handler->getDocByIndex(7), document);
    EXPECT_EQ(document->getPageCount(), 4);
    ofd::IPage *page = document->findPageByNo(1);
    ASSERT_NE(page, nullptr);
    const QImage image = page->render(QSize(120, 170), RenderOptions());
    EXPECT_EQ(image.size(), QSize(120, 170));
    EXPECT_EQ(document->getBookmarkNode()->children.size(), 9u);
    EXPECT_EQ(document->getTextPages().size(), 4u);
    EXPECT_FALSE(handler->openFile(std::vector<unsigned char>{'%', 'P', 'D', 'F'}));
}

TEST(TorvicLibrary, PasswordIsAskedOnceAndOnlyWhenNeeded)
{
    const std::string locked = utf8(corpusPath("pdf/aes256_user_password.pdf"));
    struct Case {
        std::string file;
        std::string answer;
        bool opens;
        int asked;
    };
    // A locked file asks exactly once, and a wrong or empty answer ends the attempt without a
    // second question. Files that need no password, are missing or are broken never ask, so a
    // failure there is not mistaken for a bad password.
    const Case cases[] = {
        {locked, "usersecret", true, 1},
        {locked, "wrong", false, 1},
        {locked, "", false, 1},  // cancelled
        {utf8(corpusPath("pdf/writer_password.pdf")), "openpassword", true, 1},
        {utf8(corpusPath("pdf/two_pages.pdf")), "unused", true, 0},
        {"/nonexistent/file.pdf", "unused", false, 0},
        {utf8(corpusPath("pdf/broken_objstream.pdf")), "unused", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file + " / " + c.answer);
        Handler handler = makeHandler();
        // Declared after the handler and therefore destroyed before it. Closing the file in
        // Release must not call back, as the callback is gone by then.
        Password password(c.answer);
        handler->setPassword(&password);
        EXPECT_EQ(handler->openFile(c.file), c.opens);
        EXPECT_EQ(handler->isOpened(), c.opens);
        EXPECT_EQ(password.asked, c.asked);
        EXPECT_EQ(handler->getCurrDoc() != nullptr, c.opens);
    }
    // With no callback set, a locked file simply fails to open.
    Handler withoutCallback = makeHandler();
    EXPECT_FALSE(withoutCallback->openFile(locked));
}

TEST(TorvicLibrary, CloseFileEndsTheHandlersLife)
{
    Handler handler = makeHandler();
    const std::string file = utf8(corpusPath("pdf/two_pages.pdf"));
    ASSERT_TRUE(handler->openFile(file));
    // Renders once before closing, so that closeFile() has to deal with a page that has already
    // been used.
    handler->getCurrDoc()->findPageByNo(0)->render(QSize(40, 50), RenderOptions());
    handler->closeFile();
    EXPECT_FALSE(handler->isOpened());
    EXPECT_EQ(handler->getCurrDoc(), nullptr);
    // Closing is final: the same file that opened before is refused now. Another file needs a new
    // handler.
    EXPECT_FALSE(handler->openFile(file));
    EXPECT_FALSE(handler->isOpened());
}

TEST(TorvicLibrary, EmptyDocumentIsOneLetterPage)
{
    QTemporaryDir dir;
    // A name outside ASCII shows that the interface takes its paths as UTF-8.
    const QString path = dir.filePath("空白.pdf");
    Handler handler = makeHandler();
    ASSERT_TRUE(handler->generateEmptyFile(utf8(path)));
    ASSERT_TRUE(QFile::exists(path));
    // Generating also opens the result: the document is there without a call to openFile().
    ofd::IDocument *document = handler->getCurrDoc();
    ASSERT_EQ(document->getPageCount(), 1);
    ofd::IPage *page = document->findPageByNo(0);
    // US Letter in points: 8.5 x 72 = 612 and 11 x 72 = 792.
    EXPECT_EQ(page->getPageSize(), QSize(612, 792));
    // About a tenth of the page size. The render brings no white background of its own, so whoever
    // shows the page has to supply the paper.
    const QImage image = page->render(QSize(61, 79), RenderOptions());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << "an empty page paints nothing";
    Handler reopened = makeHandler();
    EXPECT_TRUE(reopened->openFile(utf8(path)));
    EXPECT_FALSE(makeHandler()->generateEmptyFile(utf8(dir.filePath("missing/x.pdf"))));
}

TEST(TorvicLibrary, ImageDocumentHasOnePagePerPictureOverWhite)
{
    QTemporaryDir dir;
    // A red picture whose right half is fully transparent (black in its colour channels), and a blue one.
    QImage red(80, 60, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Columns 40 to 79 are transparent black. If the alpha were merely dropped, they would come
    // out black, not white, which the check at x = 70 would catch.
    for (int y = 0; y < 60; ++y)
        for (int x = 40; x < 80; ++x)
            red.setPixel(x, y, qRgba(0, 0, 0, 0));
    QImage blue(30, 40, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString first = dir.filePath("red.png");
    const QString second = dir.filePath("blue.jpg");
    ASSERT_TRUE(red.save(first));
    ASSERT_TRUE(blue.save(second, "JPG", 100));
    const QString path = dir.filePath("pictures.pdf");
    Handler handler = makeHandler();
    // The missing picture in the middle is skipped without failing the call: three paths give two
    // pages, and the blue picture becomes page 1.
    ASSERT_TRUE(handler->generateImageFile(utf8(path), {utf8(first), utf8(dir.filePath("missing.png")), utf8(second)}));
    ofd::IDocument *document = handler->getCurrDoc();
    ASSERT_EQ(document->getPageCount(), 2);
    ofd::IPage *page = document->findPageByNo(0);
    // One pixel becomes one point, so the 80 x 60 picture gives an 80 x 60 page and the render
    // below maps pixel to pixel.
    EXPECT_EQ(page->getPageSize(), QSize(80, 60));
    const QImage one = page->render(QSize(80, 60), RenderOptions());
    EXPECT_EQ(one.pixel(10, 30), qRgba(255, 0, 0, 255));
    EXPECT_EQ(one.pixel(70, 30), qRgba(255, 255, 255, 255)) << "transparent pixels are shown on white";
    ofd::IPage *second_ = document->findPageByNo(1);
    EXPECT_EQ(second_->getPageSize(), QSize(30, 40));
    const QColor shown = QColor(second_->render(QSize(30, 40), RenderOptions()).pixel(15, 20));
    // JPEG is lossy even at quality 100, so the blue is checked by bounds, unlike the exact
    // colours of the PNG.
    EXPECT_GT(shown.blue(), 240);
    EXPECT_LT(shown.red(), 15);
}

TEST(TorvicLibrary, ImageDocumentWithoutPicturesFailsToOpen)
{
    QTemporaryDir dir;
    // An empty list and a list with nothing readable end alike: no page, hence false. The return
    // value therefore does not say whether a file was left on disk.
    EXPECT_FALSE(makeHandler()->generateImageFile(utf8(dir.filePath("none.pdf")), {}));
    EXPECT_FALSE(makeHandler()->generateImageFile(utf8(dir.filePath("bad.pdf")), {utf8(dir.filePath("nothing.png"))}));
    EXPECT_TRUE(QFile::exists(dir.filePath("none.pdf"))) << "the file is written, it just has no page";
}
