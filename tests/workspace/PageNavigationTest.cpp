// The page cursor: its moves, its edges, and how it follows the document's status.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QSignalSpy>

#include "PageNavigation.h"
#include "WorkspaceFixtures.h"

using marvane::test::FakeEngine;
using marvane::test::openFakeDocument;

namespace {

// Every signal of a cursor as text, in order: "page 3", "count 5", "prev 1", "next 0", "doc".
class Recorder {
public:
    // The lambdas capture `this` and are connected without a context object, so the recorder must
    // stay where it is for as long as the cursor can emit. Signals sent before this constructor
    // runs are not seen, so a test does its set-up moves first.
    explicit Recorder(PageNavigation &navigation)
    {
        QObject::connect(&navigation, &PageNavigation::currentPageChanged,
                         [this](int page) { events << QStringLiteral("page %1").arg(page); });
        QObject::connect(&navigation, &PageNavigation::pageCountChanged,
                         [this](int count) { events << QStringLiteral("count %1").arg(count); });
        QObject::connect(&navigation, &PageNavigation::canGoToPreviousPageChanged,
                         [this](bool can) { events << QStringLiteral("prev %1").arg(can); });
        QObject::connect(&navigation, &PageNavigation::canGoToNextPageChanged,
                         [this](bool can) { events << QStringLiteral("next %1").arg(can); });
        QObject::connect(&navigation, &PageNavigation::documentChanged, [this](Engineer *) { events << "doc"; });
    }
    // Hands over the events and leaves the list empty, so each check covers only what was emitted
    // since the previous one.
    QStringList take() { return std::exchange(events, {}); }

