// Opening PDF files: statuses, last errors, passwords, properties, permissions and on-demand reading.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>


#include "PdfFixtures.h"
#include "TestSupport.h"
#include "qpdfium.h"
#include "qpdfiumpage.h"
#include "qpdfiumtextpage.h"
#include "qpdfpagetree.h"

using marvane::test::corpusPath;
using namespace torvic::test;

namespace {

// A file device that counts the bytes read through it.
class CountingFile : public QFile {
public:
    using QFile::QFile;
    qint64 bytesRead = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = QFile::readData(data, maxSize);
        if (n > 0)
            bytesRead += n;
        return n;
    }
};

std::string infoPdf()
{
    const int info = firstExtraObject(1);
    return pagesPdf(1, {}, {},
                    {"<< /Title " + utf16String(QString::fromUtf8("年度报告 Été")) +
                     " /Keywords (alpha, beta) /Creator (Writer) /Producer " + utf16String("Maker 2") +
                     " /Author (Ann) >>"},
                    {}, "/Info " + std::to_string(info) + " 0 R");
}

// Five pages in a nested page tree: the root holds [A, B], A = [p0, p1] turned by 90 degrees through an
// inherited /Rotate, B = [C, p4], C = [p2, p3]. Page i shows "page i".
std::string nestedTreePdf()
{
    auto page = [](int parent, int contents) {
        return "<< /Type /Page /Parent " + std::to_string(parent) +
               " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
               std::to_string(contents) + " 0 R >>";
    };
    auto text = [](int i) { return streamObject("BT /F1 12 Tf 72 700 Td (page " + std::to_string(i) + ") Tj ET"); };
    // 1 catalog, 2 root, 3 font, 4 A, 5 B, 6 C, pages 7..11 with contents 12..16.
    return buildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                     "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 5 >>",
                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                     "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R 8 0 R] /Count 2 /Rotate 90 >>",
                     "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R 11 0 R] /Count 3 >>",
                     "<< /Type /Pages /Parent 5 0 R /Kids [9 0 R 10 0 R] /Count 2 >>",
                     page(4, 12), page(4, 13), page(6, 14), page(6, 15), page(5, 16),
                     text(0), text(1), text(2), text(3), text(4)});
}

}  // namespace

TEST(QPdfiumLoad, FreshWrapperHasNothingLoaded)
{
    QPdfium pdf;
    EXPECT_EQ(pdf.status(), QPdfium::NotLoaded);
    EXPECT_EQ(pdf.lastErrorCode(), QPdfium::NoError);
    EXPECT_FALSE(pdf.isValid());
    EXPECT_EQ(pdf.page(0), nullptr);
    EXPECT_TRUE(pdf.permissions().isEmpty());
    EXPECT_EQ(pdf.proeries().value("Version").toString(), "1");
}

TEST(QPdfiumLoad, PlainFileOpensWithEveryPermission)
{
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(corpusPath("pdf/two_pages.pdf")), QPdfium::Ready);
    EXPECT_EQ(pdf.lastErrorCode(), QPdfium::NoError);
    EXPECT_EQ(pdf.pageCount(), 2);
    EXPECT_TRUE(pdf.isValid());
    EXPECT_FALSE(pdf.isEncrypted());
    const auto properties = pdf.proeries();
    EXPECT_EQ(properties.value("Version").toString(), "1.7");
    EXPECT_FALSE(properties.value("Encrypted").toBool());
    const auto permissions = pdf.permissions();
    ASSERT_EQ(permissions.size(), 6);
    for (const QVariant &granted : permissions)
        EXPECT_TRUE(granted.toBool());
}

TEST(QPdfiumLoad, MissingFileGivesStatusThreeAndKeepsTheOpenDocument)
{
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(corpusPath("pdf/two_pages.pdf")), QPdfium::Ready);
    EXPECT_EQ(pdf.loadFile("/nonexistent/folder/file.pdf"), QPdfium::FileNotFound);
    EXPECT_TRUE(pdf.isValid());
    EXPECT_EQ(pdf.pageCount(), 2);
}

