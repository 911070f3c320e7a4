// Links on the canvas: hit tests through a fake page's links, tips, and what a click may and may not open.
#include <gtest/gtest.h>

#include <mutex>

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "Canvas.h"
#include "CanvasFixtures.h"
#include "FakeEngine.h"
#include "LinkTips.h"
#include "PageNavigation.h"
#include "PdfFixtures.h"
#include "TestSupport.h"

using namespace marvane::test;
using Target = ofd::ILinkContainer::LinkTarget_s;

namespace {

// Catches every address the program hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher()
    {
        for (const char *scheme : {"http", "https", "mailto", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char *scheme : {"http", "https", "mailto", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// Fake question and notice boxes (the question answered with answerYes) and a catcher of opened addresses.
struct LinkWatch {
    LinkWatch()
    {
        Canvas::setLinkDialogs(
            [this](QWidget *, const QString &address) {
                questions << address;
                return answerYes;
            },
            [this](QWidget *, const QString &message) { notices << message; });
    }
    bool answerYes = false;
    QStringList questions, notices;
    UrlCatcher urls;
};

// Three 100 x 100 pt pages at 72 dpi in a 1000 x 700 view: page 0 lies at (450, 6); its one link covers the
// page points (10, 10) to (40, 40), so the viewport point (470, 26) is on it and (520, 76) beside it.
struct LinkFixture : LinkWatch {
    enum Renders { Settled, Held };
    explicit LinkFixture(Target target, Renders renders = Settled)
    {
        engine = std::make_shared<FakeEngine>();
        engine->config.pageCount = 3;
        engine->config.pageSize = {100, 100};
        engine->config.links.push_back({0, QRectF(10, 10, 30, 30), std::move(target)});
        document = openFakeDocument(engine, "pdf");
        if (renders == Held)
            engine->holdRenders();
        // Held renders hold the page-size reader behind them: the sizes come once they are let go.
        showCanvas(canvas, document.get(), {1000, 700}, renders == Settled);
        // A hover skips its lookup while a render, the page-size reader or the text reader behind a shown page
        // holds the engine lock: let every page's size be read, then the first renders and the texts they ask for.
        if (renders == Settled) {
            EXPECT_TRUE(QTest::qWaitFor([this] {
                for (int page = 0; page < engine->config.pageCount; ++page) {
                    if (!document->keptPageSize(page))
                        return false;
                }
                return true;
            }));
            EXPECT_TRUE(settleRenders(canvas));
        }
    }
    void click(QPoint at = onLink) { QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {}, at); }

    static constexpr QPoint onLink{470, 26};
    static constexpr QPoint besideLink{520, 76};
    std::shared_ptr<FakeEngine> engine;
    std::shared_ptr<Engineer> document;
    Canvas canvas;
};

Target uriTarget(const char *uri, int type = Target::Uri)
{
    Target target;
    target.type = type;
    target.uri = uri;
    return target;
}

Target pageTarget(int index)
{
    Target target;
    target.type = Target::Page;
    target.pageIndex = index;
    return target;
}

}  // namespace

TEST(CanvasLinksTest, GoToLinkBeyondTheLastPageMovesToTheLastAndTellsTheIndex)
{
    LinkFixture f(pageTarget(4));
    QSignalSpy spy(&f.canvas, &Canvas::pageGoto);
    EXPECT_EQ(f.canvas.pointIntersectsLink(LinkFixture::besideLink, false), -1);
    f.click();
    EXPECT_EQ(f.canvas.pageNavigation()->currentPage(), 2);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 4);
}

TEST(CanvasLinksTest, TipsNameTheTargetAsPlainText)
{
    struct Case {
        const char *name;
        Target target;
        QString tip;
    } cases[] = {
        {"page index 0 counts from 1", pageTarget(0), "Jump to: 1"},
        {"web address", uriTarget("https://example.org/a"), "Open url: https://example.org/a"},
        {"markup in an address shows as text", uriTarget("http://x/<b>bold</b>"),
         "<span>Open url: http://x/&lt;b&gt;bold&lt;/b&gt;</span>"},
        {"launch target", uriTarget("/usr/bin/xterm", Target::Launch), "Launch: /usr/bin/xterm"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f(c.target);
        QTest::mouseMove(f.canvas.viewport(), LinkFixture::onLink);
        EXPECT_EQ(f.canvas.toolTip(), c.tip);
        EXPECT_EQ(f.canvas.viewport()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(f.canvas.viewport(), LinkFixture::besideLink);
        EXPECT_EQ(f.canvas.toolTip(), QString());
        EXPECT_EQ(f.canvas.viewport()->cursor().shape(), Qt::ArrowCursor);
    }
}

TEST(CanvasLinksTest, AddressesOpenOnlyAfterYesAndOnlyForWebAndMail)
{
    struct Case {
        const char *uri;
        int type;
        bool yes;
        bool asked;
        bool opened;
        bool noticed;
    } cases[] = {
        {"https://example.org/", Target::Uri, true, true, true, false},
        {"https://example.org/", Target::Uri, false, true, false, false},
        {"mailto:someone@example.org", Target::Uri, true, true, true, false},
        {"file:///etc/passwd", Target::Uri, true, false, false, true},
        {"javascript:alert(1)", Target::Uri, true, false, false, true},
        {"/usr/bin/xterm", Target::Launch, true, false, false, true},
        {"file:///tmp/other.pdf", Target::Launch, true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uri);
        LinkFixture f(uriTarget(c.uri, c.type));
        f.answerYes = c.yes;
        f.click();
        ASSERT_EQ(!f.questions.isEmpty(), c.asked);
        if (c.asked)
            EXPECT_EQ(f.questions.first(), QString::fromLatin1(c.uri));
        EXPECT_EQ(!f.urls.opened.isEmpty(), c.opened);
        ASSERT_EQ(!f.notices.isEmpty(), c.noticed);
        if (c.noticed)
            EXPECT_TRUE(f.notices.first().contains(QString::fromLatin1(c.uri)));
    }
}

TEST(CanvasLinksTest, HoverDuringARenderDoesNotWaitForTheEngine)
{
    LinkFixture f(pageTarget(1), LinkFixture::Held);
    f.canvas.viewport()->repaint();  // asks for the visible pages; the render now holds the engine
    ASSERT_TRUE(f.engine->waitForRenderStarted());
    EXPECT_EQ(f.canvas.pointIntersectsLink(LinkFixture::onLink, false), -1);
    f.engine->releaseRenders();
    // Once the renders have let go of the engine, the same hover finds the link.
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.canvas.pointIntersectsLink(LinkFixture::onLink, false) == 0; }));
}

// A click on a link while a render holds the engine is kept and acted on once the render lets go; a press
// that goes on to drag is no click and leads nowhere.
TEST(CanvasLinksTest, AClickDuringARenderFollowsTheLinkOnceTheRenderEnds)
{
    for (const bool drag : {false, true}) {
        SCOPED_TRACE(drag ? "press and drag" : "click");
        LinkFixture f(pageTarget(2), LinkFixture::Held);
        f.canvas.viewport()->repaint();
        ASSERT_TRUE(f.engine->waitForRenderStarted());
        if (drag) {
            QTest::mousePress(f.canvas.viewport(), Qt::LeftButton, {}, LinkFixture::onLink);
            QTest::mouseMove(f.canvas.viewport(), LinkFixture::onLink + QPoint(40, 40));
            QTest::mouseRelease(f.canvas.viewport(), Qt::LeftButton, {}, LinkFixture::onLink + QPoint(40, 40));
        } else {
            f.click();
        }
        EXPECT_NE(f.canvas.pageNavigation()->currentPage(), 2) << "the render still holds the engine";
        EXPECT_EQ(f.canvas.hasPendingLinkClick(), !drag);
        f.engine->releaseRenders();
        if (!drag) {
            EXPECT_TRUE(QTest::qWaitFor([&f] { return f.canvas.pageNavigation()->currentPage() == 2; }));
        } else {
            QTest::qWait(200);
            EXPECT_NE(f.canvas.pageNavigation()->currentPage(), 2);
        }
        EXPECT_FALSE(f.canvas.hasPendingLinkClick());
    }
}

// Links of real PDF files through the PDF engine: the corpus's web link and table of contents, and the
// engine tests' page of one link per action kind. Each case opens the file afresh, hovers the point (in page
// points, origin bottom left) and clicks it.
TEST(CanvasLinksTest, RealPdfLinksTipsAndClicks)
{
    QTemporaryDir folder;
    const QString kinds = folder.filePath("links.pdf");
    ASSERT_TRUE(torvic::test::writeBytes(kinds, torvic::test::linksPdf()));
    const QString uriLink = corpusPath("pdf/uri_link.pdf"), outline = corpusPath("pdf/outline_links.pdf");
    struct Case {
        const char *name;
        QString file;
        QPointF point;
        bool yes;
        QString tip;       // empty: any tip
        int gotoPage;      // -1: the page stays
        QString asked;     // the address the question showed; empty: no question
        QString opened;    // the address handed to the desktop; empty: none
        QString noticed;   // a text the notice holds; empty: no notice
    } cases[] = {
        {"web link, No", uriLink, {155, 778}, false, "Open url: https://martin-thoma.com/", -1,
         "https://martin-thoma.com/", "", ""},
        {"web link, Yes", uriLink, {155, 778}, true, "Open url: https://martin-thoma.com/", -1,
         "https://martin-thoma.com/", "https://martin-thoma.com/", ""},
        {"contents: section 1", outline, {141, 687}, true, "Jump to: 2", 1, "", "", ""},
        {"contents: section 9", outline, {141, 512}, true, "Jump to: 4", 3, "", "", ""},
        {"URI action", kinds, {60, 35}, true, "Open url: https://example.com/a?b=1", -1, "https://example.com/a?b=1",
         "https://example.com/a?b=1", ""},
        {"destination on page 4", kinds, {60, 135}, true, "Jump to: 5", 4, "", "", ""},
        {"remote go-to never opens", kinds, {60, 235}, true, "", -1, "", "", "other.pdf"},
        {"launch of a file never opens", kinds, {60, 335}, true, "", -1, "", "", "1.txt"},
        {"script is no link", kinds, {60, 435}, true, "", -1, "", "", ""},
        {"go-to action to page 2", kinds, {60, 635}, true, "Jump to: 3", 2, "", "", ""},
        {"launch of a program never starts", kinds, {60, 735}, true, "Launch: file:///opt/tool", -1, "", "",
         "/opt/tool"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LinkWatch watch;
        watch.answerYes = c.yes;
        std::shared_ptr<Engineer> document = Engineer::makeEngineer(c.file);
        ASSERT_NE(document, nullptr);
        Canvas canvas;
        showCanvas(canvas, document.get(), {1000, 900});
        ASSERT_TRUE(settleRenders(canvas));  // a PDF page has its links once rendered
        QSignalSpy moved(&canvas, &Canvas::pageGoto);
        const int before = canvas.pageNavigation()->currentPage();
        const QPoint at = pagePoint(canvas, 0, c.point);
        QTest::mouseMove(canvas.viewport(), QPoint(2, 2));  // a move to where the last case left the pointer is dropped
        QTest::mouseMove(canvas.viewport(), at);
        const bool script = c.point.y() == 435;  // a script action leads nowhere: no link for the canvas
        EXPECT_EQ(canvas.viewport()->cursor().shape(), script ? Qt::ArrowCursor : Qt::PointingHandCursor);
        if (!c.tip.isEmpty()) {
            EXPECT_EQ(canvas.toolTip(), c.tip);
        }
        QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(canvas.pageNavigation()->currentPage(), c.gotoPage < 0 ? before : c.gotoPage);
        ASSERT_EQ(moved.count(), c.gotoPage < 0 ? 0 : 1);
        if (c.gotoPage >= 0) {
            EXPECT_EQ(moved.at(0).at(0).toInt(), c.gotoPage);
        }
        EXPECT_EQ(watch.questions, c.asked.isEmpty() ? QStringList() : QStringList{c.asked});
        EXPECT_EQ(watch.urls.opened, c.opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(c.opened)});
        ASSERT_EQ(watch.notices.size(), c.noticed.isEmpty() ? 0 : 1);
        if (!c.noticed.isEmpty()) {
            EXPECT_TRUE(watch.notices.first().contains(c.noticed)) << watch.notices.first().toStdString();
        }
    }
}

#include "CanvasLinksTest.moc"
