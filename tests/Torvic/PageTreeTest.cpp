// The page tree read once into an index: the pages a file really holds, whatever its /Count says, each found in
// one step.
#include <gtest/gtest.h>

#include <cstring>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "Document.h"
#include "PdfFixtures.h"
#include "TestSupport.h"
#include "qpdfium.h"
#include "qpdfpagetree.h"

using namespace torvic::test;

namespace {

// Root [A, B], A = [p0, p1, p2], B = [C, p5], C = [p3, p4], each node declaring the given count (the true
// ones are 6, 3, 3 and 2). Pages are sized and drawn as those of flatTreePdf.
std::string nestedTreePdf(int rootCount, int aCount, int bCount, int cCount)
{
    // 1 catalog, 2 root, 3 content stream, 4 A, 5 B, 6 C, pages p0..p5 are 7..12.
    auto node = [](int parent, const std::string &kids, int count) {
        return "<< /Type /Pages /Parent " + std::to_string(parent) + " 0 R /Kids [" + kids + "] /Count " +
               std::to_string(count) + " >>";
    };
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count " + std::to_string(rootCount) + " >>",
        streamObject("0 g 25 25 50 50 re f"),
        node(2, "7 0 R 8 0 R 9 0 R", aCount),
        node(2, "6 0 R 12 0 R", bCount),
        node(5, "10 0 R 11 0 R", cCount),
    };
    const int parents[] = {4, 4, 4, 6, 6, 5};
    for (int i = 0; i < 6; ++i)
        objects.push_back(flatTreePage(i, parents[i]));
    return buildPdf(objects);
}

// Root [p0, n1], n1 [n2], ... n(levels) [p1]: a chain far deeper than any real tree, whose root declares both
// pages. Only p0 is within reach; the walk down the chain stops at a bounded depth.
std::string deepChainPdf(int levels)
{
    // 1 catalog, 2 root, 3 content stream, 4 p0, 5 p1, nodes n1..n(levels) are 6 ...
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>",
                                        streamObject("0 g 25 25 50 50 re f"), flatTreePage(0, 2),
                                        flatTreePage(1, 5 + levels)};
    for (int level = 1; level <= levels; ++level) {
        const int next = level < levels ? 6 + level : 5;
        objects.push_back("<< /Type /Pages /Parent " + std::to_string(level == 1 ? 2 : 4 + level) + " 0 R /Kids [" +
                          std::to_string(next) + " 0 R] /Count 1 >>");
    }
    return buildPdf(objects);
}

// Counts MuPDF's warnings that start with `prefix` while it lives, then hands the library context its own
// warning handler back.
class WarningCounter {
public:
    explicit WarningCounter(const char *prefix) : m_prefix(prefix)
    {
        fz_context *ctx = PdfiumGlobal::context();
        m_previous = fz_warning_callback(ctx, &m_previousUser);
        fz_set_warning_callback(ctx, &WarningCounter::count, this);
    }
    ~WarningCounter()
    {
        fz_context *ctx = PdfiumGlobal::context();
        fz_flush_warnings(ctx);
        fz_set_warning_callback(ctx, m_previous, m_previousUser);
    }
    long long seen() const
    {
        fz_flush_warnings(PdfiumGlobal::context());
        return m_seen;
    }

private:
    static void count(void *user, const char *message)
    {
        auto *self = static_cast<WarningCounter *>(user);
        if (std::strncmp(message, self->m_prefix, std::strlen(self->m_prefix)) == 0)
            ++self->m_seen;
    }
    const char *m_prefix;
    long long m_seen = 0;
    fz_warning_cb *m_previous = nullptr;
    void *m_previousUser = nullptr;
};

}  // namespace

// Whatever the root or an inner node declares, the document has the pages its tree holds within reach, each
// the right one (its own size), and the last of them draws its square.
TEST(PdfPageTree, PagesAreThoseTheTreeHolds)
{
    const struct {
        const char *name;
        std::string bytes;
        int pages;
    } cases[] = {
        {"flat_declaring_one_more", flatTreePdf(40, 41), 40},
        {"flat_declaring_one_fewer", flatTreePdf(40, 39), 40},
        {"flat_declaring_none", flatTreePdf(40, 0), 40},
        {"nested_inner_node_declaring_fewer", nestedTreePdf(6, 1, 3, 2), 6},
        {"nested_inner_node_and_root_wrong", nestedTreePdf(7, 1, 3, 5), 6},
        {"nested_root_declaring_fewer", nestedTreePdf(4, 3, 1, 2), 6},
        {"chain_deeper_than_any_tree", deepChainPdf(20000), 1},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString(c.name) + ".pdf");
        ASSERT_TRUE(writeBytes(path, c.bytes));
        QPdfium pdf;
        ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
        ofd::pdf::Document document(&pdf);
        ASSERT_EQ(document.getPageCount(), c.pages);
        for (int i = c.pages - 1; i >= 0; --i) {
            ofd::IPage *page = document.findPageByNo(i);
            ASSERT_NE(page, nullptr) << i;
            EXPECT_EQ(page->getPageSize(), flatTreePageSize(i)) << i;
        }
        EXPECT_EQ(document.findPageByNo(c.pages), nullptr);
        // One pixel per point; the square lies at 25..75 from the bottom left.
        const QSize size = flatTreePageSize(c.pages - 1);
        ofd::IPage *lastPage = document.findPageByNo(c.pages - 1);
        ASSERT_NE(lastPage, nullptr);
        const QImage last = lastPage->render(size, RenderOptions());
        ASSERT_EQ(last.size(), size);
        const QRgb inside = last.pixel(50, size.height() - 50);
        EXPECT_TRUE(qAlpha(inside) == 255 && qGray(inside) < 64) << std::hex << inside;
        EXPECT_EQ(qAlpha(last.pixel(size.width() - 10, 10)), 0);
    }
}