TEST(QPdfiumLoad, UserPasswordIsAskedForAndAccepted)
{
    struct Case {
        const char *file;
        const char *password;
    };
    for (const Case &c : {Case{"pdf/aes256_user_password.pdf", "usersecret"},
                          Case{"pdf/writer_password.pdf", "openpassword"}}) {
        SCOPED_TRACE(c.file);
        QPdfium pdf;
        EXPECT_EQ(pdf.loadFile(corpusPath(c.file), ""), QPdfium::Error);
        EXPECT_EQ(pdf.lastErrorCode(), QPdfium::IncorrectPasswordError);
        EXPECT_FALSE(pdf.isValid());
        EXPECT_EQ(pdf.loadFile(corpusPath(c.file), "wrong"), QPdfium::Error);
        EXPECT_EQ(pdf.lastErrorCode(), QPdfium::IncorrectPasswordError);
        EXPECT_EQ(pdf.loadFile(corpusPath(c.file), c.password), QPdfium::Ready);
        EXPECT_EQ(pdf.lastErrorCode(), QPdfium::NoError);
        EXPECT_TRUE(pdf.isEncrypted());
        EXPECT_TRUE(pdf.proeries().value("Encrypted").toBool());
        EXPECT_NE(pdf.page(0), nullptr);
    }
}

TEST(QPdfiumLoad, OwnerOnlyEncryptionOpensWithoutPasswordAndReportsItsPermissions)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.pdf");
    const QString locked = dir.filePath("owner.pdf");
    ASSERT_TRUE(writeBytes(plain, pagesPdf(1, {"BT /F1 12 Tf 72 700 Td (hello) Tj ET"})));
    ASSERT_TRUE(runQpdf({"--encrypt", "", "owner-secret", "256", "--print=none", "--modify=none", "--",
                         plain, locked}));
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(locked, ""), QPdfium::Ready);
    EXPECT_TRUE(pdf.isEncrypted());
    EXPECT_TRUE(pdf.proeries().value("Encrypted").toBool());
    const auto permissions = pdf.permissions();
    EXPECT_FALSE(permissions.value("Print").toBool());
    EXPECT_FALSE(permissions.value("HighResPrint").toBool());
    EXPECT_FALSE(permissions.value("Modify").toBool());
    EXPECT_TRUE(permissions.value("Copy").toBool());
    // Bits 2, 3, 4, 5, 8 and 11 of the raw word.
    const quint32 word = pdf.permissionWord();
    EXPECT_EQ(permissions.value("Copy").toBool(), bool(word & (1u << 4)));
    EXPECT_EQ(permissions.value("Annotate").toBool(), bool(word & (1u << 5)));
    EXPECT_EQ(permissions.value("FormFill").toBool(), bool(word & (1u << 8)));
}

TEST(QPdfiumLoad, PropertiesAreDecodedText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("info.pdf");
    ASSERT_TRUE(writeBytes(path, infoPdf()));
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
    const auto properties = pdf.proeries();
    EXPECT_EQ(properties.value("Version").toString(), "1.7");
    EXPECT_EQ(properties.value("Title").toString(), QString::fromUtf8("年度报告 Été"));
    EXPECT_EQ(properties.value("Keywords").toString(), "alpha, beta");
    EXPECT_EQ(properties.value("Creator").toString(), "Writer");
    EXPECT_EQ(properties.value("Producer").toString(), "Maker 2");
    EXPECT_EQ(properties.value("Author").toString(), "Ann");
    EXPECT_EQ(properties.value("Subject").toString(), "");
}

TEST(QPdfiumLoad, UnicodeTitleOfARealFile)
{
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(corpusPath("pdf/ccitt_image.pdf")), QPdfium::Ready);
    EXPECT_EQ(pdf.proeries().value("Title").toString(), "imagemagick-CCITTFaxDecode");
    EXPECT_EQ(pdf.proeries().value("Version").toString(), "1.3");
}

TEST(QPdfiumLoad, FailuresHaveDefinedStatusesAndErrors)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        std::string bytes;
        int lastError;
    };
    const std::vector<Case> cases = {
        {"empty.pdf", "", QPdfium::InvalidFormatError},
        {"text.pdf", "This is not a PDF file at all.\n", QPdfium::InvalidFormatError},
        // The document opens but has no page 0.
        {"nopages.pdf", buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}),
         QPdfium::NoError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(writeBytes(path, c.bytes));
        QPdfium pdf;
        EXPECT_EQ(pdf.loadFile(path), QPdfium::Error);
        EXPECT_EQ(pdf.lastErrorCode(), c.lastError);
    }
}

