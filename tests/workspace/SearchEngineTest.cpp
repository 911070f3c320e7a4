// The text search engine: matching over a page's runs, the worker's blocks, progress, wrap-around and
// cancellation, text of pages never rendered, and a search beside the render thread.
#include <QDir>
#include <QMutexLocker>
#include <QTemporaryDir>

#include "Engineer.h"
#include "FakeEngine.h"
#include "PdfFixtures.h"
#include "QtPrinters.h"
#include "RenderControl.h"
#include "SearchFixtures.h"
#include "SearchUtil.h"
#include "TestSupport.h"
#include "WaitFor.h"
#include "WorkspaceFixtures.h"

using marvane::test::FakeEngine;
using marvane::test::openFakeDocument;
using marvane::test::RunsPage;
using marvane::test::runsOf;
using marvane::test::ThreadedSearch;
using Span = SearchUtil::RunSpan;
using Texts = std::vector<std::string>;

// QString in assertion messages.
inline std::ostream &operator<<(std::ostream &out, const QString &text)
{
    return out << text.toStdString();
}

namespace {

QList<int> firstRuns(const QList<Span> &spans)
{
    QList<int> firsts;
    for (const Span &span : spans)
        firsts.append(span.first);
    return firsts;
}

QList<int> pagesOf(const OfdSearchResults &hits)
{
    QList<int> pages;
    for (const SearchResult &hit : hits)
        pages.append(hit.page);
    return pages;
}

// A page the test owns, lent to one search.
std::vector<std::shared_ptr<ofd::ITextContainer>> lent(ofd::ITextContainer &page)
{
    return {std::shared_ptr<ofd::ITextContainer>(&page, [](ofd::ITextContainer *) {})};
}

std::string describe(const Texts &runs)
{
    std::string text;
    for (const std::string &run : runs)
        text += "[" + run + "]";
    return text;
}

}  // namespace

void PrintTo(const SearchUtil::RunSpan &span, std::ostream *out)
{
    *out << "runs " << span.first << ".." << span.last;
}