// Reading every page's size (as the reader does after the first page) costs the same per page for 200 and for
// 2000 pages of a flat tree whose root declares one page too many. The work weighed: the nodes our index walk
// reaches, and every step MuPDF takes when it walks the tree from its root to find a page. Those steps show
// as warnings here: the pages' /Type (PageA, PageB in turn) is not /Page, about which MuPDF's walk warns for
// each page it passes, in words that differ from one page to the next, so none is folded into a repeat.
TEST(PdfPageTree, ReadingEveryPageSizeIsLinearWhateverTheCount)
{
    QTemporaryDir dir;
    auto work = [&](int pages) {
        const QString path = dir.filePath(QString("flat_%1.pdf").arg(pages));
        EXPECT_TRUE(writeBytes(path, flatTreePdf(pages, pages + 1, {"PageA", "PageB"})));
        WarningCounter walkSteps("non-page object in page tree");
        const long long nodesBefore = pageTreeNodesReached();
        QPdfium pdf;
        EXPECT_EQ(pdf.loadFile(path), QPdfium::Ready);
        ofd::pdf::Document document(&pdf);
        EXPECT_EQ(document.getPageCount(), pages);
        for (int i = 0; i < document.getPageCount(); ++i) {
            ofd::IPage *page = document.findPageByNo(i);
            EXPECT_TRUE(page && page->getPageSize() == flatTreePageSize(i)) << i;
        }
        return walkSteps.seen() + (pageTreeNodesReached() - nodesBefore);
    };
    const long long small = work(200);
    const long long large = work(2000);
    EXPECT_GE(small, 200);
    EXPECT_LE(large, 11 * small) << "200 pages: " << small << " steps, 2000 pages: " << large;
}

// Reading the page tree of a long document reads its file a block at a time: the page objects lie one after
// another, and each one's seek lands in the block read for the one before, not in a read of its own.
TEST(PdfPageTree, PageTreeIsReadBlockByBlock)
{
    class CountingBuffer : public QBuffer {
    public:
        int reads = 0;

    protected:
        qint64 readData(char *data, qint64 length) override
        {
            ++reads;
            return QBuffer::readData(data, length);
        }
    };
    constexpr int kPages = 2000;
    const std::string bytes = flatTreePdf(kPages, kPages);
    CountingBuffer device;
    device.setData(bytes.data(), qsizetype(bytes.size()));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    QPdfium pdf;
    pdf.load(&device, false);
    ASSERT_EQ(pdf.status(), QPdfium::Ready);
    EXPECT_EQ(pdf.pageCount(), kPages);
    // Each 8 KB block read twice at most (the cross-reference table at the end is read apart).
    EXPECT_LE(device.reads, 2 * int(bytes.size() / 8192) + 16) << bytes.size() << " bytes";
}

// Where MuPDF can map the page tree itself (its root's /Count is right and the tree is clean), the index is
// that very map: every corpus PDF keeps its pages, in their order.
TEST(PdfPageTree, IndexIsMuPdfsOwnMapWhereItCanMakeOne)
{
    QTemporaryDir dir;
    const QDir corpus(marvane::test::corpusDir() + "/pdf");
    QStringList paths;
    for (const QString &name : corpus.entryList({"*.pdf"}, QDir::Files, QDir::Name))
        paths << corpus.filePath(name);
    paths << dir.filePath("nested.pdf") << dir.filePath("flat.pdf");
    ASSERT_TRUE(writeBytes(paths[paths.size() - 2], nestedTreePdf(6, 3, 3, 2)));
    ASSERT_TRUE(writeBytes(paths.back(), flatTreePdf(300, 300)));
    fz_context *ctx = PdfiumGlobal::context();
    int compared = 0;
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        QPdfium pdf;
        if (pdf.loadFile(path) != QPdfium::Ready)
            continue;
        const pdf_document *ours = pdf.pdfDocument();
        ASSERT_EQ(ours->map_page_count, pdf.pageCount());
        const QByteArray file = path.toLocal8Bit();
        fz_document *doc = nullptr;
        pdf_document *theirs = nullptr;
        const bool mapped = muTry(ctx, [&] {
            doc = fz_open_document(ctx, file.constData());
            theirs = pdf_document_from_fz_document(ctx, doc);
            if (!fz_needs_password(ctx, doc))
                pdf_load_page_tree(ctx, theirs);
        });
        if (mapped && theirs && theirs->fwd_page_map && fz_count_pages(ctx, doc) == pdf.pageCount()) {
            ++compared;
            for (int i = 0; i < pdf.pageCount(); ++i)
                EXPECT_EQ(ours->fwd_page_map[i], theirs->fwd_page_map[i]) << i;
        }
        muTry(ctx, [&] {
            if (theirs && theirs->fwd_page_map)
                pdf_drop_page_tree(ctx, theirs);
            fz_drop_document(ctx, doc);
        });
    }
    EXPECT_GE(compared, 10);
}
