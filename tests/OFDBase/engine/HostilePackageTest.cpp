// Crafted packages that try to make the engine take memory without bound: an entry whose directory claims
// 4 GiB, a page that inflates past what one part may hold, a page of millions of tiny objects, and many pages
// of small objects or long texts that together would make a model of gigabytes. Each is refused with an error
// in the log, as a failed open, an empty page or pages left unreadable, and no allocation on the way comes
// near the size the package asks for (this program counts every operator new, its bytes, and the bytes still
// held).
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <new>

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>
#include <zip.h>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Document/SharedParts.h"
#include "basicStructure/CT_Font.h"
#include "basicStructure/CT_Path.h"
#include "basicStructure/CT_VectorG.h"
#include "basicStructure/ChunkedXmlParser.h"
#include "Engine/OperationBudget.h"
#include "EngineFixtures.h"
#include "LogLines.h"
#include "RenderControl.h"
#include "RenderOptions.h"
#include "Text/TextPage.h"
#include "libzippp/LIBZipArchive.h"
#include "package/ZipArchive.h"

namespace {

std::atomic<std::size_t> largestAllocation{0};
std::atomic<std::size_t> allocatedInAll{0};
std::atomic<std::size_t> heldNow{0};  // bytes allocated and not yet released
std::atomic<std::size_t> allocations{0};  // operator new calls
// A control aborted at the allocationsToAbort-th allocation (0: the first) once allocatedInAll has reached
// countFromBytes: a read aborted where its own work has got to.
std::atomic<ofd::RenderControl *> abortWhenAllocated{nullptr};
std::atomic<std::size_t> countFromBytes{0};
std::atomic<long> allocationsToAbort{0};

}  // namespace