TEST(SearchUtilTest, SplitsTheSearchTextIntoKeywords)
{
    const struct {
        QString text;
        QStringList keywords;
    } cases[] = {
        {"  foo   bar ", {"foo", "bar"}},
        {"a\tb\nc", {"a", "b", "c"}},
        {"   ", {}},
        {"", {}},
        {QString::fromUtf8("合同\u3000条款"), {QString::fromUtf8("合同"), QString::fromUtf8("条款")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SearchUtil::csPdfPrepareSearch(c.text), c.keywords) << c.text;
}

// The whole-run rules: a word inside one run; a phrase ending one run, equal to the runs between and
// starting the last.
TEST(SearchUtilTest, MatchesWordsAndPhrasesAgainstWholeRuns)
{
    const struct {
        Texts runs;
        QString text;
        Qt::CaseSensitivity cs;
        QList<int> positions;
    } cases[] = {
        {{"abcd"}, "bc", Qt::CaseInsensitive, {0}},
        {{"abc", "ABC", "xyz"}, "ABC", Qt::CaseInsensitive, {0, 1}},
        {{"abc", "ABC", "xyz"}, "ABC", Qt::CaseSensitive, {1}},
        {{}, "a", Qt::CaseInsensitive, {}},
        {{"xfoo", "barx"}, "foo bar", Qt::CaseInsensitive, {0}},
        {{"foo bar"}, "foo bar", Qt::CaseInsensitive, {}},
        {{"foo", "x", "bar"}, "foo bar", Qt::CaseInsensitive, {}},
        {{"xa", "b", "cx"}, "a b c", Qt::CaseInsensitive, {0}},
        {{"xa", "bb", "cx"}, "a b c", Qt::CaseInsensitive, {}},
        {{"Foo", "BAR", "foo", "bar"}, "foo bar", Qt::CaseInsensitive, {0, 2}},
        {{"Foo", "BAR", "foo", "bar"}, "foo bar", Qt::CaseSensitive, {2}},
        {{"foo"}, "foo bar", Qt::CaseInsensitive, {}},
    };
    for (const auto &c : cases) {
        const auto runs = runsOf(c.runs);
        const QStringList words = SearchUtil::csPdfPrepareSearch(c.text);
        const QList<int> found = words.size() == 1 ? SearchUtil::csPdfFindAll(runs, words.first(), c.cs)
                                                   : SearchUtil::csPdfFindAll(runs, words, c.cs);
        EXPECT_EQ(found, c.positions) << describe(c.runs) << " / " << c.text.toStdString();

        // A PDF's runs read as one text give the same hits, each covering one run per word.
        const QList<Span> spans =
            SearchUtil::findInRuns(runs, SearchUtil::Pattern(words, c.cs, SearchUtil::SpaceBoundary));
        EXPECT_EQ(firstRuns(spans), c.positions) << describe(c.runs) << " / " << c.text.toStdString();
        for (const Span &span : spans)
            EXPECT_EQ(span.last - span.first + 1, words.size());
    }
}

TEST(SearchUtilTest, FindFromAPositionStaysInsideTheRuns)
{
    const auto runs = runsOf({"x", "ab", "b", "ab"});
    EXPECT_EQ(SearchUtil::csPdfFind(runs, QString("ab"), 0, Qt::CaseInsensitive), 1);
    EXPECT_EQ(SearchUtil::csPdfFind(runs, QString("ab"), 2, Qt::CaseInsensitive), 3);
    EXPECT_EQ(SearchUtil::csPdfFind(runs, QString("ab"), 4, Qt::CaseInsensitive), -1);
    EXPECT_EQ(SearchUtil::csPdfFind(runs, QString("ab"), -1, Qt::CaseInsensitive), -1);
    EXPECT_EQ(SearchUtil::csPdfFind(runs, QString(), 0, Qt::CaseInsensitive), -1);

    const auto pairs = runsOf({"foo", "bar", "foo", "bar"});
    const QStringList phrase{"foo", "bar"};
    EXPECT_EQ(SearchUtil::csPdfFind(pairs, phrase, 1, Qt::CaseInsensitive), 2);
    EXPECT_EQ(SearchUtil::csPdfFind(pairs, phrase, 3, Qt::CaseInsensitive), -1);  // past size - n
    EXPECT_EQ(SearchUtil::csPdfFind(pairs, phrase, -1, Qt::CaseInsensitive), -1);
    EXPECT_EQ(SearchUtil::csPdfFind(pairs, QStringList{"foo"}, 0, Qt::CaseInsensitive), -1);
}

// Runs read in order as one text. In an OFD a run may be a whole line or a single character, so a gap
// between runs is a space or nothing; in a PDF it is a space.
TEST(SearchUtilTest, MatchesOverThePageReadAsOneText)
{
    const auto ofd = SearchUtil::SpaceOrNothingBoundary;
    const auto pdf = SearchUtil::SpaceBoundary;
    const struct {
        Texts runs;
        QString text;
        SearchUtil::RunBoundary boundary;
        bool wholeWords;
        QList<Span> spans;
    } cases[] = {
        {{"填充行 5：foo bar"}, "foo bar", ofd, false, {{0, 0}}},
        {{"x", "合", "同", "y"}, "合同", ofd, false, {{1, 2}}},
        {{"合", "x", "同"}, "合同", ofd, false, {}},
        {{"foo", "bar"}, "foo bar", ofd, false, {{0, 1}}},
        {{"foo ", "bar"}, "foo  bar", ofd, false, {{0, 1}}},
        {{"foobar"}, "foo bar", ofd, false, {}},
        {{"a  b", "a\tb"}, "a b", ofd, false, {{0, 0}, {1, 1}}},
        {{"foo bar"}, "foo bar", pdf, false, {}},
        // The words are text, not a pattern.
        {{"315", "3.5"}, "3.5", pdf, false, {{1, 1}}},
        {{"f(x)"}, "(", ofd, false, {{0, 0}}},
        {{"aab", "a+b"}, "a+b", ofd, false, {{1, 1}}},
        // One hit per run where a match starts.
        {{"abab", "ab"}, "ab", pdf, false, {{0, 0}, {1, 1}}},
        // Whole words: a letter or digit right before or after drops the hit; a gap between runs does not.
        {{"cat", "concat", "cat's", "cat9"}, "cat", pdf, true, {{0, 0}, {2, 2}}},
        {{"cat", "concat", "cat's", "cat9"}, "cat", pdf, false, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{"con", "cat"}, "cat", ofd, true, {{1, 1}}},
        {{"concat cat"}, "cat", ofd, true, {{0, 0}}},
    };
    for (const auto &c : cases) {
        const SearchUtil::Pattern pattern(SearchUtil::csPdfPrepareSearch(c.text), Qt::CaseInsensitive, c.boundary,
                                          c.wholeWords);
        EXPECT_EQ(SearchUtil::findInRuns(runsOf(c.runs), pattern), c.spans)
            << describe(c.runs) << " / " << c.text.toStdString() << (c.boundary == ofd ? " (ofd)" : " (pdf)");
    }
}

TEST(SearchUtilTest, CaseRuleAppliesToTheJoinedText)
{
    const auto runs = runsOf({"ABC", "abc"});
    const QStringList words{"abc"};
    EXPECT_EQ(firstRuns(SearchUtil::findInRuns(runs, SearchUtil::Pattern(words, Qt::CaseSensitive,
                                                                        SearchUtil::SpaceOrNothingBoundary))),
              QList<int>{1});
    EXPECT_EQ(firstRuns(SearchUtil::findInRuns(runs, SearchUtil::Pattern(words, Qt::CaseInsensitive,
                                                                        SearchUtil::SpaceOrNothingBoundary))),
              (QList<int>{0, 1}));
}

// A page's text is matched a piece at a time, the stop asked before each piece and each hit: a stop ends the
// page's search at the next piece however long the page, with the hits found before it. Counted in looks.
TEST(SearchUtilTest, AStopEndsAPagesMatchingAtTheNextPiece)
{
    const int runCount = 300000;
    const QStringList noHit(runCount, QStringLiteral("filler"));
    const QStringList hitInEveryRun(runCount, QStringLiteral("needle"));
    const qsizetype length = runCount * 7 - 1;  // six characters a run, a gap between runs
    const int pieces = int((length + SearchUtil::kPieceCharacters - 1) / SearchUtil::kPieceCharacters);
    ASSERT_GT(pieces, 10);
    const SearchUtil::Pattern pattern({"needle"}, Qt::CaseInsensitive, SearchUtil::SpaceBoundary);
    const struct {
        const char *name;
        const QStringList &runs;
        int stopAtLook;  // 0: never
        int looks;       // -1: any
        int hits;
    } cases[] = {
        {"no hit, never stopped", noHit, 0, pieces, 0},
        {"no hit, stopped at the third look", noHit, 3, 3, 0},
        {"a hit in every run, never stopped", hitInEveryRun, 0, -1, runCount},
        {"a hit in every run, stopped at the third look", hitInEveryRun, 3, 3, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int looks = 0;
        const SearchUtil::Stop stopped = [&] { return ++looks >= c.stopAtLook && c.stopAtLook > 0; };
        EXPECT_EQ(SearchUtil::findInRuns(c.runs, pattern, stopped).size(), c.hits);
        if (c.looks >= 0) {
            EXPECT_EQ(looks, c.looks);
        }
    }
}

// A match that the end of a piece cuts is found whole, wherever the cut falls in it, and so is a match longer
// than several pieces.
TEST(SearchUtilTest, MatchesCutByAPiecesEndAreFoundWhole)
{
    const int piece = SearchUtil::kPieceCharacters;
    const auto ofd = SearchUtil::SpaceOrNothingBoundary;
    const auto pdf = SearchUtil::SpaceBoundary;
    const struct {
        const char *name;
        QStringList runs;  // after the filler
        QString search;
        SearchUtil::RunBoundary boundary;
        Span span;  // run numbers counted after the filler
    } cases[] = {
        {"a phrase over two runs", {"foo", "bar", "tail"}, "foo bar", pdf, {0, 1}},
        {"a word set one character a run", {QString::fromUtf8("合"), QString::fromUtf8("同"), "x"},
         QString::fromUtf8("合同"), ofd, {0, 1}},
        {"words apart by blanks", {"foo", "   ", "bar"}, "foo bar", ofd, {0, 2}},
    };
    for (const auto &c : cases) {
        for (int shift = -10; shift <= 10; ++shift) {
            for (int firstPieces : {1, 3}) {
                SCOPED_TRACE(std::string(c.name) + ", shift " + std::to_string(shift) + ", piece "
                             + std::to_string(firstPieces));
                // The filler run and its gap end `shift` characters before the piece's end, where the match
                // starts.
                QStringList runs{QString(piece * firstPieces - 1 - shift, QLatin1Char('.'))};
                runs += c.runs;
                const SearchUtil::Pattern pattern(SearchUtil::csPdfPrepareSearch(c.search), Qt::CaseInsensitive,
                                                  c.boundary);
                const QList<Span> spans = SearchUtil::findInRuns(runs, pattern);
                ASSERT_EQ(spans.size(), 1);
                EXPECT_EQ(spans[0].first, c.span.first + 1);
                EXPECT_EQ(spans[0].last, c.span.last + 1);
            }
        }
    }
    const QStringList apart{"a", QString(3 * piece, QLatin1Char(' ')), "b"};
    const QList<Span> spans = SearchUtil::findInRuns(apart, SearchUtil::Pattern({"a", "b"}, Qt::CaseInsensitive, ofd));
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans[0].last, 2) << "a match over more than three pieces";
}

// Context: up to the radius in runs before and after the runs a match covers, cut at both ends.
TEST(SearchBusTest, ContextTakesTheRadiusAroundTheMatchedRuns)
{
    RunsPage page(6, {"w0", "w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9"});
    SearchBus bus;
    const struct {
        QString word;
        int index;
        QStringList context;
    } cases[] = {
        {"w0", 0, {"w0", "w1", "w2"}},
        {"w1", 1, {"w0", "w1", "w2", "w3"}},
        {"w5", 5, {"w3", "w4", "w5", "w6", "w7"}},
        {"w9", 9, {"w7", "w8", "w9"}},
        {"w8 w9", 8, {"w6", "w7", "w8", "w9"}},
    };
    for (const auto &c : cases) {
        const auto hits = bus.searchPages(lent(page), SearchUtil::csPdfPrepareSearch(c.word),
                                          Qt::CaseInsensitive, 2);
        ASSERT_EQ(hits.size(), 1) << c.word;
        EXPECT_EQ(hits[0].page, 6);
        EXPECT_EQ(hits[0].index, c.index) << c.word;
        EXPECT_EQ(hits[0].context, c.context) << c.word;
    }

    // An OFD match over two runs keeps the radius on each side of both.
    RunsPage ofdPage(0, {"a", "b", "合", "同", "c", "d"});
    const SearchUtil::Pattern pattern({QString::fromUtf8("合同")}, Qt::CaseInsensitive,
                                      SearchUtil::SpaceOrNothingBoundary);
    const auto hits = bus.searchPages(lent(ofdPage), pattern, 1);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].index, 2);
    EXPECT_EQ(hits[0].context, (QStringList{"b", QString::fromUtf8("合"), QString::fromUtf8("同"), "c"}));
}

