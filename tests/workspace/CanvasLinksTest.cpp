// Links on the canvas: hit tests through a fake page's links, tips, and what a click may and may not open.
#include <gtest/gtest.h>

#include <mutex>

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "Canvas.h"
#include "CanvasFixtures.h"
#include "FakeEngine.h"
#include "LinkTips.h"
#include "PageNavigation.h"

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

// Three 100 x 100 pt pages at 72 dpi in a 1000 x 700 view: page 0 lies at (450, 6); its one link covers the
// page points (10, 10) to (40, 40), so the viewport point (470, 26) is on it and (520, 76) beside it.
struct LinkFixture {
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
        showCanvas(canvas, document.get());
        Canvas::setLinkDialogs(
            [this](QWidget *, const QString &address) {
                questions << address;
                return answerYes;
            },
            [this](QWidget *, const QString &message) { notices << message; });
        // A hover skips its lookup while a render holds the engine lock: let the first renders end.
        if (renders == Settled) {
            EXPECT_TRUE(QTest::qWaitFor([this] {
                if (engine->renders < engine->config.pageCount)
                    return false;
                std::unique_lock<QRecursiveMutex> lock(document->engineLock(), std::try_to_lock);
                return lock.owns_lock();
            }));
        }
    }
    void click(QPoint at = onLink) { QTest::mouseClick(canvas.viewport(), Qt::LeftButton, {}, at); }

    static constexpr QPoint onLink{470, 26};
    static constexpr QPoint besideLink{520, 76};
    std::shared_ptr<FakeEngine> engine;
    std::shared_ptr<Engineer> document;
    Canvas canvas;
    bool answerYes = false;
    QStringList questions, notices;
    UrlCatcher urls;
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
        EXPECT_EQ(!f.questions.isEmpty(), c.asked);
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

#include "CanvasLinksTest.moc"