// Every allocation of the program goes through here, so a test can see the largest one.
void *operator new(std::size_t size)
{
    std::size_t seen = largestAllocation.load();
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
    allocatedInAll += size;
    if (abortWhenAllocated.load() != nullptr && allocatedInAll >= countFromBytes && allocationsToAbort-- == 0) {
        if (ofd::RenderControl *control = abortWhenAllocated.exchange(nullptr))
            control->abort();
    }
    ++allocations;
    if (void *memory = std::malloc(size == 0 ? 1 : size)) {
        heldNow += malloc_usable_size(memory);
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void *memory) noexcept
{
    if (memory)
        heldNow -= malloc_usable_size(memory);
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    operator delete(memory);
}

// The array and no-throw forms go through the same two, also where a sanitizer's runtime would take them.
void *operator new[](std::size_t size)
{
    return operator new(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void *operator new[](std::size_t size, const std::nothrow_t &nothrow) noexcept
{
    return operator new(size, nothrow);
}

void operator delete[](void *memory) noexcept
{
    operator delete(memory);
}

void operator delete[](void *memory, std::size_t) noexcept
{
    operator delete(memory);
}

void operator delete(void *memory, const std::nothrow_t &) noexcept
{
    operator delete(memory);
}

void operator delete[](void *memory, const std::nothrow_t &) noexcept
{
    operator delete(memory);
}

namespace {

using marvane::test::buildZip;
using marvane::test::claimSizes;
using marvane::test::documentRoot;
using marvane::test::layerPage;
using marvane::test::newLogLines;
using marvane::test::ofdRoot;
using marvane::test::openZip;
using marvane::test::pageContent;
using marvane::test::ZipEntries;

const char *const kPagePart = "Doc_0/Pages/Page_0/Content.xml";

ZipEntries onePagePackage(const std::string &pageText)
{
    return {{"OFD.xml", ofdRoot()},
            {"Doc_0/Document.xml", documentRoot("", {"Pages/Page_0/Content.xml"})},
            {kPagePart, pageText}};
}

// Opens the zip bytes and reads what its first page needs; the largest allocation on the way is left in
// largest, all bytes allocated in total.
std::unique_ptr<ofd::OFDFileHandler> openMeasured(const std::string &zip, bool &opened, std::size_t &largest,
                                                  std::size_t *total = nullptr)
{
    auto handler = std::make_unique<ofd::OFDFileHandler>();
    const std::vector<unsigned char> bytes(zip.begin(), zip.end());
    largestAllocation = 0;
    allocatedInAll = 0;
    opened = handler->openFile(bytes);
    // The open reads no page and no resource file: what showing the first page reads is measured with it.
    if (ofd::Document *document = opened ? handler->currentDocument() : nullptr) {
        document->readResources();
        if (!document->getPages().empty())
            document->readPage(*document->getPages()[0], nullptr);
    }
    largest = largestAllocation;
    if (total)
        *total = allocatedInAll;
    return handler;
}

// A package opened as openMeasured opens it, and what the program held before, to count what the open and
// the reads after it keep; no handler when the open fails.
struct HeldOpen {
    std::unique_ptr<ofd::OFDFileHandler> handler;
    std::size_t heldBefore = heldNow;
    std::size_t heldSince() const { return heldNow - heldBefore; }
};
HeldOpen openCountingHeld(const std::string &zip)
{
    HeldOpen open;
    bool opened = false;
    std::size_t largest = 0;
    open.handler = openMeasured(zip, opened, largest);
    if (!opened)
        open.handler.reset();
    return open;
}

bool pageIsEmpty(ofd::OFDFileHandler &handler)
{
    ofd::Document *document = handler.currentDocument();
    return document && document->getPages().size() == 1 &&
           document->getPages()[0]->getContent()->getLayers().empty();
}

// A zip holding the entries, and the part `name` (kPagePart unless said) made of head, `repeat` copies of
// filler and tail, streamed into the archive without ever being whole in memory.
std::string zipWithStreamedPage(const ZipEntries &entries, const std::string &head, const std::string &filler,
                                std::uint64_t repeat, const std::string &tail, const char *name = kPagePart)
{
    struct Stream {
        std::string head, filler, tail;
        std::uint64_t repeat = 0;
        std::uint64_t position = 0;  // bytes handed out
        std::uint64_t size() const { return head.size() + filler.size() * repeat + tail.size(); }
        // Copies up to length bytes from position on; the count copied.
        std::uint64_t copy(char *out, std::uint64_t length) const
        {
            std::uint64_t at = position;
            if (at < head.size())
                return head.copy(out, length, at);
            at -= head.size();
            const std::uint64_t middle = filler.size() * repeat;
            if (at >= middle)
                return tail.copy(out, length, at - middle);
            std::uint64_t done = 0;
            while (done < length && at + done < middle) {
                const std::uint64_t offset = (at + done) % filler.size();
                const std::uint64_t piece = std::min({length - done, filler.size() - offset, middle - at - done});
                std::memcpy(out + done, filler.data() + offset, piece);
                done += piece;
            }
            return done;
        }
    };
    auto callback = [](void *state, void *data, zip_uint64_t length, zip_source_cmd_t command) -> zip_int64_t {
        auto *stream = static_cast<Stream *>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            stream->position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const std::uint64_t count = stream->copy(static_cast<char *>(data), length);
            stream->position += count;
            return static_cast<zip_int64_t>(count);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *stat = static_cast<zip_stat_t *>(data);
            zip_stat_init(stat);
            stat->size = stream->size();
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return 2 * sizeof(int);
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return -1;
        }
    };
    Stream stream{head, filler, tail, repeat};

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    std::vector<std::string> kept;
    for (const auto &[name, bytes] : entries) {
        kept.push_back(bytes);
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, kept.back().data(), kept.back().size(), 0),
                     ZIP_FL_ENC_UTF_8);
    }
    const zip_int64_t page =
        zip_file_add(archive, name, zip_source_function(archive, callback, &stream), ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(page), ZIP_CM_DEFLATE, 1);
    std::string out;
    if (zip_close(archive) == 0 && zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        out.resize(static_cast<size_t>(zip_source_tell(buffer)));
        zip_source_seek(buffer, 0, SEEK_SET);
        zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(out.size()));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return out;
}

// A zip holding the entries and a part of 48 MB at `name`: head, path data to the size, and tail.
struct LargePart {
    std::string zip;
    std::size_t partBytes;
};
LargePart zipWithLargePart(const ZipEntries &entries, const std::string &head, const std::string &tail,
                           const char *name = kPagePart)
{
    const std::uint64_t repeat = std::uint64_t(4) << 20;
    const std::string filler = " L 1 1 L 2 0";
    return {zipWithStreamedPage(entries, head, filler, repeat, tail, name), filler.size() * repeat};
}

// Sets the document's model bound for one test.
struct ModelLimit {
    explicit ModelLimit(std::size_t bytes) { ofd::SharedParts::setModelByteLimit(bytes); }
    ~ModelLimit() { ofd::SharedParts::setModelByteLimit(ofd::SharedParts::kMaxModelBytes); }
};

const std::size_t kFarBelowTheClaims = std::size_t(64) << 20;

std::string onePathPage()
{
    return layerPage(R"(<ofd:PathObject ID="3" Boundary="0 0 10 10"><ofd:AbbreviatedData>)"
                     R"(M 0 0 L 10 10</ofd:AbbreviatedData></ofd:PathObject>)");
}

// Opens the package: it opens and its page is empty, and the allocations on the way stay below the bound,
// each one and all of them together.
void expectEmptyPage(const std::string &zip, std::size_t bound = kFarBelowTheClaims)
{
    bool opened = false;
    std::size_t largest = 0, total = 0;
    auto handler = openMeasured(zip, opened, largest, &total);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(pageIsEmpty(*handler));
    EXPECT_LT(largest, bound);
    EXPECT_LT(total, bound);
}

TEST(HostilePackages, AnEntryClaimingFourGibibytesIsRefusedUnread)
{
    newLogLines();
    // The page part: the document opens with that page empty.
    std::string zip = buildZip(onePagePackage(onePathPage()));
    ASSERT_TRUE(claimSizes(zip, kPagePart, 0xFFFFFFF0u));
    expectEmptyPage(zip);
    EXPECT_NE(newLogLines().find("Doc_0/Pages/Page_0/Content.xml declares 4294967280 bytes"), std::string::npos);

    // The package root: nothing can be read, the open fails.
    zip = buildZip(onePagePackage(onePathPage()));
    ASSERT_TRUE(claimSizes(zip, "OFD.xml", 0xFFFFFFF0u));
    bool opened = true;
    std::size_t largest = 0;
    auto handler = openMeasured(zip, opened, largest);
    EXPECT_FALSE(opened);
    EXPECT_LT(largest, kFarBelowTheClaims);

    // The same package as it was made opens with its page.
    zip = buildZip(onePagePackage(onePathPage()));
    handler = openMeasured(zip, opened, largest);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(pageIsEmpty(*handler));
}

TEST(HostilePackages, EntriesDeclaringMoreThanTheyStoreCostWhatTheyStore)
{
    // Each part in turn declares 256 MB over the few bytes it stores: reading it takes room for what its stored
    // bytes really give, never for what the directory claims, and the part reads as damaged.
    const std::string ns = R"( xmlns:ofd="http://www.ofdspec.org/2016")";
    ZipEntries entries = onePagePackage(onePathPage());
    entries["OFD.xml"] = ofdRoot({"Doc_0/Document.xml"}, {"Doc_0/Signs/Signatures.xml"});
    entries["Doc_0/Document.xml"] =
        documentRoot("<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>", {"Pages/Page_0/Content.xml"});
    entries["Doc_0/PublicRes.xml"] = "<ofd:Res" + ns + R"(><ofd:DrawParams><ofd:DrawParam ID="5" LineWidth="1"/>)"
                                     "</ofd:DrawParams></ofd:Res>";
    std::string list = "<ofd:Signatures" + ns + "><ofd:MaxSignId>4</ofd:MaxSignId>";
    for (int sign = 0; sign < 4; ++sign) {
        const std::string entry = "Doc_0/Signs/Sign_" + std::to_string(sign) + "/Signature.xml";
        list += "<ofd:Signature ID=\"" + std::to_string(sign + 1) + "\" Type=\"Seal\" BaseLoc=\"/" + entry + "\"/>";
        entries[entry] = "<ofd:Signature" + ns + "><ofd:SignedInfo><ofd:Provider ProviderName=\"p\"/>"
                         "</ofd:SignedInfo></ofd:Signature>";
    }
    entries["Doc_0/Signs/Signatures.xml"] = list + "</ofd:Signatures>";

    const std::uint32_t claim = std::uint32_t(256) << 20;
    const std::vector<std::string> liars = {kPagePart, "Doc_0/PublicRes.xml", "Doc_0/Signs/Sign_0/Signature.xml",
                                            "Doc_0/Signs/Sign_3/Signature.xml", "Doc_0/Document.xml"};
    std::string zip = buildZip(entries);
    for (const std::string &liar : liars)
        ASSERT_TRUE(claimSizes(zip, liar, claim)) << liar;
    bool opened = false;
    std::size_t largest = 0, total = 0;
    auto handler = openMeasured(zip, opened, largest, &total);
    EXPECT_FALSE(opened) << "the document root is one of them";
    // Every part read is given at most a few kilobytes of room however much its entry claims.
    const std::uint64_t committed = handler->getZip()->committedBytes();
    EXPECT_GT(committed, 0u);
    EXPECT_LT(committed, 32 * zip.size() + entries.size() * (std::uint64_t(16) << 10)) << "package of " << zip.size();
    EXPECT_LT(largest, std::size_t(1) << 20);
    EXPECT_LT(total, std::size_t(16) << 20);

    // With an honest document root the document opens; the parts that lie read as missing.
    zip = buildZip(entries);
    for (size_t index = 0; index + 1 < liars.size(); ++index)
        ASSERT_TRUE(claimSizes(zip, liars[index], claim));
    handler = openMeasured(zip, opened, largest, &total);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(pageIsEmpty(*handler));
    EXPECT_LT(handler->getZip()->committedBytes(), 32 * zip.size() + entries.size() * (std::uint64_t(16) << 10));
    EXPECT_LT(largest, std::size_t(1) << 20);
    EXPECT_LT(total, std::size_t(16) << 20);
    EXPECT_TRUE(handler->hasSignature());
}

TEST(HostilePackages, APageInflatingPastThePartLimitLeavesThePageEmpty)
{
    // A page whose XML comment inflates to a megabyte more than one part may hold; the package itself is small.
    const std::string page = onePathPage();
    const size_t comment = page.find("<ofd:Content>");
    const std::uint64_t fill = (ofd::ZipArchive::kMaxPartBytes + (1 << 20)) / 1024;
    ZipEntries entries = onePagePackage("");
    entries.erase(kPagePart);
    const std::string zip = zipWithStreamedPage(entries, page.substr(0, comment) + "<!--", std::string(1024, ' '),
                                                fill, "-->" + page.substr(comment));
    ASSERT_FALSE(zip.empty());
    EXPECT_LT(zip.size(), std::size_t(8) << 20) << "a small package";
    newLogLines();
    expectEmptyPage(zip);
    EXPECT_NE(newLogLines().find("one part may hold"), std::string::npos);
}

// A page whose one path holds more data than one node may hold (a single pass of the parser over it could not
// hear an abort) is refused before it is parsed, and says why; the package itself is small.
TEST(HostilePackages, APageHoldingANodeLongerThanAnyRealDocumentsIsRefusedUnparsed)
{
    const std::string page = onePathPage();
    const size_t slot = page.find("M 0 0");
    const std::string filler = " L 1 1 L 2 0";
    ZipEntries entries = onePagePackage("");
    entries.erase(kPagePart);
    const std::string zip = zipWithStreamedPage(entries, page.substr(0, slot), filler,
                                                ofd::ChunkedXmlParser::kMaxNodeBytes / filler.size() + 1,
                                                page.substr(slot));
    ASSERT_FALSE(zip.empty());
    EXPECT_LT(zip.size(), std::size_t(8) << 20) << "a small package";
    const auto handler = openZip(zip);
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    newLogLines();
    ofd::Page &first = *document->getPages()[0];
    document->readPage(first, nullptr);
    EXPECT_TRUE(first.isUnreadable());
    EXPECT_TRUE(pageIsEmpty(*handler));
    EXPECT_NE(newLogLines().find("one node may hold"), std::string::npos);
}

// A comment keeps nothing in the tree, however long: a page holding one longer than one node may hold shows
// its text, and a document root holding one opens with its page. Neither part is handed to the parser whole.
TEST(HostilePackages, ACommentLongerThanANodeMayHoldIsPassedOver)
{
    const std::string comment(1024, 'c');
    const std::uint64_t repeat = (ofd::ChunkedXmlParser::kMaxNodeBytes + (std::uint64_t(6) << 20)) / comment.size();
    const std::string page = layerPage(R"(<ofd:TextObject ID="3" Boundary="10 10 50 10" Size="3">)"
                                       R"(<ofd:TextCode X="0" Y="3">word</ofd:TextCode></ofd:TextObject>)");
    const size_t content = page.find("<ofd:Content>");
    const std::string root = documentRoot("", {"Pages/Page_0/Content.xml"});
    const size_t pages = root.find("<ofd:Pages>");
    ZipEntries entries = onePagePackage(page);
    const struct {
        const char *part;
        std::string text;
        size_t at;
    } cases[] = {{kPagePart, page, content}, {"Doc_0/Document.xml", root, pages}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.part);
        ZipEntries others = entries;
        others.erase(c.part);
        const std::string zip = zipWithStreamedPage(others, c.text.substr(0, c.at) + "<!--", comment, repeat,
                                                    "-->" + c.text.substr(c.at), c.part);
        ASSERT_FALSE(zip.empty());
        newLogLines();
        const auto handler = openZip(zip);
        ofd::Document *document = handler->currentDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->getPages().size(), 1u);
        ofd::Page &first = *document->getPages()[0];
        EXPECT_FALSE(first.heldContent(nullptr)->content.getLayers().empty());
        EXPECT_EQ(first.textPage()->getStringAtPos(0, first.textPage()->countChars()), QStringLiteral("word"));
        EXPECT_EQ(newLogLines().find("one node may hold"), std::string::npos);
    }
}