// Each hit knows where its matched text lies in the context as the table shows it (runs joined by single
// blanks), so the table bolds that text and nothing that merely resembles it.
TEST(SearchBusTest, HitsKnowTheMatchedTextsPlaceInTheirContext)
{
    SearchBus bus;
    const struct {
        const char *name;
        std::vector<std::string> runs;
        QString search;
        SearchUtil::RunBoundary boundary;
        QString shown;  // the context as one line
        int start, length;
    } cases[] = {
        {"one run", {"w0", "w1", "w2", "w3", "w4", "w5", "w6"}, "w5", SearchUtil::SpaceBoundary, "w3 w4 w5 w6", 6, 2},
        {"inside a run", {"x", "abcd", "y"}, "bc", SearchUtil::SpaceBoundary, "x abcd y", 3, 2},
        {"a phrase over two runs", {"a", "xfoo", "barx", "b"}, "foo bar", SearchUtil::SpaceBoundary,
         "a xfoo barx b", 3, 7},
        {"a word set one character per run", {"a", "b", "合", "同", "c"}, QString::fromUtf8("合同"),
         SearchUtil::SpaceOrNothingBoundary, QString::fromUtf8("a b 合 同 c"), 4, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunsPage page(0, c.runs);
        const SearchUtil::Pattern pattern(SearchUtil::csPdfPrepareSearch(c.search), Qt::CaseInsensitive, c.boundary);
        const auto hits = bus.searchPages(lent(page), pattern, 2);
        ASSERT_EQ(hits.size(), 1);
        EXPECT_EQ(hits[0].context.join(' '), c.shown);
        EXPECT_EQ(hits[0].hitStart, c.start);
        EXPECT_EQ(hits[0].hitLength, c.length);
    }
}

// A stop that comes while a page's text is matched (here, as soon as its runs are read) ends that page's
// matching at once: none of its many hits is listed, and the next page is not read.
TEST(SearchBusTest, AStopDuringAPagesMatchingEndsIt)
{
    class StoppingPage : public RunsPage {
    public:
        StoppingPage(int pageNo, ofd::RenderControl &control)
            : RunsPage(pageNo, std::vector<std::string>(100000, "word")), _control(control)
        {
        }
        const std::vector<ofd::TextElement> &getTextElements() const override
        {
            ++reads;
            _control.abort();
            return RunsPage::getTextElements();
        }
        mutable int reads = 0;

    private:
        ofd::RenderControl &_control;
    };
    ofd::RenderControl control;
    StoppingPage first(0, control);
    StoppingPage second(1, control);
    std::vector<std::shared_ptr<ofd::ITextContainer>> pages = lent(first);
    pages.push_back(lent(second).front());
    SearchBus bus;
    const SearchUtil::Pattern pattern({"word"}, Qt::CaseInsensitive, SearchUtil::SpaceBoundary);
    EXPECT_TRUE(bus.searchPages(pages, pattern, 0, &control).isEmpty());
    EXPECT_EQ(first.reads, 1);
    EXPECT_EQ(second.reads, 0);

    ofd::RenderControl never;
    EXPECT_EQ(bus.searchPages(lent(first), pattern, 0, &never).size(), 100000) << "unstopped, the page has its hits";
}

class SearchBusFakeTest : public testing::Test {
protected:
    // A document of `pages` pages whose page i reads "word i".
    std::shared_ptr<Engineer> openPages(int pages, const QString &suffix = "pdf")
    {
        engine = std::make_shared<FakeEngine>();
        engine->config.pageCount = pages;
        for (int i = 0; i < pages; ++i)
            engine->config.pageTexts.push_back("word " + std::to_string(i));
        return openFakeDocument(engine, suffix);
    }

    std::shared_ptr<FakeEngine> engine;
};

// Five pages a block, then the rest; with wrap-around the pages before the start page follow.
TEST_F(SearchBusFakeTest, SearchesInBlocksAndReportsProgress)
{
    QList<int> fromSeven;
    for (int page : {7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6})
        fromSeven.append(page);
    const struct {
        int startPage;
        Qt::MatchFlags flags;
        QList<int> progress;
        QList<int> pages;
        int batches;
    } cases[] = {
        {0, {}, {0, 41, 83, 100}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 3},
        {7, Qt::MatchWrap, {0, 41, 83, 100}, fromSeven, 3},
        {7, {}, {0, 100}, {7, 8, 9, 10, 11}, 1},
    };
    const std::shared_ptr<Engineer> document = openPages(12);
    ASSERT_NE(document, nullptr);
    for (const auto &c : cases) {
        ThreadedSearch search;
        ASSERT_TRUE(search.bus->start(document.get(), {"word"}, c.startPage, c.flags, 2));
        ASSERT_TRUE(search.waitForEnd());
        EXPECT_EQ(search.progress, c.progress) << "from " << c.startPage;
        EXPECT_EQ(pagesOf(search.hits()), c.pages) << "from " << c.startPage;
        EXPECT_EQ(search.batches.size(), c.batches);
        EXPECT_EQ(search.events.last(), "finished");
        EXPECT_FALSE(search.bus->isRunning());
        EXPECT_EQ(search.blocksUnderWayAtEnd.load(), 0);
    }
}

TEST_F(SearchBusFakeTest, RefusesWhatItCannotSearch)
{
    const std::shared_ptr<Engineer> document = openPages(3);
    ASSERT_NE(document, nullptr);
    const struct {
        const char *name;
        const Engineer *engineer;
        QStringList keywords;
        int startPage;
        int radius;
    } cases[] = {
        {"no document", nullptr, {"word"}, 0, 2},
        {"no keywords", document.get(), {}, 0, 2},
        {"negative start page", document.get(), {"word"}, -1, 2},
        {"start page past the end", document.get(), {"word"}, 3, 2},
        {"negative radius", document.get(), {"word"}, 0, -1},
    };
    ThreadedSearch search;
    for (const auto &c : cases)
        EXPECT_FALSE(search.bus->start(c.engineer, c.keywords, c.startPage, {}, c.radius)) << c.name;

    document->close();  // no pages any more
    EXPECT_FALSE(search.bus->start(document.get(), {"word"}, 0, {}, 2));
    QTest::qWait(20);
    EXPECT_TRUE(search.progress.isEmpty());
    EXPECT_TRUE(search.events.isEmpty());
}

TEST_F(SearchBusFakeTest, RefusesASecondStartWhileRunningAndStartsAgainAfterwards)
{
    const std::shared_ptr<Engineer> document = openPages(40);
    ASSERT_NE(document, nullptr);
    ThreadedSearch search;
    // Hold the worker inside its first block until the second start has been tried.
    search.holdAtFirstBatch();
    ASSERT_TRUE(search.bus->start(document.get(), {"word"}, 0, {}, 0));
    ASSERT_TRUE(search.waitUntilHeld());
    EXPECT_TRUE(search.bus->isRunning());
    EXPECT_FALSE(search.bus->start(document.get(), {"word"}, 0, {}, 0));
    search.releaseHold();
    ASSERT_TRUE(search.waitForEnd());
    EXPECT_EQ(search.hits().size(), 40);

    search.events.clear();
    ASSERT_TRUE(search.bus->start(document.get(), {"word 3"}, 0, {}, 0));
    ASSERT_TRUE(search.waitForEnd());
    EXPECT_EQ(search.events.last(), "finished");
}

// A cancel lets the running block end; then `canceled` and nothing more.
TEST_F(SearchBusFakeTest, CancelEndsAfterTheRunningBlock)
{
    const std::shared_ptr<Engineer> document = openPages(12);
    ASSERT_NE(document, nullptr);
    ThreadedSearch search;
    QObject::connect(search.bus, &SearchBus::found, search.bus, [&] { search.bus->cancel(); }, Qt::DirectConnection);
    ASSERT_TRUE(search.bus->start(document.get(), {"word"}, 0, {}, 2));
    ASSERT_TRUE(search.waitForEnd());
    QTest::qWait(50);
    EXPECT_EQ(search.events, (QStringList{"found", "canceled"}));
    EXPECT_EQ(pagesOf(search.hits()), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(search.progress, (QList<int>{0, 41}));
    EXPECT_FALSE(search.bus->isRunning());
}

// However many hits a block finds, the search logs one line for it: a line a hit (a page of a hundred thousand
// words, every one a hit) kept the worker and the log's writer busy for seconds that no stop reached.
TEST_F(SearchBusFakeTest, LogsOneLineABlockWhateverItsHits)
{
    engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 7;
    std::string words;
    for (int i = 0; i < 500; ++i)
        words += "word\n";
    engine->config.pageTexts.assign(7, words);
    const std::shared_ptr<Engineer> document = openFakeDocument(engine, "pdf");
    ASSERT_NE(document, nullptr);
    marvane::test::SearchLogLines lines;
    ThreadedSearch search;
    ASSERT_TRUE(search.bus->start(document.get(), {"word"}, 0, {}, 0));
    ASSERT_TRUE(search.waitForEnd());
    EXPECT_EQ(search.hits().size(), 7 * 500);
    EXPECT_EQ(lines.count(), 2) << "a line for each of the two blocks";
}

// The worker shares the document while it runs: closing and dropping it mid-search ends the search.
TEST_F(SearchBusFakeTest, ADocumentClosedMidSearchEndsTheSearch)
{
    std::shared_ptr<Engineer> document = openPages(1000);
    ASSERT_NE(document, nullptr);
    std::weak_ptr<Engineer> watch = document;
    ThreadedSearch search;
    search.holdAtFirstBatch();
    ASSERT_TRUE(search.bus->start(document.get(), {"word"}, 0, {}, 2));
    ASSERT_TRUE(search.waitUntilHeld());
    document->close();
    document.reset();
    EXPECT_FALSE(watch.expired());  // the worker still holds it
    search.releaseHold();
    ASSERT_TRUE(search.waitForEnd());
    EXPECT_EQ(search.events.last(), "finished");
    EXPECT_LT(search.hits().size(), 1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.expired(); }, 5000));
}

