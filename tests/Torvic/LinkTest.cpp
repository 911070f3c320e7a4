// Links under a point: URI, page destinations (direct and named), remote go-to and launch actions.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include "Document.h"
#include "PdfFixtures.h"
#include "TestSupport.h"
#include "qpdfium.h"
#include "qpdfiumlink.h"
#include "qpdfiumpage.h"

using marvane::test::corpusPath;
using namespace torvic::test;
using Target = ofd::ILinkContainer::LinkTarget_s;

namespace {

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.filePath("links.pdf");
        ASSERT_TRUE(writeBytes(path, linksPdf()));
        ASSERT_EQ(pdf.loadFile(path), QPdfium::Ready);
        // The document works on the fixture's pdf through a plain pointer, so the file has to be
        // loaded first and pdf has to outlive it.
        document = std::make_unique<ofd::pdf::Document>(&pdf);
    }

    // Tells three outcomes apart: nullopt when no link lies at the point, type -1 when there is a
    // link without a target, and otherwise the target itself. It also checks what all links of
    // page 0 have in common.
    std::optional<Target> targetAt(double x, double y)
    {
        ofd::ILinkContainer *link = document->findPageByNo(0)->getLinkAtPoint(QPointF(x, y));
        if (!link)
            return std::nullopt;
        EXPECT_TRUE(link->isVaild());
        EXPECT_EQ(link->objectType, 2);
        EXPECT_EQ(link->pageNo, 0);
        auto target = link->getLinkTarget();
        return target ? target : std::optional<Target>(Target{-1, {}, 0, {}, {}, {}});
    }

    // Members are destroyed in reverse order: the document first, then the pdf it points to, and
    // last the folder holding the file.
    QTemporaryDir dir;
    QPdfium pdf;
    std::unique_ptr<ofd::pdf::Document> document;
};

// Expected addresses are built by QUrl too, so that spaces and Chinese characters are written the
// same way on both sides.
std::string fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString().toStdString();
}

}  // namespace

TEST_F(LinkTest, EachActionKindGivesItsTarget)
{
    // Relative file names in links are resolved against the folder of the PDF, so the expected
    // addresses start from it.
    const QString folder = QDir(dir.path()).absolutePath();
    struct Case {
        double y;
        int type;
        std::string uri;
        int pageIndex;
        // Unset means that the destination leaves the value open, which is not the same as 0.
        std::optional<float> x, yPos, zoom;
    };
    // The links lie 100 apart in y. The go-to into another file, at 235, arrives here as Launch
    // with a file address, and an absolute path such as /opt/tool is not joined to the folder.
    // Kinds other than Page leave pageIndex at 0.
    const Case cases[] = {
        {35, Target::Uri, "https://example.com/a?b=1", 0, {}, {}, {}},
        {135, Target::Page, "", 4, 100.0f, 200.0f, 1.5f},
        {235, Target::Launch, fileUrl(folder + "/other.pdf"), 0, {}, {}, {}},
        {335, Target::Launch, fileUrl(folder + QString::fromUtf8("/文档/说明 1.txt")), 0, {}, {}, {}},
        {435, -1, "", 0, {}, {}, {}},  // a script leads nowhere we follow
        {535, Target::Page, "", 2, {}, 300.0f, {}},
        {635, Target::Page, "", 2, {}, {}, {}},
        {735, Target::Launch, "file:///opt/tool", 0, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.y);
        const auto target = targetAt(60, c.y);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->type, c.type);
        EXPECT_EQ(target->uri, c.uri);
        EXPECT_EQ(target->pageIndex, c.pageIndex);
        // Exact comparison is fine, since 100, 200, 300 and 1.5 all have exact float values.
        EXPECT_EQ(target->x, c.x);
        EXPECT_EQ(target->y, c.yPos);
        EXPECT_EQ(target->zoom, c.zoom);
    }
}