TEST(QPdfiumLoad, PathThatCannotBeReadAsAFileGivesStatusThree)
{
    QTemporaryDir dir;
    QPdfium pdf;
    EXPECT_EQ(pdf.loadFile(dir.path()), QPdfium::FileNotFound);
    EXPECT_FALSE(pdf.isValid());
}

TEST(QPdfiumLoad, EveryCorpusFileOpensOrFailsWithADefinedStatus)
{
    const QDir corpus(marvane::test::corpusDir() + "/pdf");
    const QStringList files = corpus.entryList({"*.pdf"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QPdfium pdf;
        const int status = pdf.loadFile(corpus.filePath(name));
        EXPECT_TRUE(status == QPdfium::Ready || status == QPdfium::Error) << status;
        if (status != QPdfium::Ready) {
            EXPECT_FALSE(pdf.lastErrorCode() == QPdfium::DataNotYetAvailable);
            continue;
        }
        for (int i = 0; i < pdf.pageCount(); ++i) {
            QPdfiumPage *page = pdf.page(i);
            if (!page)
                continue;
            page->image(QSize(60, 80), RenderOptions());
        }
    }
}

TEST(QPdfiumLoad, BrokenStructuresFailCleanly)
{
    // The root declares three pages: one page and a node that holds only itself. The one real page opens.
    QPdfium circular;
    ASSERT_EQ(circular.loadFile(corpusPath("pdf/circular_page_tree.pdf")), QPdfium::Ready);
    EXPECT_EQ(circular.pageCount(), 1);
    ASSERT_NE(circular.page(0), nullptr);
    EXPECT_FALSE(circular.page(0)->image(QSize(60, 80), RenderOptions()).isNull());
    EXPECT_EQ(circular.page(1), nullptr);
    QPdfium broken;
    EXPECT_EQ(broken.loadFile(corpusPath("pdf/broken_objstream.pdf")), QPdfium::Error);
    QPdfium noMediaBox;
    ASSERT_EQ(noMediaBox.loadFile(corpusPath("pdf/no_mediabox.pdf")), QPdfium::Ready);
    QPdfiumPage *page = noMediaBox.page(0);
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->width(), 0);
    EXPECT_FALSE(page->image(QSize(61, 79), RenderOptions()).isNull());
}

TEST(QPdfiumLoad, ReadsOnlyWhatItNeeds)
{
    // One page whose large image is read only when the page is drawn.
    auto *file = new CountingFile(corpusPath("pdf/cmyk_image.pdf"));
    ASSERT_TRUE(file->open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QPdfium pdf;
    pdf.load(file, true);
    ASSERT_EQ(pdf.status(), QPdfium::Ready);
    EXPECT_LT(file->bytesRead, file->size() / 4) << "of " << file->size();
    ASSERT_NE(pdf.page(0), nullptr);
    EXPECT_FALSE(pdf.page(0)->image(QSize(100, 130), RenderOptions()).isNull());
    EXPECT_GT(file->bytesRead, file->size() / 2);
}

TEST(QPdfiumLoad, SequentialDeviceIsOnlyRemembered)
{
    QFile source(corpusPath("pdf/two_pages.pdf"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    class Sequential : public QBuffer {
    public:
        bool isSequential() const override { return true; }
    } sequential;
    sequential.setData(source.readAll());
    sequential.open(QIODevice::ReadOnly);
    QPdfium pdf;
    pdf.load(&sequential, false);
    EXPECT_EQ(pdf.status(), QPdfium::NotLoaded);
    EXPECT_FALSE(pdf.isValid());
}

TEST(QPdfiumLoad, PagesAreMadeOnceAndOnlyInRange)
{
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(corpusPath("pdf/four_pages.pdf")), QPdfium::Ready);
    EXPECT_EQ(pdf.page(-1), nullptr);
    EXPECT_EQ(pdf.page(4), nullptr);
    QPdfiumPage *page = pdf.page(3);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pdf.page(3), page);
    EXPECT_EQ(page->pageIndex(), 3);
    pdf.close();
    EXPECT_EQ(pdf.status(), QPdfium::NotLoaded);
    EXPECT_EQ(pdf.pageCount(), 0);
    EXPECT_EQ(pdf.page(0), nullptr);
}

// Page lookups go through the index of the page tree read at open: asked in any order, every page of a
// nested tree is the right one with its inherited attributes, also after another file is loaded into the same
// wrapper.
TEST(QPdfiumLoad, PagesOfANestedTreeAreFoundInAnyOrderAcrossLoads)
{
    QTemporaryDir dir;
    const QString nested = dir.filePath("nested.pdf");
    const QString flat = dir.filePath("flat.pdf");
    ASSERT_TRUE(writeBytes(nested, nestedTreePdf()));
    ASSERT_TRUE(writeBytes(flat, pagesPdf(3, {"", "", "BT /F1 12 Tf 72 700 Td (flat 2) Tj ET"})));
    QPdfium pdf;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(pdf.loadFile(nested), QPdfium::Ready);
        ASSERT_EQ(pdf.pageCount(), 5);
        for (int index : {4, 0, 3, 1, 2}) {
            QPdfiumPage *page = pdf.page(index);
            ASSERT_NE(page, nullptr) << index;
            EXPECT_EQ(page->pageIndex(), index);
            EXPECT_EQ(page->getTextPage()->text(), QString("page %1").arg(index));
            EXPECT_EQ(page->width(), index < 2 ? 792 : 612) << "page " << index << " inherits its turn from A";
        }
        ASSERT_EQ(pdf.loadFile(flat), QPdfium::Ready);
        ASSERT_EQ(pdf.pageCount(), 3);
        ASSERT_NE(pdf.page(2), nullptr);
        EXPECT_EQ(pdf.page(2)->getTextPage()->text(), "flat 2");
    }
}

