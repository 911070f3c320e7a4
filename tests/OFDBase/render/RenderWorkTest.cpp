// Work a render does outside its charges, counted: pictures read and decoded once per render and charged before
// they are decoded, a package entry read in pieces that stop at an abort, resources found through an index, and
// the processor-time backstop that ends a render whatever its charges say.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "Document/Page.h"
#include "Engine/ResourceLookup.h"
#include "FakeResources.h"
#include "HostileFixtures.h"
#include "RecordingPainter.h"
#include "Render/PagePictures.h"
#include "Render/QTRender.h"
#include "Render/Render.h"
#include "Render/RenderMeter.h"
#include "Render/RenderResources.h"
#include "RenderControl.h"

using marvane::test::OpenedPage;
using marvane::test::RecordingPainter;
using ofd::RenderMeter;
namespace hostile = marvane::test::hostile;

namespace {

const QSize kA4(794, 1123);  // 96 dpi

// Draws nothing, counts the pictures it is asked to decode and draw, and the looks at the render that decoders
// take between the pieces they read; `abortAtLook` (from 1) asks `control` to stop at that look.
class CountingPainter : public RecordingPainter {
public:
    int decodes = 0;
    int looks = 0;
    int abortAtLook = 0;
    ofd::RenderControl *control = nullptr;
    QImage imageFromData(const std::vector<unsigned char> &bytes, bool whiteToTransparent,
                         const QTransform *placement, const std::function<bool()> &goesOn,
                         const QByteArray &format) override
    {
        ++decodes;
        std::function<bool()> counted;
        if (goesOn) {
            counted = [this, &goesOn] {
                if (++looks == abortAtLook && control)
                    control->abort();
                return goesOn();
            };
        }
        return QTRender::imageFromData(bytes, whiteToTransparent, placement, counted, format);
    }
    int drawn(const std::string &operation) const
    {
        int count = 0;
        for (const Call &call : calls)
            count += call.operation == operation;
        return count;
    }
};

// The package's resources, counting the picture reads and the pieces each read passes; `abortAtPiece` (from 1)
// asks the control to stop when that piece arrives.
class CountingResources : public ofd::RenderResources {
public:
    CountingResources(ofd::OFDFileHandler *handler, ofd::RenderControl &control)
        : inner(ofd::RenderResources::ofHandler(handler)), control(control)
    {
    }
    int reads = 0;
    int pieces = 0;
    int abortAtPiece = 0;
    std::size_t paramsCopied = 0;  // drawing parameters handed out