TEST(HostilePackages, APageOfMoreObjectsThanAPageMayHoldStaysEmpty)
{
    const std::string object = R"(<ofd:PathObject ID="9" Boundary="0 0 1 1"/>)";
    ZipEntries entries = onePagePackage("");
    entries.erase(kPagePart);
    const std::string page = layerPage("@");
    const size_t slot = page.find('@');

    // One more than the limit: the page is refused before it is parsed. Its text is read (once into the
    // package's reading, once out of it), but no tree and no objects are made of it. The document's model bound
    // is raised above what these objects weigh, so that the page's own limit is the one they meet.
    newLogLines();
    ModelLimit above(std::size_t(2) << 30);
    std::string zip = zipWithStreamedPage(entries, page.substr(0, slot), object, ofd::Page::kMaxPageElements,
                                          page.substr(slot + 1));
    const std::size_t text = object.size() * ofd::Page::kMaxPageElements;
    expectEmptyPage(zip, 3 * text);
    const std::string log = newLogLines();
    EXPECT_NE(log.find("a page may hold: it is left empty"), std::string::npos) << log.substr(0, 2000);

    // A dense page well within the limit is read whole.
    zip = zipWithStreamedPage(entries, page.substr(0, slot), object, 10000, page.substr(slot + 1));
    bool opened = false;
    std::size_t largest = 0;
    auto handler = openMeasured(zip, opened, largest);
    ASSERT_TRUE(opened);
    ASSERT_EQ(handler->currentDocument()->getPages()[0]->getContent()->getLayers().size(), 1u);
    EXPECT_EQ(handler->currentDocument()->getPages()[0]->getContent()->getLayers()[0]->getPageBlocks().size(),
              10000u);
}

const std::string kOfdNamespace = R"( xmlns:ofd="http://www.ofdspec.org/2016")";
const char *const kFirstAnnotationFile = "Doc_0/Annots/Page_0/Annotation.xml";

// Two pages with a path each, each naming its annotation file: the second page's holds `annot`, the first
// page's (kFirstAnnotationFile) is the caller's to add.
ZipEntries twoAnnotatedPages(const std::string &annot)
{
    const std::string &ns = kOfdNamespace;
    std::string root = documentRoot("", {"Pages/Page_0/Content.xml", "Pages/Page_0/Content.xml"});
    root.insert(root.rfind("</ofd:Document>"), "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>");
    ZipEntries entries = onePagePackage(onePathPage());
    entries["Doc_0/Document.xml"] = root;
    entries["Doc_0/Annots/Annotations.xml"] =
        "<ofd:Annotations" + ns + "><ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc>"
        "</ofd:Page><ofd:Page PageID=\"2\"><ofd:FileLoc>Page_1/Annotation.xml</ofd:FileLoc></ofd:Page>"
        "</ofd:Annotations>";
    entries["Doc_0/Annots/Page_1/Annotation.xml"] = "<ofd:PageAnnot" + ns + ">" + annot + "</ofd:PageAnnot>";
    return entries;
}

TEST(HostilePackages, AnAnnotationFileOfMoreElementsThanAPageMayHoldIsNotParsed)
{
    // Two pages with a path each; the first page's annotation file holds more annotations than a page may
    // hold elements, the second's one annotation.
    const std::string &ns = kOfdNamespace;
    const std::string annot = R"(<ofd:Annot ID="1" Type="Highlight"><ofd:Appearance Boundary="0 0 10 10"/></ofd:Annot>)";
    const ZipEntries entries = twoAnnotatedPages(annot);
    const std::uint64_t annots = ofd::Page::kMaxPageElements / 2;  // two elements each, with the root one more
    const std::string zip = zipWithStreamedPage(entries, "<ofd:PageAnnot" + ns + ">", annot, annots,
                                                "</ofd:PageAnnot>", kFirstAnnotationFile);
    ASSERT_FALSE(zip.empty());

    bool opened = false;
    std::size_t largest = 0;
    const auto handler = openMeasured(zip, opened, largest);
    ASSERT_TRUE(opened);
    ofd::Document *document = handler->currentDocument();
    EXPECT_EQ(document->pagesRead(), 1u);
    EXPECT_TRUE(document->unreadablePages().empty()) << "the open reads no annotation file";

    // Drawn, the first page reads its file's text (once into the package's reading, once out of it), but
    // makes no tree and no annotations of it; it is drawn without them and says so.
    newLogLines();
    allocatedInAll = 0;
    EXPECT_EQ(document->getPages()[0]->annotations(nullptr), nullptr);
    EXPECT_LT(allocatedInAll.load(), 3 * annot.size() * annots);
    EXPECT_EQ(document->getPages()[0]->getContent()->getLayers().size(), 1u) << "the page's content is kept";
    EXPECT_TRUE(document->getPageAnnots().empty());
    EXPECT_EQ(document->unreadablePages(), std::vector<int>{0});
    EXPECT_NE(newLogLines().find("more than the page may hold"), std::string::npos);

    // The second page shows the same content part, and its own file fits.
    const std::shared_ptr<ofd::PageAnnot> second = document->getPages()[1]->annotations(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getAnnots().size(), 1u);
    EXPECT_EQ(document->unreadablePages(), std::vector<int>{0});
}

// The package of these entries opened as openMeasured opens it, the log so far dropped; null when it does not
// open.
std::unique_ptr<ofd::OFDFileHandler> openedWithoutLog(const ZipEntries &entries)
{
    bool opened = false;
    std::size_t largest = 0;
    auto handler = openMeasured(buildZip(entries), opened, largest);
    newLogLines();
    return opened ? std::move(handler) : nullptr;
}

// An annotation file is weighed as it inflates: one heavier than the document's model bound is given up once the
// inflated part of it passes the bound, never inflated whole; a light one on the next page is read whole.
TEST(HostilePackages, AnAnnotationFileHeavierThanTheModelBoundIsGivenUpAsItInflates)
{
    const std::string annot = R"(<ofd:Annot ID="1" Type="Link"><ofd:Appearance Boundary="0 0 1 1"/></ofd:Annot>)";
    ZipEntries entries = twoAnnotatedPages(annot);
    const std::size_t heavyBytes = std::size_t(32) << 20;
    std::string heavy = "<ofd:PageAnnot" + kOfdNamespace + ">";
    for (int id = 1; heavy.size() < heavyBytes; ++id)
        heavy += "<ofd:Annot ID=\"" + std::to_string(id) + annot.substr(annot.find("\" "));
    heavy += "</ofd:PageAnnot>";
    entries[kFirstAnnotationFile] = heavy;
    const std::size_t bound = std::size_t(2) << 20;
    ASSERT_GT(ofd::SharedParts::weigh(heavy).modelBytes, 20 * bound);
    ModelLimit limit(bound);

    const auto handler = openedWithoutLog(entries);
    ASSERT_NE(handler, nullptr);
    ofd::Document *document = handler->currentDocument();
    allocatedInAll = 0;
    EXPECT_EQ(document->getPages()[0]->annotations(nullptr), nullptr);
    EXPECT_LT(allocatedInAll.load(), heavyBytes / 8) << "inflated a little past the bound, not whole";
    EXPECT_NE(newLogLines().find(std::string("annotation file ") + kFirstAnnotationFile + " is not read"),
              std::string::npos);
    EXPECT_EQ(document->unreadablePages(), std::vector<int>{0});

    const std::shared_ptr<ofd::PageAnnot> light = document->getPages()[1]->annotations(nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getAnnots().size(), 1u);
    EXPECT_EQ(document->unreadablePages(), std::vector<int>{0});
}

// A page reads its own annotation file alone, and as it inflates: a file longer than the package inflates in
// one call is parsed a piece at a time and never held whole, and the other page's file is not read until that
// page is drawn.
TEST(HostilePackages, APageReadsOnlyItsOwnAnnotationFileAsItInflates)
{
    const std::string annot = R"(<ofd:Annot ID="1" Type="Highlight" Remark=")" + std::string(200, 'r') +
                              R"("><ofd:Appearance Boundary="0 0 10 10"/></ofd:Annot>)";
    ZipEntries entries = twoAnnotatedPages(annot);
    std::string large = "<ofd:PageAnnot" + kOfdNamespace + ">";
    int annots = 0;
    for (; large.size() < ofd::ZipArchive::kWholeInflateBytes + (std::size_t(1) << 20); ++annots)
        large += annot;
    large += "</ofd:PageAnnot>";
    entries[kFirstAnnotationFile] = large;
    entries["Doc_0/Annots/Page_1/Annotation.xml"] = large;

    const auto handler = openedWithoutLog(entries);
    ASSERT_NE(handler, nullptr);
    ofd::Document *document = handler->currentDocument();
    largestAllocation = 0;
    const std::shared_ptr<ofd::PageAnnot> first = document->getPages()[0]->annotations(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getAnnots().size(), std::size_t(annots));
    EXPECT_EQ(first->getAnnots().back()->getRemark(), std::string(200, 'r'));
    EXPECT_LT(largestAllocation.load(), large.size() / 4) << "the file is never held whole";
    const std::string log = newLogLines();
    EXPECT_NE(log.find(std::string("load Annotations ") + kFirstAnnotationFile), std::string::npos);
    EXPECT_EQ(log.find("Page_1/Annotation.xml"), std::string::npos) << "the second page's file is not read";
    EXPECT_EQ(document->getPageAnnots().size(), 1u);
}