// Looking a page up through the index and loading it leave no reference behind: the page's
// dictionary is held by the wrapper once and by a loaded page once, whatever number of loads came before
// (otherwise every page dictionary would outlive its document).
TEST(QPdfiumLoad, PageLookupsAndLoadsLeaveNoReferencesBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pages.pdf");
    ASSERT_TRUE(writeBytes(path, pagesPdf(6, {"", "", "BT /F1 12 Tf 72 700 Td (two) Tj ET"})));
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
    QPdfiumPage *page = pdf.page(2);
    ASSERT_NE(page, nullptr);
    fz_context *ctx = PdfiumGlobal::context();
    const int held = pdf_obj_refs(ctx, page->pageObject());
    auto readText = [&] {
        QString text;
        EXPECT_TRUE(page->readTextChars([&](const QPdfiumTextPage::TextChar &c) { text += QChar(char16_t(c.code)); }));
        return text;
    };
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(readText(), "two");  // loads the page for the walk and drops it
        EXPECT_EQ(pdf.page(5)->pageIndex(), 5);
        EXPECT_EQ(pdf_obj_refs(ctx, page->pageObject()), held) << "round " << round;
    }
    ASSERT_NE(page->getPageHolder(), nullptr);
    EXPECT_EQ(pdf_obj_refs(ctx, page->pageObject()), held + 1) << "the loaded page's own reference";
    EXPECT_EQ(readText(), "two");
    EXPECT_EQ(pdf_obj_refs(ctx, page->pageObject()), held + 1);
}