// A page whose text takes as long as a hostile one (the fake reads its runs until the file's operation
// control is aborted): a cancel, or the document's close, stops the block within that page, and the pages
// after it in the block are not read.
TEST_F(SearchBusFakeTest, ACancelOrACloseStopsABlockWithinThePageItReads)
{
    const struct {
        const char *name;
        bool close;
        const char *lastEvent;
    } cases[] = {{"cancelled", false, "canceled"}, {"document closed", true, "finished"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Engineer> document = openPages(12);
        ASSERT_NE(document, nullptr);
        engine->config.textUntilAborted = true;
        ThreadedSearch search;
        ASSERT_TRUE(search.bus->start(document.get(), {"word"}, 0, {}, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return engine->textRunReads > 0; }, 10000));
        if (c.close)
            document->close();
        else
            search.bus->cancel();
        ASSERT_TRUE(search.waitForEnd(10000));
        EXPECT_EQ(search.events.last(), c.lastEvent);
        EXPECT_EQ(engine->abortedTextReads, 1);
        EXPECT_EQ(engine->textRunReads, 1) << "the block stopped before its next page";
        EXPECT_TRUE(search.hits().isEmpty());
        EXPECT_EQ(search.blocksUnderWayAtEnd.load(), 0) << "the stopped block is over when the end is told";
        ASSERT_EQ_WITHIN(engine->handlersDeleted.load(), c.close ? 1 : 0, 5000);
    }
}