    QStringList events;
};

using PageNavigationTest = marvane::test::FakeDocumentTest;

TEST_F(PageNavigationTest, BindingAReadyDocumentSetsTheCountButNoPage)
{
    PageNavigation navigation;
    Recorder recorder(navigation);
    EXPECT_EQ(navigation.currentPage(), -1);
    EXPECT_EQ(navigation.pageCount(), 0);

    // The page stays at -1, yet "next" becomes possible because -1 lies before the last page, 4.
    // "prev" was false and stays false, so it sends no signal.
    navigation.setDocument(document.get());
    EXPECT_EQ(recorder.take(), (QStringList{"doc", "count 5", "next 1"}));
    EXPECT_EQ(navigation.currentPage(), -1);
    EXPECT_FALSE(navigation.canGoToPreviousPage());
    EXPECT_TRUE(navigation.canGoToNextPage());

    // Binding the document that is already bound must stay silent.
    navigation.setDocument(document.get());
    EXPECT_TRUE(recorder.take().isEmpty());

    // From -1 the next page is 0. Neither flag changes, so the page signal comes alone.
    navigation.goToNextPage();
    EXPECT_EQ(recorder.take(), (QStringList{"page 0"}));
}

// Each row starts from a page (set on a 5-page document), runs one move and lists what it must emit.
TEST_F(PageNavigationTest, MovesAndTheirEdges)
{
    struct Case {
        int start;  // -1: no page set
        const char *move;
        int target;  // for "set"
        int expected;
        // The trailing underscore keeps the name apart from Qt's `signals` macro.
        QStringList signals_;
    };
    // A flag's signal is expected only when its value flips. "last" from -1 turns "prev" on and
    // "next" off, while "last" from 2 has "prev" on already and reports only "next 0". Without a
    // page, "next" and "last" move but "prev" and "first" do nothing. A "set" outside 0 to 4 is
    // ignored, not clamped: both -1 and 5 leave page 2.
    const std::vector<Case> cases{
        {-1, "next", 0, 0, {"page 0"}},
        {-1, "prev", 0, -1, {}},
        {-1, "first", 0, -1, {}},
        {-1, "last", 0, 4, {"page 4", "prev 1", "next 0"}},
        {0, "first", 0, 0, {}},
        {0, "prev", 0, 0, {}},
        {0, "next", 0, 1, {"page 1", "prev 1"}},
        {2, "first", 0, 0, {"page 0", "prev 0"}},
        {2, "prev", 0, 1, {"page 1"}},
        {2, "last", 0, 4, {"page 4", "next 0"}},
        {4, "next", 0, 4, {}},
        {4, "last", 0, 4, {}},
        {4, "prev", 0, 3, {"page 3", "next 1"}},
        {3, "next", 0, 4, {"page 4", "next 0"}},
        {2, "set", -1, 2, {}},
        {2, "set", 5, 2, {}},
        {2, "set", 2, 2, {}},
        {2, "set", 4, 4, {"page 4", "next 0"}},
        {-1, "set", 0, 0, {"page 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("from %1 %2 %3").arg(c.start).arg(c.move).arg(c.target).toStdString());
        PageNavigation navigation;
        navigation.setDocument(document.get());
        // A start of -1 needs no call, as a freshly bound cursor has no page yet.
        if (c.start >= 0)
            navigation.setCurrentPage(c.start);
        ASSERT_EQ(navigation.currentPage(), c.start);
        // Created after the start page is set, so the set-up's own signals stay out of the
        // comparison.
        Recorder recorder(navigation);

        // As a QString the move is compared by its text; two `const char *` would be compared by
        // address.
        const QString move = c.move;
        if (move == "first")
            navigation.goToFristPage();
        else if (move == "last")
            navigation.goToLastPage();
        else if (move == "prev")
            navigation.goToPreviousPage();
        else if (move == "next")
            navigation.goToNextPage();
        else
            navigation.setCurrentPage(c.target);

        EXPECT_EQ(navigation.currentPage(), c.expected);
        EXPECT_EQ(recorder.take(), c.signals_);
        // Both flags follow from the page alone: with 5 pages, -1 gives no previous but a next,
        // and 4 gives a previous but no next.
        EXPECT_EQ(navigation.canGoToPreviousPage(), c.expected > 0);
        EXPECT_EQ(navigation.canGoToNextPage(), c.expected < 4);
    }
}

TEST_F(PageNavigationTest, AFailedDocumentEmptiesTheCountButKeepsThePage)
{
    PageNavigation navigation;
    navigation.setDocument(document.get());
    navigation.setCurrentPage(3);
    Recorder recorder(navigation);

    ASSERT_EQ(document->load(QStringLiteral("/no/such/file.pdf")), ErrorHandler::FileNotFound);
    EXPECT_EQ(navigation.pageCount(), 0);
    EXPECT_EQ(navigation.currentPage(), 3);
    // The page is announced again although its number is unchanged. "prev" stays true, since 3 >
    // 0, and so is not sent.
    EXPECT_EQ(recorder.take(), (QStringList{"count 0", "page 3", "next 0"}));
    EXPECT_TRUE(navigation.canGoToPreviousPage());
    EXPECT_FALSE(navigation.canGoToNextPage());
    // With no pages, only "previous" still sees a page before the current one.
    navigation.goToNextPage();
    // With a count of 0 there is no last page to go to, so the cursor must stay on 3 and not fall
    // to -1.
    navigation.goToLastPage();
    navigation.goToFristPage();
    EXPECT_EQ(navigation.currentPage(), 3);
    EXPECT_TRUE(recorder.take().isEmpty());

    // Loading again follows through the status signals.
    engine->config.pageCount = 8;
    // The same document object is loaded again without a new setDocument, so the count of 8 can
    // only come through the binding made at the start.
    ASSERT_EQ(document->load(engine->documentPath()), ErrorHandler::NoError);
    EXPECT_EQ(navigation.pageCount(), 8);
    EXPECT_TRUE(navigation.canGoToNextPage());
}

TEST_F(PageNavigationTest, AnotherOrAGoneDocumentIsFollowed)
{
    PageNavigation navigation;
    navigation.setDocument(document.get());
    navigation.setCurrentPage(1);

    auto small = std::make_shared<FakeEngine>();
    small->config.pageCount = 2;
    std::shared_ptr<Engineer> other = openFakeDocument(small);
    ASSERT_NE(other, nullptr);
    Recorder recorder(navigation);
    navigation.setDocument(other.get());
    // Page 1 exists in both documents and is kept, but it is the last of 2 pages, so "next" goes
    // off.
    EXPECT_EQ(recorder.take(), (QStringList{"doc", "count 2", "page 1", "next 0"}));

    // The old document's status no longer reaches the cursor.
    ASSERT_EQ(document->load(QStringLiteral("/no/such/file.pdf")), ErrorHandler::FileNotFound);
    EXPECT_EQ(navigation.pageCount(), 2);

    other.reset();
    // The cursor does not keep the document alive: once the test lets go of it, the cursor reports
    // none.
    EXPECT_EQ(navigation.document(), nullptr);
    navigation.update();
    EXPECT_EQ(navigation.pageCount(), 0);
    navigation.setDocument(nullptr);  // a gone document counts as none: nothing changes
    // Covers everything since the document went: "next" was already off and "prev" stays on for
    // page 1, so neither is sent, and no "doc" either.
    EXPECT_EQ(recorder.take(), (QStringList{"count 0", "page 1"}));
}

}  // namespace