// Pages of many small objects, named as a document of `pages` pages, each with `objects` copies of object
// (with its ID counted up).
ZipEntries manyObjectPages(int pages, int objects, const std::string &object)
{
    std::vector<std::string> locations;
    ZipEntries entries{{"OFD.xml", ofdRoot()}};
    for (int page = 0; page < pages; ++page) {
        std::string layer;
        layer.reserve(static_cast<size_t>(objects) * (object.size() + 8));
        for (int i = 0; i < objects; ++i) {
            std::string copy = object;
            copy.replace(copy.find('#'), 1, std::to_string(i + 10));
            layer += copy;
        }
        const std::string location = "Pages/Page_" + std::to_string(page) + "/Content.xml";
        locations.push_back(location);
        entries["Doc_0/" + location] = layerPage(layer);
    }
    entries["Doc_0/Document.xml"] = documentRoot("", locations);
    return entries;
}

size_t occurrences(const std::string &text, const std::string &word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

TEST(HostilePackages, TheModelOfManyPagesStaysWithinItsBoundAndEveryPageIsShown)
{
    // The crafted packages scaled down: 40 pages of 2,000 one-word texts, of 2,000 small paths, of one long
    // text; each package's model would be many times the bound. Once every page is read, what the document
    // holds stays within it: the pages read first are let go of to make room for the later ones, and every
    // page is whole when asked for again.
    const std::size_t bound = std::size_t(6) << 20;
    const struct {
        const char *name;
        ZipEntries entries;
    } cases[] = {
        {"one-word texts",
         manyObjectPages(40, 2000, R"(<ofd:TextObject ID="#" Boundary="10 10 50 10" Font="1" Size="3">)"
                                   R"(<ofd:TextCode X="0" Y="3">word</ofd:TextCode></ofd:TextObject>)")},
        {"small paths", manyObjectPages(40, 2000, R"(<ofd:PathObject ID="#" Boundary="10 10 9 9">)"
                                                  R"(<ofd:AbbreviatedData>M 0 0 L 9 9</ofd:AbbreviatedData></ofd:PathObject>)")},
        {"long texts", manyObjectPages(40, 1, R"(<ofd:TextObject ID="#" Boundary="10 10 50 10" Font="1" Size="3">)"
                                              R"(<ofd:TextCode X="0" Y="3">)" + std::string(20000, 'a') +
                                              "</ofd:TextCode></ofd:TextObject>")},
    };
    ModelLimit limit(bound);
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const std::string zip = buildZip(entry.entries);
        newLogLines();
        const HeldOpen open = openCountingHeld(zip);
        ASSERT_NE(open.handler, nullptr);
        ofd::Document *document = open.handler->currentDocument();
        for (const auto &page : document->getPages())
            page->getContent();
        const std::size_t held = open.heldSince();
        const std::string log = newLogLines();
        // The package's bytes, kept by the archive, come on top of the model.
        EXPECT_LT(held, bound + 2 * zip.size());
        EXPECT_LE(document->modelBytes(), bound);
        EXPECT_TRUE(document->unreadablePages().empty());
        EXPECT_GT(document->contentsLetGo(), 20u);
        EXPECT_EQ(occurrences(log, "MB it may hold"), 0u) << log.substr(0, 2000);
        for (const int page : {0, 39}) {
            EXPECT_FALSE(document->getPages()[size_t(page)]->heldContent(nullptr)->content.getLayers().empty());
            EXPECT_GT(document->getPages()[size_t(page)]->textPage()->countChars() + (entry.name[0] == 's'), 0);
        }
        EXPECT_LE(document->modelBytes(), bound);
    }
}

// A part whose model would pass the document's bound is weighed as it inflates and refused once its weight
// passes what is left: a resource file of drawing parameters and a page of one element with millions of
// attributes each inflate to 32 MB, read against a bound of 2 MB. Neither is inflated whole (beside the
// package's own bytes, the open allocates half the part at most), and each says why in the log.
TEST(HostilePackages, APartOverTheModelBoundIsRefusedBeforeItInflatesWhole)
{
    const std::size_t partBytes = std::size_t(32) << 20;
    std::string drawParams = R"(<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016"><ofd:DrawParams>)";
    for (int id = 10; drawParams.size() < partBytes; ++id)
        drawParams += "<ofd:DrawParam ID=\"" + std::to_string(id) + "\" LineWidth=\"0.5\"/>";
    drawParams += "</ofd:DrawParams></ofd:Res>";
    std::string attributes = R"(<ofd:PathObject ID="3" Boundary="0 0 10 10")";
    for (int index = 0; attributes.size() < partBytes; ++index)
        attributes += " a" + std::to_string(index) + "=\"1\"";
    attributes += "/>";

    ZipEntries resources = onePagePackage(onePathPage());
    resources["Doc_0/Document.xml"] =
        documentRoot("<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>", {"Pages/Page_0/Content.xml"});
    resources["Doc_0/PublicRes.xml"] = drawParams;
    const struct {
        const char *name;
        ZipEntries entries;
        const char *said;
    } cases[] = {
        {"drawing parameters", resources, "part Doc_0/PublicRes.xml is not read"},
        {"attributes", onePagePackage(layerPage(attributes)), "page 1 is left unreadable"},
    };
    ModelLimit limit(std::size_t(2) << 20);
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        const std::string zip = buildZip(entry.entries);
        newLogLines();
        bool opened = false;
        std::size_t largest = 0, total = 0;
        auto handler = openMeasured(zip, opened, largest, &total);
        ASSERT_TRUE(opened);
        EXPECT_LT(total, zip.size() + partBytes / 2) << "inflated in part";
        const std::string log = newLogLines();
        EXPECT_NE(log.find(entry.said), std::string::npos) << log.substr(0, 2000);
        EXPECT_LE(handler->currentDocument()->modelBytes(), std::size_t(2) << 20);
    }
}

// A package whose page list names one small content part `entries` times.
std::string pageListOfOnePart(size_t entries)
{
    ZipEntries package = onePagePackage(onePathPage());
    package["Doc_0/Document.xml"] = documentRoot("", std::vector<std::string>(entries, "Pages/Page_0/Content.xml"));
    return buildZip(package);
}

// A page list costs what its page objects hold, charged to the model bound when the list is read, and a list
// longer than any real document's is refused before any page object is made. The open of each list counts
// the bytes it keeps and allocates, never its time.
TEST(HostilePackages, APageListIsChargedWhatItsPagesHoldAndOneNoRealDocumentHasIsRefused)
{
    // Pages are charged at least what they hold: the bytes two lists keep differ by no more than their
    // pages' charges do (and a few bytes of the process's own).
    const size_t shorter = 1000, longer = 21000;
    size_t held[2] = {}, charged[2] = {};
    for (const size_t index : {0, 1}) {
        const size_t pages = index == 0 ? shorter : longer;
        const std::string zip = pageListOfOnePart(pages);
        const HeldOpen open = openCountingHeld(zip);
        ASSERT_NE(open.handler, nullptr);
        ofd::Document *document = open.handler->currentDocument();
        ASSERT_EQ(document->getPageCount(), int(pages));
        EXPECT_EQ(document->pagesRead(), 1u) << "the first page, shared by all";
        held[index] = open.heldSince() - zip.size();
        charged[index] = document->modelBytes();
        EXPECT_GE(charged[index], pages * ofd::Document::pageEntryBytes());
    }
    EXPECT_LE(held[1] - held[0], charged[1] - charged[0] + 4096);
    EXPECT_EQ(charged[1] - charged[0], (longer - shorter) * ofd::Document::pageEntryBytes());

    // Refused with a clear error, having made no page: a list past the most pages a document may list, and
    // one whose pages do not fit a lowered model bound.
    const struct {
        const char *name;
        size_t pages;
        size_t bound;
        const char *said;
    } refused[] = {
        {"past the most pages", ofd::Document::kMaxPages + 1, ofd::SharedParts::kMaxModelBytes,
         "more than the 100000 pages a document may hold"},
        {"past the model bound", 2000, 1000 * ofd::Document::pageEntryBytes(), "pages would bring its model past"},
    };
    for (const auto &entry : refused) {
        SCOPED_TRACE(entry.name);
        const std::string zip = pageListOfOnePart(entry.pages);
        ModelLimit limit(entry.bound);
        newLogLines();
        bool opened = true;
        std::size_t largest = 0, total = 0;
        auto handler = openMeasured(zip, opened, largest, &total);
        EXPECT_FALSE(opened);
        EXPECT_NE(newLogLines().find(entry.said), std::string::npos);
        // The root's text and its parsed list, several times smaller than the page objects would be.
        EXPECT_LT(total, entry.pages * ofd::Document::pageEntryBytes() / 2);
    }
}