TEST_F(LinkTest, TopmostLinkWinsAndEmptyPlacesHaveNone)
{
    // Two links overlap at x = 375 and the upper one answers; at x = 320 the lower one does.
    EXPECT_EQ(targetAt(375, 35)->uri, "https://above.example");
    EXPECT_EQ(targetAt(320, 35)->uri, "https://below.example");
    EXPECT_FALSE(targetAt(350, 350).has_value()) << "a text annotation is no link";
    EXPECT_FALSE(targetAt(500, 500).has_value());
    EXPECT_EQ(document->findPageByNo(0)->getLinkAtPoint(QPointF(0, 0)), nullptr);
    // The same point hits a link on page 0, so links are looked up per page.
    EXPECT_EQ(document->findPageByNo(1)->getLinkAtPoint(QPointF(60, 35)), nullptr);
}

TEST_F(LinkTest, WrapperKinds)
{
    QPdfiumPage *page = pdf.page(0);
    // One wrapper serves all lookups: processLinkAtPoint() sets the current link, and
    // getLinkTarget() then reads it.
    QPdfiumLink link(page->getDoc(), page->pageObject(), dir.path());
    EXPECT_FALSE(link.processLinkAtPoint(QPointF(0, 0)));
    std::string uri;
    int pageIndex = 0;
    std::optional<float> x, y, zoom;
    // After a lookup that found nothing, the kind is None.
    EXPECT_EQ(link.getLinkTarget(uri, pageIndex, x, y, zoom), QPdfiumLink::None);
    ASSERT_TRUE(link.processLinkAtPoint(QPointF(60, 235)));
    // The wrapper still tells a remote go-to from a launch; ofd::pdf::Document reports both as
    // Launch.
    EXPECT_EQ(link.getLinkTarget(uri, pageIndex, x, y, zoom), QPdfiumLink::RemoteGoTo);
    ASSERT_TRUE(link.processLinkAtPoint(QPointF(60, 335)));
    EXPECT_EQ(link.getLinkTarget(uri, pageIndex, x, y, zoom), QPdfiumLink::Launch);
    ASSERT_TRUE(link.processLinkAtPoint(QPointF(60, 35)));
    EXPECT_EQ(link.getLinkTarget(uri, pageIndex, x, y, zoom), QPdfiumLink::Uri);
    ASSERT_TRUE(link.processLinkAtPoint(QPointF(60, 135)));
    EXPECT_EQ(link.getLinkTarget(uri, pageIndex, x, y, zoom), QPdfiumLink::PageDestination);
    // A miss also drops the link found before, so no stale handler from the previous hit remains.
    EXPECT_FALSE(link.processLinkAtPoint(QPointF(500, 500)));
    EXPECT_EQ(link.getLinkHandler(), nullptr);
}

TEST(LinkCorpus, UriAndNamedGoToOfRealFiles)
{
    QPdfium uriFile;
    ASSERT_EQ(uriFile.loadFile(corpusPath("pdf/uri_link.pdf")), QPdfium::Ready);
    ofd::pdf::Document uriDocument(&uriFile);
    ofd::ILinkContainer *link = uriDocument.findPageByNo(0)->getLinkAtPoint(QPointF(150, 778));
    ASSERT_NE(link, nullptr);
    const auto uri = link->getLinkTarget();
    ASSERT_TRUE(uri.has_value());
    EXPECT_EQ(uri->type, Target::Uri);
    EXPECT_EQ(uri->uri, "https://martin-thoma.com/");

    QPdfium outlineFile;
    ASSERT_EQ(outlineFile.loadFile(corpusPath("pdf/outline_links.pdf")), QPdfium::Ready);
    ofd::pdf::Document outlineDocument(&outlineFile);
    link = outlineDocument.findPageByNo(0)->getLinkAtPoint(QPointF(141, 687));
    ASSERT_NE(link, nullptr);
    const auto section = link->getLinkTarget();
    ASSERT_TRUE(section.has_value());
    EXPECT_EQ(section->type, Target::Page);
    EXPECT_EQ(section->pageIndex, 1);
    // Both values have to be present before they are dereferenced below. This destination gives a
    // position but no zoom.
    ASSERT_TRUE(section->x && section->y);
    EXPECT_NEAR(*section->x, 124.802, 1e-3);
    EXPECT_NEAR(*section->y, 716.092, 1e-3);
    EXPECT_FALSE(section->zoom.has_value());
}