namespace {

// A size this process reports in /proc/self/status ("VmSize:", "VmHWM:"), in bytes; 0 when unknown.
qint64 statusBytes(const QByteArray &field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The size of this process's address space in bytes.
rlim_t addressSpace()
{
    return rlim_t(statusBytes("VmSize:"));
}

// Opens the file in a child process allowed 100 MB more address space than it has; the child exits with
// 0 when the file opened with `pages` pages whose first renders and whose next is refused, or when it was
// refused as damaged.
void openUnderMemoryCap(const QString &path, int pages)
{
    const rlim_t cap = addressSpace() + 100 * 1024 * 1024;
    ASSERT_GT(cap, rlim_t(100 * 1024 * 1024));
    auto openInChild = [&] {
        const rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
        QPdfium pdf;
        const int status = pdf.loadFile(path);
        bool fine = status == QPdfium::Error && pdf.lastErrorCode() == QPdfium::InvalidFormatError;
        if (status == QPdfium::Ready) {
            QPdfiumPage *first = pdf.page(0);
            fine = pdf.pageCount() == pages && first && !first->image(QSize(60, 80), RenderOptions()).isNull() &&
                   pdf.page(pages) == nullptr;
        }
        std::exit(fine ? 0 : 1);
    };
    EXPECT_EXIT(openInChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace

// A file may declare far more pages than its page tree has, or none (one number changed in a real file):
// nothing is sized by the declared count, the count is what the tree leads to, and the file opens within a
// small memory cap. Pages beyond the real ones are refused one by one.
TEST(QPdfiumLoad, DeclaredPageCountIsNotBelieved)
{
    QFile source(corpusPath("pdf/uri_link.pdf"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();
    ASSERT_TRUE(original.contains("/Count 1>>"));
    QTemporaryDir dir;
    for (const char *count : {"99999999999", "2147483647", "1000000", "2", "0"}) {
        SCOPED_TRACE(count);
        const QString path = dir.filePath(QString("count_%1.pdf").arg(count));
        QByteArray bytes = original;
        bytes.replace("/Count 1>>", QByteArray("/Count ") + count + ">>");
        ASSERT_TRUE(writeBytes(path, bytes.toStdString()));
        QPdfium pdf;
        ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
        EXPECT_EQ(pdf.pageCount(), 1);
        ASSERT_NE(pdf.page(0), nullptr);
        EXPECT_FALSE(pdf.page(0)->image(QSize(60, 80), RenderOptions()).isNull());
        for (int beyond : {1, 2, 1000000})
            EXPECT_EQ(pdf.page(beyond), nullptr) << beyond;
        if (QByteArray(count) == "99999999999")
            openUnderMemoryCap(path, 1);
    }
}

namespace {

// A one-page file without its cross-reference table (MuPDF rebuilds it by scanning the objects) that also
// holds an object numbered `number`.
std::string damagedWithObjectNumber(long number)
{
    return "%PDF-1.4\n"
           "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
           "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
           "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>\nendobj\n" +
           std::to_string(number) +
           " 0 obj\nnull\nendobj\n"
           "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

// The peak memory (resident set) of this process in bytes.
qint64 peakResident()
{
    return statusBytes("VmHWM:");
}

}  // namespace

// A damaged file of a few hundred bytes naming an object in the millions: rebuilding its table would take
// 40 bytes per object number (hundreds of megabytes, seconds spent clearing them). It is refused as damaged
// without that; a file whose numbers fit its size still opens after the rebuild.
TEST(QPdfiumLoad, AnObjectNumberFarBeyondTheFileIsNotTabled)
{
    QTemporaryDir dir;
    const struct {
        long number;
        bool opens;
    } cases[] = {{4, true}, {50003, true}, {5000003, false}, {8388606, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        const QString path = dir.filePath(QString("object_%1.pdf").arg(c.number));
        ASSERT_TRUE(writeBytes(path, damagedWithObjectNumber(c.number)));
        QPdfium pdf;
        const int status = pdf.loadFile(path);
        if (c.opens) {
            ASSERT_EQ(status, QPdfium::Ready);
            EXPECT_EQ(pdf.pageCount(), 1);
            ASSERT_NE(pdf.page(0), nullptr);
            EXPECT_FALSE(pdf.page(0)->image(QSize(40, 40), RenderOptions()).isNull());
        } else {
            EXPECT_EQ(status, QPdfium::Error);
            EXPECT_EQ(pdf.lastErrorCode(), QPdfium::InvalidFormatError);
        }
    }
    // The refusal costs no table: in a fresh process, opening it leaves the peak memory within 32 MB of
    // where it stood (the table alone would be 200 MB).
    const QString path = dir.filePath("object_5000003.pdf");
    auto openAndWeigh = [&] {
        QPdfium warmUp;
        warmUp.loadFile(dir.filePath("object_4.pdf"));
        const qint64 before = peakResident();
        QPdfium pdf;
        pdf.loadFile(path);
        std::exit(before > 0 && peakResident() - before < (qint64(32) << 20) ? 0 : 1);
    };
    EXPECT_EXIT(openAndWeigh(), ::testing::ExitedWithCode(0), "");
}

// A tree that leads to fewer pages than its root declares, nested and with a loop back to the root: the
// count is the pages reached, each of them the right one.
TEST(QPdfiumLoad, PageCountIsWhatTheTreeLeadsTo)
{
    auto page = [](int parent, int contents) {
        return "<< /Type /Page /Parent " + std::to_string(parent) +
               " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
               std::to_string(contents) + " 0 R >>";
    };
    auto text = [](int i) { return streamObject("BT /F1 12 Tf 72 700 Td (page " + std::to_string(i) + ") Tj ET"); };
    // 1 catalog, 2 root (declares 40), 3 font, 4 inner node [p0, p1, root], pages 5, 6, 7 with contents 8..10.
    const std::string bytes =
        buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R 7 0 R] /Count 40 >>",
                  "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                  "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R 2 0 R] /Count 2 >>", page(4, 8), page(4, 9),
                  page(2, 10), text(0), text(1), text(2)});
    QTemporaryDir dir;
    const QString path = dir.filePath("short_tree.pdf");
    ASSERT_TRUE(writeBytes(path, bytes));
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
    EXPECT_EQ(pdf.pageCount(), 3);
    for (int index : {2, 0, 1}) {
        QPdfiumPage *p = pdf.page(index);
        ASSERT_NE(p, nullptr) << index;
        EXPECT_EQ(p->getTextPage()->text(), QString("page %1").arg(index));
    }
    EXPECT_EQ(pdf.page(3), nullptr);
}

// Page trees whose nodes are reached along many paths (each node of a chain listing the next one twice):
// every node counts once, so each file opens with its one real page, or is refused when it has none, after a
// walk that reaches each node at most twice (once from each of its parent's two entries), and in little
// memory, whatever count its root declares. The time of such an open is a bench's (pdf_page_sizes_bench).
// Each runs in a child process that a hang would not outlive, with at most 256 MB more address space than it
// started with.
TEST(QPdfiumLoad, NodesReachedTwiceAreVisitedOnce)
{
    const struct {
        const char *name;
        int levels;
        bool withPage;
        long long rootCount;
        int pages;  // 0: refused
    } cases[] = {
        {"no_page", 28, false, -1, 0},
        {"count_int_max", 28, true, 2147483647LL, 1},
        {"consistent_count", 20, true, -1, 1},
        {"count_beyond_int", 31, true, 2147483647LL, 1},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString(c.name) + ".pdf");
        ASSERT_TRUE(writeBytes(path, doubledKidsChainPdf(c.levels, c.withPage, c.rootCount)));
        auto openInChild = [&] {
            alarm(20);
            const rlim_t cap = addressSpace() + (rlim_t(256) << 20);
            const rlimit limit{cap, cap};
            setrlimit(RLIMIT_AS, &limit);
            const long long reachedBefore = pageTreeNodesReached();
            QPdfium pdf;
            const int status = pdf.loadFile(path);
            const long long reached = pageTreeNodesReached() - reachedBefore;
            bool fine = c.pages == 0 ? status == QPdfium::Error : status == QPdfium::Ready;
            if (fine && c.pages > 0) {
                QPdfiumPage *first = pdf.page(0);
                const QImage image = first ? first->image(QSize(200, 100), RenderOptions()) : QImage();
                fine = pdf.pageCount() == c.pages && !image.isNull() && qGray(image.pixel(75, 50)) < 64 &&
                       pdf.page(c.pages) == nullptr;
            }
            // The root, each node below it and the page, each from its parent's two entries.
            std::exit(fine && reached > 0 && reached <= 2 * (c.levels + 1) ? 0 : 1);
        };
        EXPECT_EXIT(openInChild(), ::testing::ExitedWithCode(0), "");
    }
}

TEST(QPdfiumLoad, SaveReplacesTheFileThroughACopy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.pdf");
    ASSERT_TRUE(QFile::copy(corpusPath("pdf/four_pages.pdf"), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QPdfium pdf;
    ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
    ASSERT_TRUE(pdf.save());
    // The open document still reads the bytes it was opened on, and the new file is a whole PDF.
    EXPECT_FALSE(pdf.page(3)->image(QSize(50, 60), RenderOptions()).isNull());
    QPdfium again;
    EXPECT_EQ(again.loadFile(path), QPdfium::Ready);
    EXPECT_EQ(again.pageCount(), 4);
    const QString copy = dir.filePath("copy.pdf");
    EXPECT_TRUE(pdf.saveAs(copy));
    EXPECT_EQ(again.loadFile(copy), QPdfium::Ready);
    EXPECT_FALSE(pdf.saveAs(dir.filePath("missing/folder/x.pdf")));
}