// A package of many entries costs its open a few blocks for all their names, not a few allocations for each:
// a long document lists two entries for each of its pages (its folder and its content part), and other
// entries no page names may come in any number. Its page list costs at most one allocation a page: the page
// object (a longer list's objects come from large pages), with no content made and no string for its location
// until the page is read.
TEST(HostilePackages, AnOpenAllocatesAFewTimesForEachPageAndNotForEachEntry)
{
    constexpr size_t kPages = 1000, kUnnamedEntries = 10000;
    ZipEntries entries{{"OFD.xml", ofdRoot()}};
    std::vector<std::string> locations;
    for (size_t page = 0; page < kPages; ++page) {
        locations.push_back("Pages/Page_" + std::to_string(page) + "/Content.xml");
        entries["Doc_0/Pages/Page_" + std::to_string(page) + "/"] = "";
        entries["Doc_0/" + locations.back()] = layerPage("");
    }
    for (size_t unnamed = 0; unnamed < kUnnamedEntries; ++unnamed)
        entries["Doc_0/Res/unnamed_" + std::to_string(unnamed) + ".xml"] = "<a/>";
    entries["Doc_0/Document.xml"] = documentRoot("", locations);
    // Stored: thousands of entries are written in moments, with no deflate state made for each.
    const std::string zip = buildZip(entries, marvane::test::ZipMethod::Store);
    const std::vector<unsigned char> bytes(zip.begin(), zip.end());

    ofd::OFDFileHandler handler;
    allocations = 0;
    ASSERT_TRUE(handler.openFile(bytes));
    const size_t made = allocations;
    ASSERT_EQ(handler.currentDocument()->getPages().size(), kPages);
    // The page objects, and some allocations for the open as a whole.
    EXPECT_LE(made, kPages + 300) << "in an open of " << entries.size() << " entries";
}

// A package of empty pages at the entries "Doc_0/Pages/Page_N/Content.xml", one for each location its document
// root names them at, opened; `names`, when given, takes the entry names' bytes (each with a separator).
std::unique_ptr<ofd::OFDFileHandler> openPagesWrittenAt(const std::vector<std::string> &locations,
                                                        std::uint64_t *names = nullptr)
{
    ZipEntries entries{{"OFD.xml", ofdRoot()}, {"Doc_0/Document.xml", documentRoot("", locations)}};
    for (size_t page = 0; page < locations.size(); ++page)
        entries["Doc_0/Pages/Page_" + std::to_string(page) + "/Content.xml"] = layerPage("");
    if (names != nullptr) {
        *names = 0;
        for (const auto &entry : entries)
            *names += entry.first.size() + 1;
    }
    return openZip(buildZip(entries, marvane::test::ZipMethod::Store));
}

// Each page's part is found in the table of entry names, as written or against the document's folder, in any
// letter case, never by a search inside the entry names (which would cost every page the names before its
// own): reading every page of a document costs a few probes a page, for 10,000 pages as for 1,000.
TEST(HostilePackages, EveryPageOfALongDocumentIsFoundInTheNameTable)
{
    for (const size_t pages : {size_t(1000), size_t(10000)}) {
        SCOPED_TRACE(pages);
        std::vector<std::string> locations;
        for (size_t page = 0; page < pages; ++page) {
            const std::string part = "Pages/Page_" + std::to_string(page) + "/Content.xml";
            const std::string written[] = {part, "/Doc_0/" + part, "pages/PAGE_" + std::to_string(page) + "/content.xml"};
            locations.push_back(written[page % 3]);
        }
        const auto handler = openPagesWrittenAt(locations);
        ofd::Document *document = handler->currentDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->getPages().size(), pages);

        const ofd::ZipArchive::NameWork before = handler->getZip()->nameWork();
        for (const auto &page : document->getPages())
            ASSERT_TRUE(document->readPage(*page, nullptr));
        EXPECT_TRUE(document->unreadablePages().empty());
        const ofd::ZipArchive::NameWork after = handler->getZip()->nameWork();
        EXPECT_EQ(after.compared, before.compared) << "no search inside the names";
        EXPECT_LE(after.probes - before.probes, 8 * pages);
    }
}

// Pages whose locations name no entry (written "Page_N/Content.xml" for the entries
// "Doc_0/Pages/Page_N/Content.xml") are each found by a search inside the entry names; the sizes of all of
// them, as the page-size reader asks for them, cost a few times the names' bytes, not the names before each
// page for every page, and reading the pages then finds each where its size found it.
TEST(HostilePackages, EveryPageFoundOnlyInsideTheNamesIsSizedInWorkLinearInTheNames)
{
    constexpr size_t kPages = 4000;
    std::vector<std::string> locations;
    for (size_t page = 0; page < kPages; ++page)
        locations.push_back("Page_" + std::to_string(page) + "/Content.xml");
    std::uint64_t names = 0;
    const auto handler = openPagesWrittenAt(locations, &names);
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->getPages().size(), kPages);

    const ofd::ZipArchive::NameWork before = handler->getZip()->nameWork();
    for (const auto &page : document->getPages())
        document->pageSize(*page, nullptr);
    EXPECT_TRUE(document->unreadablePages().empty()) << "every page found";
    EXPECT_EQ(document->pagesRead() + document->sizesFoundWithoutContent(), kPages);
    const ofd::ZipArchive::NameWork after = handler->getZip()->nameWork();
    EXPECT_GT(after.indexed, before.indexed);
    EXPECT_LE(after.compared + after.indexed - before.compared - before.indexed, 6 * names)
        << "searching the names before each page would cost " << kPages / 2 << " times them";
    EXPECT_EQ(document->pagesRead(), ofd::Document::kPagesKeptForSize) << "the first pages sized are kept";

    // Each page's location is resolved once, its entry kept: reading the pages after their sizes searches the
    // names no more.
    for (size_t page = 0; page < kPages; ++page) {
        const auto &located = document->getPages()[page]->partPath();
        ASSERT_TRUE(located.has_value()) << page;
        ASSERT_EQ(*located, "Doc_0/Pages/Page_" + std::to_string(page) + "/Content.xml");
    }
    for (const auto &page : document->getPages())
        ASSERT_TRUE(document->readPage(*page, nullptr));
    const ofd::ZipArchive::NameWork read = handler->getZip()->nameWork();
    EXPECT_EQ(read.compared, after.compared);
    EXPECT_EQ(read.indexed, after.indexed);
    EXPECT_EQ(document->pagesRead(), kPages);
}

// A page read whose budget ends (its caller aborts, or its time is spent) ends at the next look between the
// pieces of its work: a page of one path whose data inflates to 48 MB, read for an aborted render, inflates
// one piece of it and keeps nothing; read with no time left, its path keeps none of the data it was copying;
// read again for a caller who wants it, it is read whole.
TEST(HostilePackages, APageReadWhoseBudgetEndsEndsAtTheNextPiece)
{
    const std::string page = layerPage(R"(<ofd:PathObject ID="3" Boundary="0 0 10 10"><ofd:AbbreviatedData>M 0 0)");
    const size_t slot = page.find("M 0 0") + 5;
    ZipEntries entries = onePagePackage("");
    entries.erase(kPagePart);
    const auto [zip, partBytes] =
        zipWithLargePart(entries, page.substr(0, slot), "</ofd:AbbreviatedData></ofd:PathObject>" + page.substr(slot));
    const auto handler = openZip(zip);
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    ofd::Page &first = *document->getPages()[0];

    ofd::RenderControl aborted;
    aborted.abort();
    allocatedInAll = 0;
    EXPECT_FALSE(document->readPage(first, &aborted));
    EXPECT_LT(allocatedInAll, partBytes / 4) << "a piece of the part inflated, not the part";
    EXPECT_FALSE(first.contentIsRead());
    EXPECT_EQ(document->pagesRead(), 0u);
    EXPECT_LE(document->modelBytes(), ofd::Document::pageEntryBytes()) << "nothing of it kept";

    const auto pathData = [&first] {
        const auto &layers = first.getContent()->getLayers();
        if (layers.empty() || layers.front()->getPageBlocks().empty())
            return size_t(0);
        const auto path = ofd::CT_PageBlock::objectAs<ofd::CT_Path>(layers.front()->getPageBlocks().front());
        return path != nullptr ? path->getAbbreviatedData().size() : size_t(0);
    };
    {
        struct NoPageTime {
            NoPageTime() { ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Page, 0); }
            ~NoPageTime() { ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Page, usual); }
            const double usual = ofd::OperationBudget::limit(ofd::OperationBudget::Kind::Page);
        } noTime;
        EXPECT_TRUE(document->readPage(first, nullptr));
        EXPECT_TRUE(first.isUnreadable()) << "read in part";
        EXPECT_EQ(pathData(), 0u) << "its data given up at the first look";
    }

    const auto fresh = openZip(zip);
    document = fresh->currentDocument();
    ASSERT_NE(document, nullptr);
    ofd::Page &again = *document->getPages()[0];
    allocatedInAll = 0;
    newLogLines();
    EXPECT_TRUE(document->readPage(again, nullptr));
    EXPECT_GT(allocatedInAll, partBytes);
    EXPECT_FALSE(again.isUnreadable()) << newLogLines();
    ASSERT_EQ(again.getContent()->getLayers().size(), 1u);
}

// A read's caller aborting where the read's own allocations have got to.
struct AbortCase {
    const char *when;
    std::size_t countFrom;  // the bytes allocated when the count of allocations to the abort starts
    long allocations;
    std::size_t mostBytes;  // what the aborted read may allocate in all
};

// Arms the abort of `control` for the case, counting allocations from now.
void abortAt(const AbortCase &abort, ofd::RenderControl &control)
{
    allocatedInAll = 0;
    countFromBytes = abort.countFrom;
    allocationsToAbort = abort.allocations;
    abortWhenAllocated = &control;
}