// The search reads text under the engine lock while the render thread renders the same document (meant
// for ThreadSanitizer too).
TEST_F(SearchBusFakeTest, SearchesBesideTheRenderThread)
{
    const std::shared_ptr<Engineer> document = openPages(60);
    ASSERT_NE(document, nullptr);
    marvane::test::ThreadedRenderer threaded(document.get());
    int requested = 0;
    ThreadedSearch search;
    ASSERT_TRUE(search.bus->start(document.get(), {"word"}, 0, {}, 2));
    for (int page = 0; page < 60; ++page) {
        if (threaded.renderer.requestPage(page, QSize(60, 80), RenderOptions()) != 0)
            ++requested;
    }
    ASSERT_TRUE(search.waitForEnd());
    EXPECT_TRUE(QTest::qWaitFor([&] { return threaded.rendered.count() == requested; }, 30000));
    EXPECT_EQ(search.hits().size(), 60);
    EXPECT_EQ(engine->overlaps.load(), 0);
}

// The real engines hand out the text of pages that were never shown.
TEST(SearchRealDocumentTest, FindsTextOnPagesNeverRendered)
{
    QTemporaryDir folder;
    std::vector<std::string> contents(50);
    contents[49] = "BT /F1 12 Tf 72 700 Td (the needle in the haystack) Tj ET";
    const QString pdfPath = folder.filePath("fifty.pdf");
    ASSERT_TRUE(torvic::test::writeBytes(pdfPath, torvic::test::pagesPdf(50, contents)));
    const std::shared_ptr<Engineer> pdf = Engineer::makeEngineer(pdfPath);
    ASSERT_NE(pdf, nullptr);

    const struct {
        std::shared_ptr<Engineer> document;
        QString text;
        QList<int> pages;
        QString contextHas;
    } cases[] = {
        {pdf, "haystack", {49}, "haystack"},
        {pdf, "needle in the", {49}, "needle"},
        {Engineer::makeEngineer(marvane::test::corpusPath("ofd/multi_page.ofd")),
         QString::fromUtf8("第 4 页内容"), {2}, QString::fromUtf8("第 4 页内容")},
        {Engineer::makeEngineer(marvane::test::corpusPath("ofd/multi_page.ofd")),
         QString::fromUtf8("行 5：ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdef"), {0, 0, 1, 2, 3}, QString::fromUtf8("行 5")},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.document, nullptr);
        ThreadedSearch search;
        ASSERT_TRUE(search.bus->start(c.document.get(), SearchUtil::csPdfPrepareSearch(c.text), 0, {}, 2))
            << c.text;
        ASSERT_TRUE(search.waitForEnd());
        const OfdSearchResults hits = search.hits();
        EXPECT_EQ(pagesOf(hits), c.pages) << c.text;
        for (const SearchResult &hit : hits)
            EXPECT_TRUE(hit.context.join(' ').contains(c.contextHas)) << hit.context.join(' ');
    }
}
