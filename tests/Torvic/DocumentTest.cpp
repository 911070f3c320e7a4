// The engine document and page over an open PDF: page lookup, metadata, permissions, sizes and mapping,
// and calls from several threads at once.
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include <QTemporaryDir>

#include "Document.h"
#include "Page.h"
#include "PdfFixtures.h"
#include "TestSupport.h"
#include "qpdfium.h"

using marvane::test::corpusPath;
using namespace torvic::test;

// The two lookups differ: findPageByNo makes a page on first use and keeps it, while findPage
// returns only what has already been made. The order of the calls therefore matters, and null from
// findPage does not mean that the page is missing from the file.
TEST(PdfDocument, PagesAreFoundOnceAndOnlyInRange)
{
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(corpusPath("pdf/four_pages.pdf")), QPdfium::Ready);
    ofd::pdf::Document document(&pdf);
    EXPECT_EQ(document.getPageCount(), 4);
    EXPECT_EQ(document.findPage(2), nullptr) << "no page is made before it is asked for";
    // Pages count from 0, so 4 is the first number past the end of a document with four pages.
    for (int bad : {-1, 4, 100})
        EXPECT_EQ(document.findPageByNo(bad), nullptr) << bad;
    ofd::IPage *page = document.findPageByNo(2);
    ASSERT_NE(page, nullptr);
    // Callers hold plain pointers, so a second request must give the same page and not a new one.
    EXPECT_EQ(document.findPageByNo(2), page);
    EXPECT_EQ(document.findPage(2), page);
    EXPECT_EQ(page->getCurPageNo(), 2);
    // The height is about 841.89 points and becomes 841, not the 842 that rounding would give.
    EXPECT_EQ(page->getPageSize(), QSize(595, 841)) << "A4, truncated";
    EXPECT_EQ(page->getElementObjectTypeAtPoint(QPoint(1, 1)), 0);
    EXPECT_EQ(page->getTextPage()->pageNo(), 2);
    EXPECT_EQ(page->getTextPage()->objectType, 1);
    // The image has exactly the size asked for, even where its proportions differ from the page's.
    const QImage image = page->render(QSize(153, 198), RenderOptions());
    EXPECT_EQ(image.size(), QSize(153, 198));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_FALSE(document.stampValidator("", ""));
    EXPECT_TRUE(document.stampValidator().empty());
    EXPECT_FALSE(document.createSign());
}

// Page sizes come out as ints only once they are in a sane range: a side beyond 200 inches is cut to 200
// inches (a box of -2147483648 points would otherwise overflow the conversion), and a size without area
// becomes A4.
TEST(PdfDocument, PageSizesStayInASaneRange)
{
    // 200 inches at 72 points each are 14400. The second box is 4294967295 wide, more than an int
    // holds, and is cut to 14400 while its height of 500 stays. 14401 tests the first value above
    // the limit.
    const std::vector<std::pair<std::string, QSize>> boxes = {
        {"[0 0 612 -2147483648]", QSize(612, 14400)},
        {"[-2147483648 0 2147483647 500]", QSize(14400, 500)},
        {"[0 0 1000000000000.5 1000000000000.5]", QSize(14400, 14400)},
        {"[0 0 14400 14401]", QSize(14400, 14400)},
        {"[0 0 300 400]", QSize(300, 400)},
    };
    std::vector<std::string> extras;
    // Each box goes to its own page, so the page number is also the index of the expected size.
    for (const auto &box : boxes)
        extras.push_back("/MediaBox " + box.first);
    QTemporaryDir dir;
    const QString path = dir.filePath("boxes.pdf");
    ASSERT_TRUE(writeBytes(path, pagesPdf(int(boxes.size()), {}, extras)));
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
    ofd::pdf::Document document(&pdf);
    for (int i = 0; i < int(boxes.size()); ++i) {
        SCOPED_TRACE(boxes[size_t(i)].first);
        ofd::IPage *page = document.findPageByNo(i);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getPageSize(), boxes[size_t(i)].second);
        EXPECT_FALSE(page->render(QSize(40, 40), RenderOptions()).isNull());
    }
    // Comparisons with NaN are false, so a plain test for a side of zero or less would let it
    // through; it is tried on either side.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QSizeF a4(595, 842);
    for (const auto &size : {std::pair{0.0, 100.0}, {100.0, -5.0}, {-1.0, -1.0}, {nan, 100.0}, {100.0, nan}})
        EXPECT_EQ(ofd::pdf::Page::usableSize(size.first, size.second), a4) << size.first << " x " << size.second;
}