// A template page is read within the budget of the page naming it: a render aborted while a template of 48 MB
// (a red square, thousands of empty paths and a long comment) inflates ends its read at the next piece, one
// aborted while its objects are read stops there and gives up what it read, and in either case neither the
// template nor the page is remembered, so the next render reads the template whole and draws it.
TEST(HostilePackages, ATemplateReadWhoseCallerAbortsEndsAtTheNextPieceAndIsReadAgain)
{
    const char *const templatePart = "Doc_0/Tpls/Tpl_0/Content.xml";
    std::string empties;
    for (int path = 0; path < 4096; ++path)
        empties += R"(<ofd:PathObject ID="4" Boundary="0 0 1 1"/>)";
    const std::string square = layerPage(
        R"(<ofd:PathObject ID="3" Boundary="10 10 40 40" Fill="true" Stroke="false"><ofd:FillColor Value="255 0 0"/>)"
        R"(<ofd:AbbreviatedData>M 0 0 L 40 0 L 40 40 L 0 40 C</ofd:AbbreviatedData></ofd:PathObject>)" +
        empties);
    const size_t slot = square.rfind("</ofd:Page>");
    ZipEntries entries = onePagePackage(pageContent(
        R"(<ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area><ofd:Template TemplateID="1"/>)"));
    entries["Doc_0/Document.xml"] = documentRoot(R"(<ofd:TemplatePage ID="1" BaseLoc="Tpls/Tpl_0/Content.xml"/>)",
                                                 {"Pages/Page_0/Content.xml"});
    const auto [zip, partBytes] =
        zipWithLargePart(entries, square.substr(0, slot) + "<!--", "-->" + square.substr(slot), templatePart);
    // The page's own part is read by the time either abort comes, the template not.
    const AbortCase cases[] = {
        {"while it inflates", std::size_t(512) << 10, 0, partBytes / 4},
        {"while its objects are read", partBytes, 2000, 2 * partBytes},
    };
    for (const auto &abort : cases) {
        SCOPED_TRACE(abort.when);
        const auto handler = openZip(zip);
        ofd::Document *document = handler->currentDocument();
        ASSERT_NE(document, nullptr);
        ofd::Page &page = *document->getPages()[0];

        ofd::RenderControl control;
        abortAt(abort, control);
        EXPECT_FALSE(document->readPage(page, &control));
        abortWhenAllocated = nullptr;
        EXPECT_TRUE(control.isAborted());
        EXPECT_LT(allocatedInAll, abort.mostBytes);
        EXPECT_FALSE(page.contentIsRead());
        EXPECT_LE(document->modelBytes(), ofd::Document::pageEntryBytes()) << "nothing of it kept";

        ofd::RenderControl again;
        newLogLines();
        const QImage image = page.renderControlled(QSize(105, 148), RenderOptions(), again);
        ASSERT_FALSE(image.isNull());
        EXPECT_FALSE(again.isIncomplete());
        EXPECT_FALSE(page.isUnreadable()) << newLogLines();
        EXPECT_EQ(image.pixelColor(15, 15), QColor(255, 0, 0)) << "the template is drawn";
        EXPECT_GT(document->modelBytes(), partBytes) << "and kept";
    }
}

// The document's resource files are read for the operation that first looks a resource up, within its control:
// a render aborted while a resource file of 48 MB (a composite unit drawing a red square, thousands of paths
// that only move and a long comment) inflates, or while its entries are read, ends that read at the next piece and keeps
// nothing of it, and the next render reads the file whole and draws the unit.
TEST(HostilePackages, AResourceReadWhoseCallerAbortsEndsAtTheNextPieceAndIsReadAgain)
{
    const char *const resPart = "Doc_0/PublicRes.xml";
    // Paths that only move: they draw nothing, and say nothing in the log.
    std::string empties;
    for (int path = 0; path < 4096; ++path)
        empties += R"(<ofd:PathObject ID="7" Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData>)"
                   R"(</ofd:PathObject>)";
    const std::string head =
        R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">)"
        R"(<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="5" Width="40" Height="40"><ofd:Content>)"
        R"(<ofd:PathObject ID="6" Boundary="0 0 40 40" Fill="true" Stroke="false"><ofd:FillColor Value="255 0 0"/>)"
        R"(<ofd:AbbreviatedData>M 0 0 L 40 0 L 40 40 L 0 40 C</ofd:AbbreviatedData></ofd:PathObject>)" +
        empties + "<!--";
    const std::string tail = "--></ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits></ofd:Res>";
    ZipEntries entries =
        onePagePackage(layerPage(R"(<ofd:CompositeObject ID="3" ResourceID="5" Boundary="10 10 40 40"/>)"));
    entries["Doc_0/Document.xml"] =
        documentRoot("<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>", {"Pages/Page_0/Content.xml"});
    const auto [zip, partBytes] = zipWithLargePart(entries, head, tail, resPart);
    const AbortCase cases[] = {
        {"while it inflates", std::size_t(512) << 10, 0, partBytes / 4},
        // The file's text is held in large pages, outside the count: its unit's objects make most allocations.
        {"while its entries are read", 0, 6000, 2 * partBytes},
    };
    for (const auto &abort : cases) {
        SCOPED_TRACE(abort.when);
        const auto handler = openZip(zip);
        ofd::Document *document = handler->currentDocument();
        ASSERT_NE(document, nullptr);
        const std::size_t modelBefore = document->modelBytes();

        ofd::RenderControl control;
        abortAt(abort, control);
        EXPECT_FALSE(document->readResources(&control));
        abortWhenAllocated = nullptr;
        EXPECT_TRUE(control.isAborted());
        EXPECT_LT(allocatedInAll, abort.mostBytes);
        EXPECT_EQ(document->modelBytes(), modelBefore) << "nothing of it kept";
        ofd::CT_VectorG unit;
        EXPECT_FALSE(handler->getCompositeGraphicUnit(ofd::ST_TID(5), unit, &control)) << "found by no lookup";

        ofd::RenderControl again;
        newLogLines();
        ofd::Page &page = *document->getPages()[0];
        const QImage image = page.renderControlled(QSize(105, 148), RenderOptions(), again);
        ASSERT_FALSE(image.isNull());
        EXPECT_FALSE(again.isIncomplete()) << newLogLines();
        EXPECT_EQ(image.pixelColor(15, 15), QColor(255, 0, 0)) << "the unit is drawn";
        EXPECT_GT(document->modelBytes(), modelBefore + partBytes) << "and its file kept";
    }
}

// A resource file of megabytes (a unit drawing a red square, and a unit whose one text has a DeltaX of 6 MB) is
// parsed as it inflates, read once for the document: two renders, the page's text and lookups of both units
// use what the first render read.
TEST(HostilePackages, AResourceFileIsReadOnceForEveryAsker)
{
    ZipEntries entries = onePagePackage(layerPage(R"(<ofd:CompositeObject ID="3" ResourceID="5" Boundary="10 10 40 40"/>)"
                                                  R"(<ofd:CompositeObject ID="4" ResourceID="8" Boundary="10 60 40 20"/>)"));
    entries["Doc_0/Document.xml"] =
        documentRoot("<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>", {"Pages/Page_0/Content.xml"});
    std::string deltaX;
    for (int step = 0; deltaX.size() < (std::size_t(6) << 20); ++step)
        deltaX += "1 ";
    entries["Doc_0/PublicRes.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">)"
        R"(<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="5" Width="40" Height="40"><ofd:Content>)"
        R"(<ofd:PathObject ID="6" Boundary="0 0 40 40" Fill="true" Stroke="false"><ofd:FillColor Value="255 0 0"/>)"
        R"(<ofd:AbbreviatedData>M 0 0 L 40 0 L 40 40 L 0 40 C</ofd:AbbreviatedData></ofd:PathObject>)"
        R"(</ofd:Content></ofd:CompositeGraphicUnit><ofd:CompositeGraphicUnit ID="8" Width="40" Height="20">)"
        R"(<ofd:Content><ofd:TextObject ID="9" Boundary="0 0 40 20" Font="1" Size="5">)"
        R"(<ofd:TextCode X="0" Y="5" DeltaX=")" + deltaX + R"(">abc</ofd:TextCode></ofd:TextObject>)"
        "</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits></ofd:Res>";
    const auto handler = openZip(buildZip(entries));
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    newLogLines();
    ofd::Page &page = *document->getPages()[0];
    for (int render = 0; render < 2; ++render) {
        ofd::RenderControl control;
        const QImage image = page.renderControlled(QSize(105, 148), RenderOptions(), control);
        ASSERT_FALSE(image.isNull());
        EXPECT_FALSE(control.isIncomplete());
        EXPECT_EQ(image.pixelColor(15, 15), QColor(255, 0, 0)) << "the unit is drawn";
    }
    ASSERT_NE(page.textPage(), nullptr);
    ofd::CT_VectorG unit;
    EXPECT_TRUE(handler->getCompositeGraphicUnit(ofd::ST_TID(5), unit));
    EXPECT_TRUE(handler->getCompositeGraphicUnit(ofd::ST_TID(8), unit));
    const std::string log = newLogLines();
    std::size_t reads = 0;
    for (std::size_t at = log.find("Doc_0/PublicRes.xml"); at != std::string::npos;
         at = log.find("Doc_0/PublicRes.xml", at + 1))
        reads += log.compare(at - std::strlen("zip fetchString:"), 16, "zip fetchString:") == 0;
    EXPECT_EQ(reads, 1u) << log;
}

