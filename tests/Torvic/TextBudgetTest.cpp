// A page's text is read under a budget, as a render is: a page whose text would take minutes or gigabytes
// ends at its budget with what was read, and the file's operation control stops a read at once.
#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "IDocument.h"
#include "IPage.h"
#include "ITextContainer.h"
#include "PDFFileHandler.h"
#include "PdfFixtures.h"
#include "ScopedLimits.h"
#include "TestSupport.h"
#include "renderbudget.h"

using namespace torvic::test;

namespace {

// A PDF made of `bytes`, opened as the program opens one.
class OpenedPdf {
public:
    explicit OpenedPdf(const std::string &bytes) : written(std::make_unique<TemporaryPdf>(bytes))
    {
        EXPECT_TRUE(written->written());
        EXPECT_TRUE(file.openFile(written->path().toStdString()));
    }
    explicit OpenedPdf(const char *corpusFile)
    {
        EXPECT_TRUE(file.openFile(marvane::test::corpusPath(corpusFile).toStdString()));
    }

    std::unique_ptr<TemporaryPdf> written;  // none for a corpus file
    ofd::pdf::PDFFileHandler file;
};

// The two ways the program reads a page's text: the runs of a search step, and the characters of a text
// selection.
enum class Reader { Search, Selection };

struct PageText {
    bool readable = false;
    QString text;
};

PageText readText(ofd::IFileHandler &file, int pageNo, Reader reader)
{
    PageText read;
    ofd::IDocument *document = file.getCurrDoc();
    if (!document)
        return read;
    if (reader == Reader::Search) {
        const std::vector<std::shared_ptr<ofd::ITextContainer>> pages = document->getTextPages(pageNo, 1);
        read.readable = !pages.empty();
        for (const std::shared_ptr<ofd::ITextContainer> &page : pages) {
            for (const auto &run : page->getTextElements())
                read.text += QString::fromStdString(run.text) + ' ';
        }
        return read;
    }
    ofd::IPage *page = document->findPageByNo(pageNo);
    std::shared_ptr<ofd::ITextContainer> text = page ? page->getTextPage() : nullptr;
    if (!text)
        return read;
    const int count = text->countChars();
    read.readable = count > 0;
    read.text = text->getStringAtPos(0, count);
    return read;
}

// Counts the warnings that say a page's text was read in part.
class PartialTextWarnings {
public:
    PartialTextWarnings() : m_previous(qInstallMessageHandler(&PartialTextWarnings::handle)) { s_count = 0; }
    ~PartialTextWarnings() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (message.contains("text read in part"))
            ++s_count;
    }
    static inline std::atomic<int> s_count{0};
    QtMessageHandler m_previous;
};

const char *name(Reader reader)
{
    return reader == Reader::Search ? "search" : "selection";
}

}  // namespace

// Forms that draw forms ten times a level: a hundred thousand leaves take seconds and a gigabyte to read
// whole (six levels half a minute). Each read ends at its budget, lowered here (processor time, or bytes,
// which every run counts alike), keeps what was read before it, says so once, and marks the file's
// operation incomplete.
TEST(TextBudget, TextThatWouldTakeMinutesEndsAtTheBudgetWithWhatWasRead)
{
    // A sanitizer build stretches it by its slowness, still a small part of the whole read.
    const RenderBudget::Limits fewSeconds = onlySeconds(0.05);
    RenderBudget::Limits fewBytes = RenderBudget::kDefaultLimits;
    fewBytes.fixedBytes = size_t(2) << 20;
    const struct {
        const char *name;
        std::string bytes;
        RenderBudget::Limits limits;
        int leaves;     // the words "leaf" the whole page has
        bool someText;  // what was read before the budget's end has some of them
    } cases[] = {
        {"text leaves, time", nestedFormsPdf(10, 5, FormLeaf::Text), fewSeconds, 100000, true},
        {"text leaves, bytes", nestedFormsPdf(10, 4, FormLeaf::Text), fewBytes, 10000, true},
        {"rectangles", nestedFormsPdf(10, 5, FormLeaf::Rectangles), fewSeconds, 0, false},
        {"in a Type 3 glyph", nestedFormsPdf(10, 5, FormLeaf::Text, true), fewSeconds, 0, false},
    };
    for (const auto &c : cases) {
        for (Reader reader : {Reader::Search, Reader::Selection}) {
            SCOPED_TRACE(std::string(c.name) + ", " + name(reader));
            const ScopedLimits limits(c.limits);
            OpenedPdf pdf(c.bytes);
            ofd::RenderControl control;
            pdf.file.setOperationControl(&control);
            const PartialTextWarnings warnings;
            const PageText read = readText(pdf.file, 0, reader);
            EXPECT_TRUE(control.isIncomplete());
            EXPECT_FALSE(control.isAborted());
            EXPECT_EQ(warnings.count(), 1);
            const int leaves = int(read.text.count("leaf"));
            EXPECT_LT(leaves, std::max(c.leaves, 1));
            if (c.someText) {
                EXPECT_TRUE(read.readable);
                EXPECT_GT(leaves, 0);
            }
        }
    }
}

// Real text and a small nest of forms are read whole under the budget, with nothing marked.
TEST(TextBudget, TextWithinTheBudgetIsReadWhole)
{
    {
        OpenedPdf pdf(nestedFormsPdf(10, 2, FormLeaf::Text));
        for (Reader reader : {Reader::Search, Reader::Selection}) {
            SCOPED_TRACE(name(reader));
            ofd::RenderControl control;
            pdf.file.setOperationControl(&control);
            EXPECT_EQ(readText(pdf.file, 0, reader).text.count("leaf"), 100);
            EXPECT_FALSE(control.isIncomplete());
        }
    }
    OpenedPdf pdf("pdf/four_pages.pdf");
    ofd::RenderControl control;
    pdf.file.setOperationControl(&control);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(readText(pdf.file, i, Reader::Selection).readable) << "page " << i;
    EXPECT_FALSE(control.isIncomplete());
}

// The file's operation control stops a read under way (from another thread, inside the nested forms that
// would otherwise run to the budget): nothing is read and nothing is marked incomplete. A read stopped so is
// not the page's text: the next read, without a stop, reads the page whole.
TEST(TextBudget, TheOperationControlStopsAReadAndKeepsNothing)
{
    for (Reader reader : {Reader::Search, Reader::Selection}) {
        SCOPED_TRACE(name(reader));
        OpenedPdf pdf(nestedFormsPdf(10, 6, FormLeaf::Text));
        ofd::RenderControl control;
        pdf.file.setOperationControl(&control);
        std::thread caller([&control] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            control.abort();
        });
        const PageText read = readText(pdf.file, 0, reader);
        caller.join();
        EXPECT_FALSE(read.readable);
        EXPECT_TRUE(read.text.isEmpty());
        EXPECT_FALSE(control.isIncomplete());
    }
    for (Reader reader : {Reader::Search, Reader::Selection}) {
        SCOPED_TRACE(name(reader));
        OpenedPdf pdf(nestedFormsPdf(10, 2, FormLeaf::Text));
        ofd::RenderControl stopped;
        stopped.abort();
        pdf.file.setOperationControl(&stopped);
        EXPECT_FALSE(readText(pdf.file, 0, reader).readable);
        pdf.file.setOperationControl(nullptr);
        EXPECT_EQ(readText(pdf.file, 0, reader).text.count("leaf"), 100);
    }
}