    bool drawParams(const ofd::ST_TID &id, std::vector<ofd::CT_DrawParam> &out) override
    {
        const std::size_t had = out.size();
        const bool found = inner->drawParams(id, out);
        paramsCopied += out.size() - had;
        return found;
    }
    bool colorSpace(const ofd::ST_TID &id, ofd::CT_ColorSpace &out) override { return inner->colorSpace(id, out); }
    bool font(const ofd::ST_TID &id, ofd::CT_Font &out) override { return inner->font(id, out); }
    std::shared_ptr<const std::vector<unsigned char>> fontBytes(const ofd::CT_Font &font) override
    {
        return inner->fontBytes(font);
    }
    ofd::PartFetch pictureBytes(const ofd::ST_TID &id, std::vector<unsigned char> &out, const ReadGate &gate) override
    {
        ++reads;
        return inner->pictureBytes(id, out, [this, &gate](std::size_t size) {
            if (++pieces == abortAtPiece)
                control.abort();
            return gate(size);
        });
    }
    bool compositeGraphic(const ofd::ST_TID &id, ofd::CT_VectorG &out) override
    {
        return inner->compositeGraphic(id, out);
    }
    const void *fontOwner() const override { return inner->fontOwner(); }

private:
    std::unique_ptr<ofd::RenderResources> inner;
    ofd::RenderControl &control;
};

struct Counted {
    int decodes = 0;
    int images = 0;
    int reads = 0;
    int pieces = 0;
    RenderMeter::Units spent = 0;
    bool incomplete = false;
    bool aborted = false;
    std::size_t paramsCopied = 0;
    QImage image;
};

// Puts the processor time limits back however a test ends.
struct TimeLimitsGuard {
    explicit TimeLimitsGuard(RenderMeter::TimeLimits limits) { RenderMeter::setTimeLimits(limits); }
    ~TimeLimitsGuard() { RenderMeter::setTimeLimits(RenderMeter::kDefaultTimeLimits); }
};

// Renders whose work is counted do not end at the clock, however slow the machine.
const RenderMeter::TimeLimits kNoTimeLimit{1e6, 0};

// Page 1 drawn at A4 size through a counting painter and counting resources, charged to a meter of that budget.
Counted renderCounted(const OpenedPage &opened, RenderMeter::Units budget = RenderMeter::kPageBudget,
                      int abortAtPiece = 0)
{
    const TimeLimitsGuard untimed(kNoTimeLimit);
    ofd::RenderControl control;
    RenderMeter meter(control, budget, double(kA4.width()) * kA4.height());
    CountingPainter painter;
    CountingResources resources(opened.handler(), control);
    resources.abortAtPiece = abortAtPiece;
    ofd::Render render(opened.page(), RenderOptions(), &meter);
    render.setProvider(&painter);
    render.setResources(&resources);
    render.createBitmap(kA4);
    render.renderPage(0, 0, kA4.width(), kA4.height());
    return Counted{painter.decodes,  painter.drawn("image"), resources.reads,        resources.pieces,
                   meter.spent(),    control.isIncomplete(), meter.aborted(),        resources.paramsCopied};
}

}  // namespace

// Drawing parameters sharing their IDs in a Relative chain that comes back to its start, named by ten lines:
// each ID's entries are fetched once a render, and each chain is walked once, where every entry once fetched
// every entry of each of its parents. The lines take the colour and width the chain's end gives.
TEST(RenderWork, DrawingParametersSharingIDsInAChainAreFetchedOncePerRender)
{
    constexpr int kSharing = 200;
    constexpr int kChain = 20;
    const OpenedPage opened(hostile::sharedDrawParamChain(kSharing, kChain, 10));
    const Counted counted = renderCounted(opened);
    EXPECT_FALSE(counted.incomplete);
    EXPECT_EQ(counted.paramsCopied, std::size_t(kSharing) * kChain);

    const QImage image = opened.render(kA4);
    const QRgb onTheLine = image.pixel(132, 132);  // (35, 35) mm
    EXPECT_GT(qRed(onTheLine), 200);
    EXPECT_LT(qGreen(onTheLine), 100) << "drawn red over the green page";
}

// One 5000 x 5000 picture (a few KB deflated, 100 MB decoded) named by many 1 mm image objects: read and decoded
// once, drawn by each.
TEST(RenderWork, APictureIsReadAndDecodedOncePerRender)
{
    const std::string png = hostile::blackPng(5000);
    EXPECT_LT(png.size(), 200'000u);
    for (const int objects : {20, 100}) {
        const Counted counted = renderCounted(OpenedPage(hostile::onePictureManyTimes(png, objects)));
        EXPECT_EQ(counted.reads, 1) << objects;
        EXPECT_EQ(counted.decodes, 1) << objects;
        EXPECT_EQ(counted.images, objects);
        EXPECT_FALSE(counted.incomplete) << objects;
        // The decode is charged by the picture's pixels.
        EXPECT_GE(counted.spent, RenderMeter::Units(5000.0 * 5000 / RenderMeter::kPixelsPerUnit)) << objects;
    }
}

// A page a scanner makes: three full-page scans of 5000 x 5000 pixels (about 600 dpi across A4), each its own
// resource, as pages stacked in one. Each decode is priced at about what it costs, so the three fit one page's
// budget and all are drawn; a price several times their cost left the last of them out.
TEST(RenderWork, APageOfThreeFullPageScansIsDrawnWhole)
{
    auto file = [](int i) { return "Res/scan" + std::to_string(i) + ".png"; };
    std::string objects, media;
    for (int i = 0; i < 3; ++i) {
        const std::string id = std::to_string(30 + i);
        objects += R"(<ofd:ImageObject ID=")" + std::to_string(100 + i) + R"(" ResourceID=")" + id +
                   R"(" Boundary="0 0 210 297" CTM="210 0 0 297 0 0"/>)";
        media += R"(<ofd:MultiMedia ID=")" + id + R"(" Type="Image" Format="PNG"><ofd:MediaFile>)" + file(i) +
                 "</ofd:MediaFile></ofd:MultiMedia>";
    }
    auto package = hostile::greenPage(objects);
    package.resources = "<ofd:MultiMedias>" + media + "</ofd:MultiMedias>";
    for (int i = 0; i < 3; ++i)
        package.files[file(i)] = hostile::blackPng(5000 - i);  // bytes of their own

    const Counted counted = renderCounted(OpenedPage(package));
    EXPECT_EQ(counted.decodes, 3);
    EXPECT_EQ(counted.images, 3);
    EXPECT_FALSE(counted.incomplete);
}