// A page's text reads the document's resource files only once one of its texts names a font: the text of a
// page whose texts name none leaves a resource file of megabytes of drawing parameters unread, and the text of a
// page naming a font reads the files within the text's control and finds the font.
TEST(HostilePackages, APagesTextReadsTheResourceFilesOnlyForTheFontsItsTextsName)
{
    const std::string text = R"(<ofd:TextObject ID="9" Boundary="0 0 100 20" %s Size="5">)"
                              R"(<ofd:TextCode X="0" Y="5">abc</ofd:TextCode></ofd:TextObject>)";
    auto textObject = [&text](const std::string &font) {
        std::string object = text;
        return object.replace(object.find("%s"), 2, font);
    };
    ZipEntries entries = {{"OFD.xml", marvane::test::ofdRoot()},
                          {"Doc_0/Pages/Page_0/Content.xml", layerPage(textObject(""))},
                          {"Doc_0/Pages/Page_1/Content.xml", layerPage(textObject(R"(Font="1")"))}};
    entries["Doc_0/Document.xml"] =
        documentRoot("<ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>",
                     {"Pages/Page_0/Content.xml", "Pages/Page_1/Content.xml"});
    const std::string resHead =
        R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">)";
    entries["Doc_0/PublicRes.xml"] =
        resHead + R"(<ofd:Fonts><ofd:Font ID="1" FontName="SimSun" FamilyName="SimSun"/></ofd:Fonts></ofd:Res>)";
    std::string params = resHead + "<ofd:DrawParams>";
    for (int id = 100; params.size() < (std::size_t(4) << 20); ++id)
        params += R"(<ofd:DrawParam ID=")" + std::to_string(id) + R"(" LineWidth="0.5"/>)";
    entries["Doc_0/DocumentRes.xml"] = params + "</ofd:DrawParams></ofd:Res>";
    const auto handler = openZip(buildZip(entries));
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    const std::size_t modelBefore = document->modelBytes();

    const std::shared_ptr<ofd::TextPage> unnamed = document->getPages()[0]->textPage();
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->getStringAtPos(0, unnamed->countChars()), QStringLiteral("abc"));
    EXPECT_LT(document->modelBytes(), modelBefore + (std::size_t(1) << 20)) << "no resource file read";
    const std::size_t withPage = document->modelBytes();

    const std::shared_ptr<ofd::TextPage> named = document->getPages()[1]->textPage();
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getStringAtPos(0, named->countChars()), QStringLiteral("abc"));
    EXPECT_GT(document->modelBytes(), withPage + (std::size_t(1) << 20)) << "the resource files read";
    ofd::CT_Font font;
    EXPECT_TRUE(handler->getFont(ofd::ST_TID(1), font));
}

// A resource file named by a location no entry has, "B" and 31,999 "A"s, in a package of sixteen entries of about
// 64,000 letters in which every "B" is followed by 31,998 "A"s: a search for it compares at most a few times the
// names' bytes. The resources' read searches the names a piece at a time within its budget, so a render aborted as the search
// starts ends before its first piece; the next render searches to the end, finds nothing, reads the resource
// file named after it and draws its unit.
TEST(HostilePackages, AResourceSearchedAmongLongNamesHearsItsCallersAbort)
{
    const std::string missing = "B" + std::string(31999, 'A');
    const std::string halfName = "B" + std::string(31998, 'A');
    constexpr std::uint64_t kNames = 16;
    ZipEntries entries =
        onePagePackage(layerPage(R"(<ofd:CompositeObject ID="3" ResourceID="5" Boundary="10 10 40 40"/>)"));
    entries["Doc_0/Document.xml"] = documentRoot(
        "<ofd:PublicRes>" + missing + "</ofd:PublicRes><ofd:PublicRes>PublicRes.xml</ofd:PublicRes>",
        {"Pages/Page_0/Content.xml"});
    entries["Doc_0/PublicRes.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">)"
        R"(<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="5" Width="40" Height="40"><ofd:Content>)"
        R"(<ofd:PathObject ID="6" Boundary="0 0 40 40" Fill="true" Stroke="false"><ofd:FillColor Value="255 0 0"/>)"
        R"(<ofd:AbbreviatedData>M 0 0 L 40 0 L 40 40 L 0 40 C</ofd:AbbreviatedData></ofd:PathObject>)"
        "</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits></ofd:Res>";
    for (std::uint64_t name = 0; name < kNames; ++name)
        entries["Doc_0/Res/" + halfName + halfName + std::to_string(name)] = "x";
    const auto handler = openZip(buildZip(entries, marvane::test::ZipMethod::Store));
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    ofd::ZipArchive &archive = *handler->getZip();
    const std::uint64_t before = archive.nameWork().compared;

    ofd::RenderControl control;
    // The search's own allocations (its folded name, its matcher) pass this count before its first piece.
    abortAt({"as the search starts", std::size_t(200) << 10, 0, 0}, control);
    EXPECT_FALSE(document->readResources(&control));
    abortWhenAllocated = nullptr;
    EXPECT_TRUE(control.isAborted());
    EXPECT_LE(archive.nameWork().compared - before, ofd::ZipArchive::kSearchPiece) << "ended at the next piece";

    ofd::RenderControl again;
    newLogLines();
    const QImage image = document->getPages()[0]->renderControlled(QSize(105, 148), RenderOptions(), again);
    ASSERT_FALSE(image.isNull());
    EXPECT_FALSE(again.isIncomplete()) << newLogLines();
    EXPECT_EQ(image.pixelColor(15, 15), QColor(255, 0, 0)) << "the next file's unit is drawn";
    const std::uint64_t searched = archive.nameWork().compared - before;
    EXPECT_GT(searched, 0u) << "searched to the end, its windows passing most of the names unread";
    EXPECT_LE(searched, 3 * kNames * 2 * halfName.size()) << "in work linear in the names";
}

// The crafted long names: sixteen entries each of two "B"s followed by 31,998 "A"s, among which a location of "B"
// and 31,999 "A"s is nowhere, yet almost matches at every "B".
struct LongNames {
    static constexpr std::uint64_t kEntries = 16;
    const std::string missing = "B" + std::string(31999, 'A');
    const std::string half = "B" + std::string(31998, 'A');

    void addTo(ZipEntries &entries) const
    {
        for (std::uint64_t name = 0; name < kEntries; ++name)
            entries["Doc_0/Res/" + half + half + std::to_string(name)] = "x";
    }
    // About the bytes of the names a search for `missing` passes.
    std::uint64_t searched() const { return kEntries * 2 * half.size(); }
};