// Mapping must not depend on an earlier render, so some points are mapped before it and some
// after. Page coordinates grow upwards: the device's top left corner lies at a page height of
// 841.89.
TEST(PdfDocument, MappingWorksBeforeAndAfterRendering)
{
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(corpusPath("pdf/four_pages.pdf")), QPdfium::Ready);
    ofd::pdf::Document document(&pdf);
    ofd::IPage *page = document.findPageByNo(0);
    const QPointF topLeft = page->deviceToPage(0, 0, 595, 842, 0, 0, 0);
    EXPECT_NEAR(topLeft.x(), 0, 1e-3);
    EXPECT_NEAR(topLeft.y(), 841.89, 1e-2);
    // The page's bottom right corner, 595.276 across and 0 up, lands on the far corner of the
    // device area.
    EXPECT_EQ(page->pageToDevice(0, 0, 595, 842, 0, 595.276, 0.0), QPoint(595, 842));
    EXPECT_FALSE(page->render(QSize(595, 842), RenderOptions()).isNull());
    // The first two numbers move the area, so the page's top left corner lands on (10, 10).
    EXPECT_EQ(page->pageToDevice(10, 10, 595, 842, 0, 0.0, 841.89), QPoint(10, 10));
    // An area without width or height cannot be mapped, and the answer is (-1, -1).
    EXPECT_EQ(page->deviceToPage(0, 0, 0, 0, 0, 5, 5), QPointF(-1, -1));
}

TEST(PdfDocument, MetadataAndPermissions)
{
    QTemporaryDir dir;
    // The information dictionary is written as the first extra object, and its number depends on
    // how many pages come before it. The trailer entry below needs that number to point at it.
    const int info = firstExtraObject(1);
    ASSERT_TRUE(writeBytes(dir.filePath("m.pdf"),
                           pagesPdf(1, {}, {}, {"<< /Title " + utf16String(QString::fromUtf8("标题")) +
                                                " /Subject (S) /Creator (C) /Producer (P) /Keywords (K) "
                                                "/CreationDate (D:20240102030405Z) >>"},
                                    {}, "/Info " + std::to_string(info) + " 0 R")));
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(dir.filePath("m.pdf")), QPdfium::Ready);
    ofd::pdf::Document document(&pdf);
    const ofd::MetaProperies meta = document.getMeta();
    EXPECT_EQ(meta.title, "标题");
    EXPECT_EQ(meta.subject, "S");
    EXPECT_EQ(meta.creator, "C");
    EXPECT_EQ(meta.producer, "P");
    EXPECT_EQ(meta.keywords, "K");
    EXPECT_EQ(meta.creationDate, "D:20240102030405Z");
    // Entries that the file does not have come back as empty strings, not as an error.
    EXPECT_TRUE(meta.author.empty());
    EXPECT_TRUE(meta.docId.empty());
    EXPECT_TRUE(meta.creatorVersion.empty());
    const ofd::DocPermission permission = document.getPermission();
    EXPECT_FALSE(document.isEncrypted());
    // A file without encryption restricts nothing, so every permission must be granted.
    for (bool granted : {permission.edit, permission.annot, permission.exportable, permission.signature,
                         permission.watermark, permission.printScreen, permission.print})
        EXPECT_TRUE(granted);
    EXPECT_EQ(permission.copies, 0);
    EXPECT_EQ(permission.validStart, 0);
    EXPECT_EQ(permission.validEnd, 0);
}

// No file is loaded here. Each call has to cope with that and return zero, null or an empty list,
// and the permissions are refused where an open file without encryption grants them.
TEST(PdfDocument, NothingOpenGivesEmptyRecords)
{
    QPdfium pdf;
    ofd::pdf::Document document(&pdf);
    EXPECT_EQ(document.getPageCount(), 0);
    EXPECT_EQ(document.findPageByNo(0), nullptr);
    EXPECT_EQ(document.getBookmarkNode(), nullptr);
    EXPECT_TRUE(document.getAttachmentNodes().empty());
    EXPECT_TRUE(document.getTextPages().empty());
    const ofd::DocPermission permission = document.getPermission();
    EXPECT_FALSE(permission.print);
    EXPECT_FALSE(permission.exportable);
}

// Render, search and GUI threads call in at once, on two documents: the library serialises them itself.
TEST(PdfDocument, ThreadsMayCallInAtOnce)
{
    QPdfium first, second;
    ASSERT_EQ(first.loadFile(corpusPath("pdf/four_pages.pdf")), QPdfium::Ready);
    ASSERT_EQ(second.loadFile(corpusPath("pdf/outline_links.pdf")), QPdfium::Ready);
    ofd::pdf::Document a(&first), b(&second);
    // All four threads add to this count, so it has to be atomic.
    std::atomic<int> failures{0};
    auto render = [&failures](ofd::pdf::Document *document) {
        // The first round makes the pages and the later ones find them again, so both paths meet
        // the search thread of the same document.
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < document->getPageCount(); ++i) {
                const QImage image = document->findPageByNo(i)->render(QSize(120, 160), RenderOptions());
                // A null image counts as 1 and a good one as 0.
                failures += image.isNull();
            }
    };
    auto search = [&failures](ofd::pdf::Document *document) {
        for (int round = 0; round < 3; ++round)
            failures += document->getTextPages().size() != size_t(document->getPageCount());
    };
    std::vector<std::thread> threads;
    threads.emplace_back(render, &a);
    threads.emplace_back(render, &b);
    threads.emplace_back(search, &a);
    threads.emplace_back(search, &b);
    // Joining comes before the count is read and before the documents go out of scope; destroying
    // a thread that is still joinable would end the program.
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}