// The decode is charged by the size the picture's header gives before it starts: a budget below it leaves the
// picture undecoded and the page incomplete.
TEST(RenderWork, APictureBeyondWhatTheRenderHasLeftIsNotDecoded)
{
    const OpenedPage opened(hostile::onePictureManyTimes(hostile::blackPng(5000), 20));
    const Counted small = renderCounted(opened, 50'000);
    EXPECT_EQ(small.decodes, 0);
    EXPECT_EQ(small.images, 0);
    EXPECT_TRUE(small.incomplete);
}

// Bytes that decode to nothing are read and tried once per render, however many objects name them; a large
// entry is charged by its bytes as it is read, and an abort is seen at the next piece of it.
TEST(RenderWork, APictureThatCannotBeDecodedIsTriedOnceAndItsReadStopsAtAnAbort)
{
    const std::string zeros(std::size_t(24) << 20, '\0');
    const struct {
        const char *name;
        const OpenedPage opened;
        std::size_t bytes;
    } cases[] = {
        {"a few bytes of no format", OpenedPage(hostile::onePictureManyTimes("not a picture at all", 20)), 20},
        {"24 MB of zeros", OpenedPage(hostile::onePictureManyTimes(zeros, 20)), zeros.size()},
    };
    for (const auto &c : cases) {
        const Counted counted = renderCounted(c.opened);
        EXPECT_EQ(counted.reads, 1) << c.name;
        EXPECT_EQ(counted.decodes, 1) << c.name;
        EXPECT_EQ(counted.images, 0) << c.name;
        EXPECT_GE(counted.spent, RenderMeter::Units(double(c.bytes) / 1024)) << c.name << ": bytes charged";
    }
    // The 24 MB come in pieces of 1 MB; an abort during the third ends the read there and the render with it.
    const Counted aborted = renderCounted(cases[1].opened, RenderMeter::kPageBudget, 3);
    EXPECT_TRUE(aborted.aborted);
    EXPECT_EQ(aborted.reads, 1);
    EXPECT_EQ(aborted.pieces, 3);
    EXPECT_EQ(aborted.decodes, 0);
}

// A large picture's decoder looks at the render between the pieces it reads (a 5000 x 5000 PNG of one colour
// decodes 100 MB from a few kilobytes, in one call of the image library; a progressive JPEG decodes all its
// scans before it gives a pixel): an abort ends the decode at the next look, however much of the picture is
// left.
TEST(RenderWork, AnAbortDuringAPicturesDecodeEndsItAtTheNextLook)
{
    const TimeLimitsGuard untimed(kNoTimeLimit);
    marvane::test::FakeResources resources;
    resources.pictures[1] = hostile::blackPng(5000);
    resources.pictures[2] = hostile::jpegFile(hostile::greyStripes(3000, 3000), true);
    const QTransform shown = QTransform::fromScale(500, 500);
    for (const int id : {1, 2}) {
        SCOPED_TRACE(id == 1 ? "PNG" : "progressive JPEG");
        const auto decode = [&](int abortAtLook) {
            ofd::RenderControl control;
            RenderMeter meter(control);
            CountingPainter painter;
            painter.control = &control;
            painter.abortAtLook = abortAtLook;
            ofd::PagePictures pictures(resources, meter);
            const bool drawn = !pictures.shown(ofd::ST_TID(id), ofd::ST_TID(0), shown, painter).isNull();
            return std::make_tuple(drawn, painter.looks, meter.aborted());
        };
        const auto [wholeDrawn, wholeLooks, wholeAborted] = decode(0);
        EXPECT_TRUE(wholeDrawn);
        EXPECT_FALSE(wholeAborted);
        EXPECT_GE(wholeLooks, 10) << "looks in a whole decode";
        const auto [drawn, looks, aborted] = decode(3);
        EXPECT_FALSE(drawn);
        EXPECT_TRUE(aborted);
        EXPECT_EQ(looks, 3) << "no piece read after the abort";
    }
}

// A JPEG whose scans are decoded into the coefficients of the whole picture is priced by what its scans walk
// before it is decoded, whatever size it is shown at: where a sequential one of the same picture fits what the
// render has left, it does not. Within a page's budget it is drawn. One whose coefficients alone would take
// more than a decoder may hold (a 30000 x 30000 picture: 1.8 GB) is refused before anything is decoded.
TEST(RenderWork, AJpegDecodedWholeIsPricedByItsScansAndBoundedByWhatItsDecoderHolds)
{
    const QImage picture = hostile::greyStripes(3000, 3000);
    const std::string sequential = hostile::jpegFile(picture, false), progressive = hostile::jpegFile(picture, true);
    std::string huge = progressive;
    const std::size_t frame = huge.find("\xFF\xC2");
    ASSERT_NE(frame, std::string::npos);
    huge.replace(frame + 5, 4, "\x75\x30\x75\x30");  // height and width 30000
    const struct {
        const char *name;
        std::string bytes;
        RenderMeter::Units budget;
        int decodes;
        bool incomplete;
    } cases[] = {
        {"sequential, a small budget", sequential, 20'000, 1, false},
        {"progressive, a small budget", progressive, 20'000, 0, true},
        {"progressive, a page's budget", progressive, RenderMeter::kPageBudget, 1, false},
        {"30000 x 30000 progressive", huge, RenderMeter::kPageBudget, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Counted counted = renderCounted(OpenedPage(hostile::onePictureManyTimes(c.bytes, 1)), c.budget);
        EXPECT_EQ(counted.decodes, c.decodes);
        EXPECT_EQ(counted.images, c.decodes);
        EXPECT_EQ(counted.incomplete, c.incomplete);
    }
}

// What a render keeps of its pictures for later image objects: a small picture once it is asked for a second time
// (most are shown once: a page of a thousand keeps only their files), a large one from its first decode.
TEST(RenderWork, SmallPicturesAreKeptOnceAskedForAgainAndLargeOnesAtOnce)
{
    marvane::test::FakeResources resources;
    const int small = 200;
    for (int id = 1; id <= small; ++id)
        resources.pictures[id] = hostile::blackPng(32);
    resources.pictures[1000] = hostile::blackPng(600);
    qint64 files = 0;
    for (const auto &entry : resources.pictures)
        files += qint64(entry.second.size());
    ofd::RenderControl control;
    RenderMeter meter(control);
    CountingPainter painter;
    ofd::PagePictures pictures(resources, meter);
    const QTransform ownSize = QTransform::fromScale(32, 32);
    for (int id = 1; id <= small; ++id)
        EXPECT_FALSE(pictures.shown(ofd::ST_TID(id), ofd::ST_TID(0), ownSize, painter).isNull());
    EXPECT_EQ(painter.decodes, small);
    EXPECT_EQ(pictures.kept(), files - qint64(resources.pictures[1000].size())) << "the files only";
    for (int again = 0; again < 3; ++again)
        pictures.shown(ofd::ST_TID(1), ofd::ST_TID(0), ownSize, painter);
    EXPECT_EQ(painter.decodes, small + 1) << "kept from its second decode";

    const QTransform shown = QTransform::fromScale(600, 600);
    for (int times = 0; times < 3; ++times)
        EXPECT_FALSE(pictures.shown(ofd::ST_TID(1000), ofd::ST_TID(0), shown, painter).isNull());
    EXPECT_EQ(painter.decodes, small + 2) << "kept from its first decode";
}

// 20,000 paths naming the last of 200,000 drawing parameters: the lookups visit each entry once to index it
// and then only the entries with the ID asked for, and every path takes that parameter's red.
TEST(RenderWork, ResourcesAreFoundThroughAnIndexByID)
{
    const OpenedPage opened(hostile::manyDrawParams(200'000, 20'000));
    const std::uint64_t before = ofd::ResourceLookup::entriesVisited();
    const TimeLimitsGuard untimed(kNoTimeLimit);
    ofd::RenderControl control;
    RenderMeter meter(control, RenderMeter::budgetFor(double(kA4.width()) * kA4.height()));
    const QImage image = ofd::Render::renderPageImage(opened.page(), kA4, RenderOptions(), meter);
    const std::uint64_t visited = ofd::ResourceLookup::entriesVisited() - before;
    EXPECT_FALSE(control.isIncomplete());
    EXPECT_LT(visited, 1'000'000u);
    const QRgb onTheLine = image.pixel(41, 41);  // (10.8, 10.8) mm, on the line from (10, 10) mm
    EXPECT_GT(qRed(onTheLine), 200);
    EXPECT_LT(qGreen(onTheLine), 60);
}

// Past its processor time a render ends with what it has, marked incomplete: on screen and on paper. The limit
// is lowered to nothing, so that the first look at the clock ends the render.
TEST(RenderWork, ARenderPastItsProcessorTimeEndsIncomplete)
{
    const OpenedPage opened(hostile::manyDrawParams(1, 2000));
    {
        ofd::RenderControl control;
        const QImage whole = opened.page()->renderControlled(kA4, RenderOptions(), control);
        EXPECT_FALSE(control.isIncomplete());
        EXPECT_EQ(whole.pixel(600, 300), qRgb(0, 255, 0));
    }
    const TimeLimitsGuard none({0, 0});
    ofd::RenderControl control;
    const QImage cut = opened.page()->renderControlled(kA4, RenderOptions(), control);
    EXPECT_TRUE(control.isIncomplete());
    ASSERT_FALSE(cut.isNull()) << "what was drawn is kept";
    EXPECT_EQ(qAlpha(cut.pixel(600, 300)), 0) << "the green page is not drawn";

    QImage paper(kA4, QImage::Format_RGB32);
    paper.fill(Qt::white);
    ofd::RenderControl printing;
    EXPECT_TRUE(opened.page()->renderOnPaper(paper, RenderOptions(), printing));
    EXPECT_TRUE(printing.isIncomplete());
    EXPECT_EQ(paper.pixel(600, 300), qRgb(255, 255, 255));

}

// A seal's page drawn as its picture within a render shares that render's processor time limit.
TEST(RenderWork, AMeterWithinARenderSharesItsProcessorTimeLimit)
{
    ofd::RenderControl control;
    std::unique_ptr<RenderMeter> outer;
    {
        const TimeLimitsGuard none({0, 0});
        outer = std::make_unique<RenderMeter>(control, RenderMeter::kPageBudget);
    }
    RenderMeter fresh(control, RenderMeter::kPageBudget);
    EXPECT_TRUE(fresh.checkpoint());
    RenderMeter inner(*outer, outer->left());
    EXPECT_FALSE(inner.checkpoint());
    EXPECT_TRUE(control.isIncomplete());
}