// A page (read, or only sized), a template page, an annotation file, a font file (for a render, or for a page's
// text) and an attached file each named by a location no entry has, among the crafted long names: each search
// for it compares at most a few times the names' bytes, and it is made under the asker's control. An asker
// aborted as the search starts ends it before its first piece of names, keeps nothing, and does not take the
// location for a missing one; the next asker searches to the end, finds nothing, and takes the part as missing.
TEST(HostilePackages, APartNamedAmongLongNamesIsSearchedForUnderItsAskersAbort)
{
    const LongNames names;
    const std::string ns = kOfdNamespace;
    struct Case {
        const char *part;
        std::function<void(ZipEntries &)> craft;
        std::function<void(ofd::OFDFileHandler &)> prepare;  // before the asks; may be empty
        // Asks for the part under the control: true once the ask is answered, false when the ask was stopped.
        std::function<bool(ofd::OFDFileHandler &, ofd::RenderControl &)> ask;
    };
    const auto pageOf = [](ofd::OFDFileHandler &handler) -> ofd::Page & {
        return *handler.currentDocument()->getPages()[0];
    };
    const Case cases[] = {
        {"a page",
         [&](ZipEntries &entries) { entries["Doc_0/Document.xml"] = documentRoot("", {names.missing}); },
         {},
         [&](ofd::OFDFileHandler &handler, ofd::RenderControl &control) {
             ofd::Page &page = pageOf(handler);
             const bool read = handler.currentDocument()->readPage(page, &control);
             EXPECT_EQ(page.isUnreadable(), read) << "a page whose part is missing is unreadable";
             return read;
         }},
        {"a template page",
         [&](ZipEntries &entries) {
             entries[kPagePart] = pageContent(R"(<ofd:Template TemplateID="1"/>)");
             entries["Doc_0/Document.xml"] = documentRoot(
                 R"(<ofd:TemplatePage ID="1" BaseLoc=")" + names.missing + R"("/>)", {"Pages/Page_0/Content.xml"});
         },
         {},
         [&](ofd::OFDFileHandler &handler, ofd::RenderControl &control) {
             return handler.currentDocument()->readPage(pageOf(handler), &control);
         }},
        {"an annotation file",
         [&](ZipEntries &entries) {
             std::string root = documentRoot("", {"Pages/Page_0/Content.xml"});
             root.insert(root.rfind("</ofd:Document>"), "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>");
             entries["Doc_0/Document.xml"] = root;
             entries["Doc_0/Annots/Annotations.xml"] = "<ofd:Annotations" + ns + R"(><ofd:Page PageID="1"><ofd:FileLoc>)" +
                                                       names.missing + "</ofd:FileLoc></ofd:Page></ofd:Annotations>";
         },
         [&](ofd::OFDFileHandler &handler) { EXPECT_TRUE(handler.currentDocument()->readPage(pageOf(handler), nullptr)); },
         [&](ofd::OFDFileHandler &handler, ofd::RenderControl &control) {
             ofd::Page &page = pageOf(handler);
             EXPECT_EQ(handler.currentDocument()->readAnnotations(page, &control), nullptr);
             return page.annotationsAreRead();
         }},
        {"a font file",
         [](ZipEntries &) {},
         {},
         [&](ofd::OFDFileHandler &handler, ofd::RenderControl &control) {
             ofd::CT_Font font;
             font.setFontFile(ofd::ST_Loc(names.missing));
             EXPECT_EQ(handler.fontFileBytes(font, &control), nullptr);
             return !control.isAborted();
         }},
        {"a page's size",
         [&](ZipEntries &entries) { entries["Doc_0/Document.xml"] = documentRoot("", {names.missing}); },
         {},
         [&](ofd::OFDFileHandler &handler, ofd::RenderControl &control) {
             handler.currentDocument()->pageSize(pageOf(handler), &control);
             return !control.isAborted();
         }},
        {"a font for the page's text",
         [&](ZipEntries &entries) {
             entries[kPagePart] = layerPage(R"(<ofd:TextObject ID="3" Font="7" Size="5" Boundary="0 0 50 10">)"
                                            R"(<ofd:TextCode X="0" Y="5">text</ofd:TextCode></ofd:TextObject>)");
             entries["Doc_0/Document.xml"] =
                 documentRoot("<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>", {"Pages/Page_0/Content.xml"});
             entries["Doc_0/PublicRes.xml"] = "<ofd:Res" + ns + R"(><ofd:Fonts><ofd:Font ID="7" FontName="f">)"
                                              "<ofd:FontFile>" + names.missing +
                                              "</ofd:FontFile></ofd:Font></ofd:Fonts></ofd:Res>";
         },
         [&](ofd::OFDFileHandler &handler) {
             ofd::Document &document = *handler.currentDocument();
             EXPECT_TRUE(document.readPage(pageOf(handler), nullptr));
             EXPECT_TRUE(document.readResources(nullptr));
         },
         [&](ofd::OFDFileHandler &handler, ofd::RenderControl &control) {
             return handler.currentDocument()->readText(pageOf(handler), &control);
         }},
        {"an attached file",
         [&](ZipEntries &entries) {
             std::string root = documentRoot("", {"Pages/Page_0/Content.xml"});
             root.insert(root.rfind("</ofd:Document>"), "<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments>");
             entries["Doc_0/Document.xml"] = root;
             entries["Doc_0/Attachs/Attachments.xml"] = "<ofd:Attachments" + ns +
                                                        R"(><ofd:Attachment ID="1" Name="a"><ofd:FileLoc>)" +
                                                        names.missing + "</ofd:FileLoc></ofd:Attachment></ofd:Attachments>";
         },
         {},
         [&](ofd::OFDFileHandler &handler, ofd::RenderControl &control) {
             // Asked for by a window, under the file's operation control.
             handler.setOperationControl(&control);
             const std::size_t listed = handler.currentDocument()->getAttachments().size();
             handler.setOperationControl(nullptr);
             EXPECT_EQ(listed, control.isAborted() ? 0u : 1u) << "an aborted read keeps nothing";
             return !control.isAborted();
         }},
    };
    for (const Case &crafted : cases) {
        SCOPED_TRACE(crafted.part);
        ZipEntries entries = onePagePackage(onePathPage());
        crafted.craft(entries);
        names.addTo(entries);
        const auto handler = openZip(buildZip(entries, marvane::test::ZipMethod::Store));
        ASSERT_NE(handler->currentDocument(), nullptr);
        if (crafted.prepare)
            crafted.prepare(*handler);
        const ofd::ZipArchive &archive = *handler->getZip();
        const std::uint64_t before = archive.nameWork().compared;

        ofd::RenderControl control;
        newLogLines();
        // The search's own allocations (its folded name, its matcher) pass this count before its first piece.
        abortAt({"as the search starts", std::size_t(200) << 10, 0, 0}, control);
        EXPECT_FALSE(crafted.ask(*handler, control));
        abortWhenAllocated = nullptr;
        EXPECT_TRUE(control.isAborted());
        EXPECT_GE(allocatedInAll.load(), names.missing.size() * sizeof(std::size_t)) << "the search was made";
        EXPECT_LE(archive.nameWork().compared - before, ofd::ZipArchive::kSearchPiece) << "ended at the next piece";
        EXPECT_EQ(newLogLines().find("missing"), std::string::npos) << "a stopped search finds nothing missing";

        ofd::RenderControl again;
        EXPECT_TRUE(crafted.ask(*handler, again));
        const std::uint64_t searched = archive.nameWork().compared - before;
        EXPECT_GT(searched, 0u) << "searched to the end, its windows passing most of the names unread";
        EXPECT_LE(searched, 3 * names.searched()) << "in work linear in the names";
    }
}

// The size of a page named by a location no entry has is found within the page's budget: with no time left, its
// search among the crafted long names ends before its first piece and the page is taken at the document's size.
TEST(HostilePackages, APageSizedAmongLongNamesIsSearchedForWithinThePagesBudget)
{
    const LongNames names;
    ZipEntries entries = onePagePackage(onePathPage());
    entries["Doc_0/Document.xml"] = documentRoot("", {names.missing});
    names.addTo(entries);
    const auto handler = openZip(buildZip(entries, marvane::test::ZipMethod::Store));
    ofd::Document *document = handler->currentDocument();
    ASSERT_NE(document, nullptr);
    const std::uint64_t before = handler->getZip()->nameWork().compared;
    const double usual = ofd::OperationBudget::limit(ofd::OperationBudget::Kind::Page);
    ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Page, 0);
    ofd::RenderControl control;
    const QSizeF size = document->pageSize(*document->getPages()[0], &control);
    ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Page, usual);
    EXPECT_LE(handler->getZip()->nameWork().compared - before, ofd::ZipArchive::kSearchPiece) << "no piece searched";
    EXPECT_TRUE(control.isIncomplete());
    EXPECT_EQ(size, document->unreadPageSize());
}

// An attached file named by a location no entry has is searched for among the crafted long names in work linear
// in them; the attachments are read for a window that cannot abort, under the open's time as a backstop, and a
// search that time ends says so, not that the file is missing.
TEST(HostilePackages, AnAttachedFileNamedAmongLongNamesIsSearchedForInLinearWork)
{
    const LongNames names;
    ZipEntries entries = onePagePackage(onePathPage());
    std::string root = documentRoot("", {"Pages/Page_0/Content.xml"});
    root.insert(root.rfind("</ofd:Document>"), "<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments>");
    entries["Doc_0/Document.xml"] = root;
    entries["Doc_0/Attachs/Attachments.xml"] = "<ofd:Attachments" + kOfdNamespace +
                                               R"(><ofd:Attachment ID="1" Name="a"><ofd:FileLoc>)" + names.missing +
                                               "</ofd:FileLoc></ofd:Attachment></ofd:Attachments>";
    names.addTo(entries);
    const std::string zip = buildZip(entries, marvane::test::ZipMethod::Store);

    for (const bool withTime : {true, false}) {
        SCOPED_TRACE(withTime ? "with time" : "without time");
        const auto handler = openZip(zip);
        ASSERT_NE(handler->currentDocument(), nullptr);
        const double limit = ofd::OperationBudget::limit(ofd::OperationBudget::Kind::Open);
        if (!withTime)
            ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Open, 0);
        newLogLines();
        const std::uint64_t before = handler->getZip()->nameWork().compared;
        EXPECT_EQ(handler->currentDocument()->getAttachments().size(), 1u) << "listed either way";
        ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Open, limit);
        const std::uint64_t searched = handler->getZip()->nameWork().compared - before;
        const std::string log = newLogLines();
        if (withTime) {
            EXPECT_GT(searched, 0u);
            EXPECT_LE(searched, 3 * names.searched());
            EXPECT_NE(log.find("faild, is empty"), std::string::npos);
        } else {
            EXPECT_EQ(searched, 0u);
            EXPECT_NE(log.find("the search for its entry was stopped"), std::string::npos);
            EXPECT_EQ(log.find("faild, is empty"), std::string::npos);
        }
    }
}

// The open's processor time bounds what it reads: with none left, the parts of the package's frame are given up
// as they are read (the package root first, so nothing opens), and the log says so once.
TEST(HostilePackages, AnOpenWithoutTimeReadsNoPart)
{
    struct OpenLimit {
        explicit OpenLimit(double seconds) { ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Open, seconds); }
        ~OpenLimit() { ofd::OperationBudget::setLimit(ofd::OperationBudget::Kind::Open, usual); }
        const double usual = ofd::OperationBudget::limit(ofd::OperationBudget::Kind::Open);
    };
    const std::string zip = buildZip(onePagePackage(onePathPage()));
    bool opened = false;
    std::size_t largest = 0;
    {
        OpenLimit none(0);
        newLogLines();
        auto handler = openMeasured(zip, opened, largest);
        EXPECT_FALSE(opened);
        EXPECT_EQ(occurrences(newLogLines(), "the open stops reading parts"), 1u);
    }
    auto handler = openMeasured(zip, opened, largest);
    EXPECT_TRUE(opened) << "with its time, the same package opens";
}

}  // namespace
