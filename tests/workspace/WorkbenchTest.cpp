// A document tab's workbench: its holders, the open flow over the real engines (the error report, the
// password prompt and a cancelled prompt), and the order in which it lets go of a document (its search and
// renders stop first).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "Canvas.h"
#include "EngineLock.h"
#include "FakeEngine.h"
#include "GuiTestSupport.h"
#include "MsgBox.h"
#include "PageThumbGridHolderWidget.h"
#include "QtPrinters.h"
#include "ReadToolCont.h"
#include "SearchBar.h"
#include "SearchProgressTips.h"
#include "SidebarCont.h"
#include "StampTipsFactory.h"
#include "StatusBar.h"
#include "SvgButton.h"
#include "TestSupport.h"
#include "WaitFor.h"
#include "Toolbar.h"
#include "Workbench.h"
#include "WorkbenchHost.h"

using marvane::test::FakeEngine;

namespace {

TEST(WorkbenchTest, HoldersKnowTheirWorkbenchAndTheDocumentViewHoldsTheCanvas)
{
    Workbench workbench(nullptr);
    EXPECT_EQ(workbench.mWnd(), nullptr) << "no main window as parent";
    DocumentHolderWidget *holder = workbench.docHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getWorkbench(), &workbench);
    ASSERT_NE(holder->canvas(), nullptr);
    EXPECT_TRUE(holder->isAncestorOf(holder->canvas()));
    EXPECT_EQ(holder->canvas()->document(), nullptr);
    EXPECT_NE(workbench.toolbar(), nullptr);
    EXPECT_EQ(workbench.engineer(), nullptr);

    QWidget plain;
    HolderWidget bare(nullptr, &plain);
    EXPECT_EQ(bare.getWorkbench(), nullptr) << "a parent that is no workbench";
    EXPECT_EQ(bare.canvas(), nullptr);
}

// A message box shown now; null when none is.
MsgBox *shownMsgBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<MsgBox *>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// Notes what a workbench asks of the window it lives in.
struct RecordingHost : WorkbenchHost {
    void openFileDialog() override { calls << "open"; }
    void openCurWorkbenchFileDialog(Workbench *workbench) override
    {
        calls << "open in this tab";
        tab = workbench;
    }
    void closeWindow() override { calls << "close"; }
    void toggleFullScreen() override { calls << "full screen"; }
    void startSlide() override { calls << "slide"; }
    void showHomeTab() override { calls << "home"; }

    QStringList calls;
    Workbench *tab = nullptr;
};

TEST(WorkbenchTest, TheTabsControlsReachItsHostAndDoNothingWithoutOne)
{
    for (const bool hosted : {true, false}) {
        SCOPED_TRACE(hosted ? "hosted" : "no host");
        RecordingHost host;
        Workbench workbench(nullptr, hosted ? &host : nullptr);
        WorkbenchHost *const expected = hosted ? &host : nullptr;
        EXPECT_EQ(workbench.mWnd(), expected);
        EXPECT_EQ(workbench.docHolder()->mWnd(), expected);
        EXPECT_EQ(workbench.gridHolder()->mWnd(), expected);
        workbench.resize(1100, 700);
        workbench.show();

        Toolbar *toolbar = workbench.toolbar();
        QTest::mouseClick(toolbar->topButton(QStringLiteral("首页")), Qt::LeftButton);
        // An empty tab opens the chosen file in itself; a tab with a document leaves the button alone.
        QTest::mouseClick(toolbar->topButton(QStringLiteral("打开")), Qt::LeftButton);
        ASSERT_TRUE(workbench.openDocument(marvane::test::corpusPath("pdf/four_pages.pdf")));
        QTest::mouseClick(toolbar->topButton(QStringLiteral("打开")), Qt::LeftButton);
        SvgButton *fullScreen = workbench.docHolder()->statusbar()->button(QStringLiteral("全屏显示"));
        ASSERT_NE(fullScreen, nullptr);
        QTest::mouseClick(fullScreen, Qt::LeftButton);
        auto *reading = static_cast<ReadToolCont *>(toolbar->getToolContainer(Toolbar::Reading));
        QWidget *slide = reading->control(QStringLiteral("幻灯片"));
        ASSERT_NE(slide, nullptr);
        QTest::mouseClick(slide, Qt::LeftButton);

        const QStringList asked{"home", "open in this tab", "full screen", "slide"};
        EXPECT_EQ(host.calls, hosted ? asked : QStringList());
        EXPECT_EQ(host.tab, hosted ? &workbench : nullptr);
    }
}

TEST(WorkbenchTest, TheSealBarComesFromTheInstalledMakerAndSitsHiddenAboveTheCanvas)
{
    struct Case {
        const char *name;
        bool installed;
    };
    for (const Case c : {Case{"maker installed", true}, Case{"no maker: placeholder", false}}) {
        SCOPED_TRACE(c.name);
        QWidget *made = nullptr;
        if (c.installed)
            StampTipsMaker::install([&made](QWidget *parent) {
                made = new QWidget(parent);
                made->setFixedHeight(25);
                made->show();  // the holder hides it whatever the maker did
                return made;
            });
        Workbench workbench(nullptr);
        StampTipsMaker::install({});
        workbench.resize(900, 600);
        workbench.show();
        DocumentHolderWidget *holder = workbench.docHolder();
        QWidget *bar = holder->stampTips();
        ASSERT_NE(bar, nullptr);
        if (c.installed)
            EXPECT_EQ(bar, made);
        EXPECT_EQ(bar->parentWidget(), holder);
        EXPECT_TRUE(bar->isHidden());

        // Shown (as a seal check does), it takes the canvas's top and the canvas moves down under it.
        Canvas *canvas = holder->canvas();
        const QRect before = canvas->geometry();
        bar->setFixedHeight(25);
        bar->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->geometry() != before; }, 2000));
        EXPECT_EQ(bar->geometry(), QRect(before.left(), before.top(), before.width(), 25));
        EXPECT_EQ(canvas->geometry(), before.adjusted(0, 25, 0, 0));
    }
}

// Records reported errors instead of showing the box, and restores the program's hooks after each test.
class WorkbenchOpenTest : public testing::Test {
protected:
    void SetUp() override
    {
        Workbench::setErrorReport([this](ErrorHandler::DocumentError error) { reported << int(error); });
    }
    void TearDown() override
    {
        Workbench::setErrorReport({});
        Workbench::setHandlerFactory({});
        Engineer::setPasswordPrompt({});
    }
    static void answerPrompt(std::optional<QString> answer)
    {
        // The answer is given once; asked again after a wrong one, the prompt is cancelled.
        Engineer::setPasswordPrompt([answer](QString &password, bool lastWasWrong) {
            if (!answer || lastWasWrong)
                return false;
            password = *answer;
            return true;
        });
    }

    QTemporaryDir folder;
    QList<int> reported;
};

TEST_F(WorkbenchOpenTest, OpenAndGenerateRunTheOpenFlow)
{
    ASSERT_TRUE(folder.isValid());
    const QString image = folder.filePath("picture.png");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(image));

    using Call = std::function<bool(Workbench &)>;
    auto open = [](const QString &path) { return [path](Workbench &w) { return w.openDocument(path); }; };
    const QString encrypted = marvane::test::corpusPath("pdf/aes256_user_password.pdf");
    struct Case {
        const char *name;
        std::optional<QString> password;  // none: the prompt is cancelled
        Call call;
        bool opened;
        QList<int> reported;
        bool cancelled;
    };
    const QList<Case> cases{
        {"OFD", {}, open(marvane::test::corpusPath("ofd/helloworld.ofd")), true, {}, false},
        {"PDF", {}, open(marvane::test::corpusPath("pdf/four_pages.pdf")), true, {}, false},
        {"empty path", {}, open(QString()), false, {}, false},
        {"missing file", {}, open(folder.filePath("missing.ofd")), false, {ErrorHandler::FileNotFound}, false},
        {"not a package", {}, open(marvane::test::corpusPath("ofd/not_a_zip.ofd")), false,
         {ErrorHandler::InvalidFileFormat}, false},
        {"right password", QString("usersecret"), open(encrypted), true, {}, false},
        {"wrong password, then the second prompt cancelled", QString("guess"), open(encrypted), false, {}, true},
        {"prompt cancelled", std::nullopt, open(encrypted), false, {}, true},
        {"new OFD", {}, [&](Workbench &w) { return w.generateDocument(folder.filePath("new.ofd")); }, true, {},
         false},
        {"new PDF", {}, [&](Workbench &w) { return w.generateDocument(folder.filePath("new.pdf")); }, true, {},
         false},
        {"picture document", {},
         [&](Workbench &w) { return w.generateImageDocument(folder.filePath("picture.ofd"), image); }, true, {},
         false},
        {"picture document without a picture", {},
         [&](Workbench &w) { return w.generateImageDocument(folder.filePath("none.ofd"), QString()); }, false, {},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        answerPrompt(c.password);
        Workbench workbench(nullptr);
        EXPECT_EQ(c.call(workbench), c.opened);
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(workbench.openCancelled(), c.cancelled);
        Canvas *canvas = workbench.docHolder()->canvas();
        if (c.opened) {
            ASSERT_NE(workbench.engineer(), nullptr);
            EXPECT_EQ(workbench.engineer()->status(), Engineer::Ready);
            EXPECT_EQ(canvas->document(), workbench.engineer());
            EXPECT_GT(canvas->documentSize().height(), 0) << "laid out";
        } else {
            EXPECT_EQ(workbench.engineer(), nullptr) << "a failed document is dropped";
            EXPECT_EQ(canvas->document(), nullptr);
        }
    }
}

// A package with a page whose XML is cut short opens with its other pages, and the user is told which page
// could not be read: by the report the program installs, or else by a warning that does not block.
TEST_F(WorkbenchOpenTest, PagesThatCannotBeReadAreReportedAfterTheOpen)
{
    const std::string ns = "xmlns:ofd=\"http://www.ofdspec.org/2016\"";
    const std::string page = "<ofd:Page " + ns + "><ofd:Content><ofd:Layer ID=\"5\"/></ofd:Content></ofd:Page>";
    const QString path = folder.filePath("damaged.ofd");
    ASSERT_TRUE(marvane::test::writeZip(
        path, {{"OFD.xml", "<ofd:OFD " + ns + "><ofd:DocBody><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                           "</ofd:DocBody></ofd:OFD>"},
               {"Doc_0/Document.xml",
                "<ofd:Document " + ns + "><ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 100 100"
                "</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData><ofd:Pages>"
                "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
                "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/>"
                "<ofd:Page ID=\"3\" BaseLoc=\"Pages/Page_2/Content.xml\"/></ofd:Pages></ofd:Document>"},
               // The first page is damaged: it is found so when it is read to be shown, as every page is.
               {"Doc_0/Pages/Page_0/Content.xml", page.substr(0, page.size() - 20)},
               {"Doc_0/Pages/Page_1/Content.xml", page},
               {"Doc_0/Pages/Page_2/Content.xml", page}}));
    EXPECT_EQ(Toolbar::unreadablePagesMessage({1}), QStringLiteral("文档中有 1 页无法读取（第 2 页），这些页面显示为空白或不完整。"));

    std::vector<int> pages;
    Toolbar::setUnreadablePagesReport([&pages](QWidget *, const std::vector<int> &unreadable) { pages = unreadable; });
    {
        Workbench workbench(nullptr);
        ASSERT_TRUE(workbench.openDocument(path));
        EXPECT_EQ(workbench.engineer()->pageCount(), 3);
        EXPECT_TRUE(pages.empty()) << "the open reads no page";
        workbench.show();
        EXPECT_TRUE(QTest::qWaitFor([&pages] { return !pages.empty(); }, 5000));
        EXPECT_EQ(pages, std::vector<int>({0}));
        EXPECT_TRUE(reported.isEmpty());
    }
    Toolbar::setUnreadablePagesReport({});

    // Without a report: a warning box shows, once the window shows, while the document stays open and usable.
    Workbench workbench(nullptr);
    ASSERT_TRUE(workbench.openDocument(path));
    const auto shownBox = [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<MsgBox *>(widget); candidate && candidate->isVisible())
                return candidate;
        return static_cast<MsgBox *>(nullptr);
    };
    QTest::qWait(200);
    EXPECT_EQ(shownBox(), nullptr) << "not before its window";
    workbench.show();
    MsgBox *box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<MsgBox *>(widget); candidate && candidate->isVisible())
                box = candidate;
        return box != nullptr;
    }, 5000));
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->titleLabel()->text(), Toolbar::unreadablePagesMessage({0}));
    EXPECT_TRUE(workbench.engineer()->isOpened());
    box->close();
}

TEST_F(WorkbenchOpenTest, AFailedOpenAfterASuccessfulOneLeavesTheCanvasEmpty)
{
    auto first = std::make_shared<FakeEngine>();
    Workbench::setHandlerFactory(first->factory());
    Workbench workbench(nullptr);
    ASSERT_TRUE(workbench.openDocument(first->documentPath()));
    Canvas *canvas = workbench.docHolder()->canvas();
    EXPECT_EQ(canvas->document(), workbench.engineer());

    // Another file replaces the document: the first is closed and its handler released (both by the page-size
    // reader's thread when it still held a page, as close does not wait for it).
    auto second = std::make_shared<FakeEngine>();
    second->config.pageCount = 7;
    Workbench::setHandlerFactory(second->factory());
    ASSERT_TRUE(workbench.openDocument(second->documentPath()));
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first->closes == 1 && first->handlersDeleted == 1; }));
    EXPECT_EQ(first->closes, 1);
    EXPECT_EQ(canvas->document(), workbench.engineer());
    EXPECT_EQ(workbench.engineer()->pageCount(), 7);

    auto broken = std::make_shared<FakeEngine>();
    broken->config.openFails = true;
    Workbench::setHandlerFactory(broken->factory());
    EXPECT_FALSE(workbench.openDocument(broken->documentPath()));
    EXPECT_TRUE(QTest::qWaitFor([&second] { return second->handlersDeleted == 1; }));
    EXPECT_EQ(canvas->document(), nullptr);
    EXPECT_EQ(reported, QList<int>{ErrorHandler::InvalidFileFormat});
}

TEST_F(WorkbenchOpenTest, AWorkbenchDestroyedDuringASlowRenderDropsTheRest)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 30;
    engine->config.renderDelay = std::chrono::milliseconds(400);
    Workbench::setHandlerFactory(engine->factory());
    auto workbench = std::make_unique<Workbench>(nullptr);
    workbench->resize(900, 1200);
    workbench->docHolder()->canvas()->setScreenDpi(72);
    workbench->show();
    ASSERT_TRUE(workbench->openDocument(engine->documentPath()));
    // Pages are asked for when they are painted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->waitForRenderStarted(std::chrono::milliseconds(1)); }));

    // Several pages are visible: one render runs, the others wait in the render thread's queue. The tab
    // goes at once; the document goes when the running render ends.
    workbench.reset();
    ASSERT_EQ_WITHIN(engine->handlersDeleted.load(), 1, 5000);
    EXPECT_EQ(engine->closes, 1);
    EXPECT_EQ(engine->overlaps, 0) << "the document went after the running render";
    QTest::qWait(20);
    EXPECT_EQ(engine->renders, 1) << "requests behind the running render were answered without rendering";
}

// An engine operation that does not stop (the fake holds it inside the engine for up to 30 s, whatever its
// control says): the tab closes at once with its render and its search block still there, and the
// document goes exactly once when they end, off the GUI thread.
TEST_F(WorkbenchOpenTest, ATabClosesAtOnceWhileItsRenderAndSearchAreInsideTheEngine)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 30;
    engine->config.pageTexts = std::vector<std::string>(30, "word");
    Workbench::setHandlerFactory(engine->factory());
    auto workbench = std::make_unique<Workbench>(nullptr);
    workbench->resize(900, 700);
    workbench->docHolder()->canvas()->setScreenDpi(72);
    ASSERT_TRUE(workbench->openDocument(engine->documentPath()));
    engine->blockOperations();
    workbench->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->operationBlocked(); }, 10000));
    QPointer<SearchBar> search = workbench->docHolder()->sidebarCont()->getSearchBar();
    ASSERT_FALSE(search.isNull());
    search->searchContext(QStringLiteral("word"));
    ASSERT_TRUE(search->isSearching());

    workbench.reset();
    EXPECT_TRUE(engine->operationBlocked()) << "the tab closed while the render ran";
    EXPECT_EQ(engine->handlersDeleted, 0);
    EXPECT_EQ(EngineLock::filesStillInUse(), 1);

    engine->unblockOperations();
    ASSERT_EQ_WITHIN(engine->handlersDeleted.load(), 1, 10000);
    EXPECT_EQ(engine->closes, 1);
    EXPECT_EQ(engine->handlersDeletedOnGuiThread, 0);
    EXPECT_EQ(engine->handlersDeletedWhileInside, 0);
    EXPECT_EQ(engine->overlaps, 0);
    EXPECT_EQ(EngineLock::filesStillInUse(), 0);
}

// A page that would work on for a minute: closing its tab ends the render at once (its control is aborted
// before the engine lock is waited for), and so does a scroll that takes the page out of reach.
TEST_F(WorkbenchOpenTest, ARenderNoLongerWantedEndsAtOnceWhenItsTabClosesOrItsPageScrollsAway)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 30;
    engine->config.rendersUntilAborted = true;
    Workbench::setHandlerFactory(engine->factory());
    auto workbench = std::make_unique<Workbench>(nullptr);
    workbench->resize(900, 700);
    Canvas *canvas = workbench->docHolder()->canvas();
    canvas->setScreenDpi(72);
    workbench->show();
    ASSERT_TRUE(workbench->openDocument(engine->documentPath()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->waitForRenderStarted(std::chrono::milliseconds(1)); }));

    canvas->gotoPage(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->abortedRenders == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->waitForRenderStarted(std::chrono::milliseconds(1), 2); }));

    workbench.reset();
    ASSERT_EQ_WITHIN(engine->abortedRenders.load(), 2, 5000);
    ASSERT_EQ_WITHIN(engine->handlersDeleted.load(), 1, 5000);
    EXPECT_EQ(engine->overlaps, 0);
}

// Pages the engine draws in part show as drawn, and the user is told once per page.
TEST_F(WorkbenchOpenTest, PagesDrawnInPartAreReportedOncePerPage)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 6;
    engine->config.rendersDrawnInPart = true;
    Workbench::setHandlerFactory(engine->factory());
    std::vector<std::vector<int>> reports;
    Toolbar::setUnreadablePagesReport(
        [&reports](QWidget *, const std::vector<int> &pages) { reports.push_back(pages); });
    Workbench workbench(nullptr);
    workbench.resize(900, 3000);
    Canvas *canvas = workbench.docHolder()->canvas();
    canvas->setScreenDpi(72);
    workbench.show();
    ASSERT_TRUE(workbench.openDocument(engine->documentPath()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->hasCachedImage(0) && canvas->hasCachedImage(1); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 5000));
    // The same pages drawn again (the cache dropped) are not told again.
    const int renders = engine->renders;
    canvas->invalidatePageCache();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->renders > renders && canvas->hasCachedImage(0); }, 5000));
    QTest::qWait(50);
    std::vector<int> told;
    for (const std::vector<int> &pages : reports)
        told.insert(told.end(), pages.begin(), pages.end());
    std::sort(told.begin(), told.end());
    EXPECT_TRUE(std::adjacent_find(told.begin(), told.end()) == told.end()) << "each page once";
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[0], 0);
    EXPECT_EQ(told[1], 1);
    Toolbar::setUnreadablePagesReport({});
}

// Without an installed report the notice is a box that does not block, and never a second one over it: pages
// found drawn in part while it shows are told in the next box, when the first closes.
TEST_F(WorkbenchOpenTest, PagesDrawnInPartWhileTheNoticeShowsAreToldWhenItCloses)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 12;
    engine->config.rendersDrawnInPart = true;
    Workbench::setHandlerFactory(engine->factory());
    Workbench workbench(nullptr);
    workbench.resize(900, 700);
    Canvas *canvas = workbench.docHolder()->canvas();
    canvas->setScreenDpi(72);
    workbench.show();
    ASSERT_TRUE(workbench.openDocument(engine->documentPath()));
    const auto shownBoxes = [] {
        QList<MsgBox *> boxes;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<MsgBox *>(widget); box && box->isVisible())
                boxes << box;
        return boxes;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBoxes().size() == 1; }, 5000));
    MsgBox *first = shownBoxes().first();
    const QString firstText = first->titleLabel()->text();
    EXPECT_TRUE(firstText.contains(QStringLiteral("（第 1"))) << firstText.toStdString();

    // Pages further on are drawn in part while the box shows: no second box comes.
    canvas->gotoPage(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->hasCachedImage(10); }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(shownBoxes().size(), 1);

    first->close();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<MsgBox *> boxes = shownBoxes();
        return boxes.size() == 1 && boxes.first()->titleLabel()->text() != firstText;
    }, 5000));
    const QString secondText = shownBoxes().first()->titleLabel()->text();
    EXPECT_TRUE(secondText.contains(QStringLiteral("11"))) << secondText.toStdString();
    EXPECT_FALSE(secondText.contains(QStringLiteral("（第 1、"))) << "page 1 was told before";
    shownBoxes().first()->close();
}

// The notice of a document's pages belongs to the window, which outlives the tab, but it closes with its
// document: when the tab closes, and when the tab opens another file.
TEST_F(WorkbenchOpenTest, TheNoticeOfADocumentClosesWithIt)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 3;
    Workbench::setHandlerFactory(engine->factory());
    QWidget window;
    window.resize(900, 700);
    auto *layout = new QVBoxLayout(&window);
    struct Ending {
        const char *what;
        std::function<void(std::unique_ptr<Workbench> &)> end;
    };
    const Ending endings[] = {
        {"the tab closes", [](std::unique_ptr<Workbench> &tab) { tab.reset(); }},
        {"the tab opens another file",
         [&engine](std::unique_ptr<Workbench> &tab) {
             engine->config.rendersDrawnInPart = false;
             ASSERT_TRUE(tab->openDocument(engine->documentPath()));
         }},
    };
    for (const Ending &ending : endings) {
        SCOPED_TRACE(ending.what);
        engine->config.rendersDrawnInPart = true;
        auto tab = std::make_unique<Workbench>(nullptr);
        layout->addWidget(tab.get());
        tab->docHolder()->canvas()->setScreenDpi(72);
        window.show();
        ASSERT_TRUE(tab->openDocument(engine->documentPath()));
        QPointer<MsgBox> notice;
        ASSERT_TRUE_WITHIN(notice = shownMsgBox(), 5000);
        EXPECT_EQ(notice->parentWidget(), &window);

        ending.end(tab);
        ASSERT_TRUE_WITHIN(notice.isNull(), 5000);
        QTest::qWait(100);
        EXPECT_EQ(shownMsgBox(), nullptr) << "none for the next file either";
    }
}

// A search started while the notice of pages drawn in part shows: the notice is a window over the tab's
// window, and the search's progress tip is drawn inside the tab's window, so the notice stays whole above it.
TEST_F(WorkbenchOpenTest, TheSearchTipIsDrawnInsideTheWindowUnderItsNotice)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 12;
    engine->config.rendersDrawnInPart = true;
    for (int page = 0; page < 12; ++page)
        engine->config.pageTexts.push_back("word " + std::to_string(page));
    Workbench::setHandlerFactory(engine->factory());
    Workbench workbench(nullptr);
    workbench.resize(900, 700);
    workbench.docHolder()->canvas()->setScreenDpi(72);
    workbench.show();
    ASSERT_TRUE(workbench.openDocument(engine->documentPath()));
    MsgBox *notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<MsgBox *>(widget); box && box->isVisible())
                notice = box;
        return notice != nullptr;
    }, 5000));

    // The search stays in its first block (the page's text is read until the search stops): the tip holds still.
    engine->config.textUntilAborted = true;
    SearchBar *search = workbench.docHolder()->sidebarCont()->getSearchBar();
    search->searchContext(QStringLiteral("word"));
    ASSERT_TRUE(search->isSearching());
    SearchProgressTips *tip = SearchProgressTips::of(&workbench);
    ASSERT_TRUE(tip->isVisible());

    EXPECT_TRUE(notice->isWindow());
    EXPECT_EQ(notice->parentWidget(), &workbench);
    EXPECT_FALSE(tip->isWindow());
    EXPECT_FALSE(QApplication::topLevelWidgets().contains(tip)) << "a window of its own could cover the notice";
    EXPECT_EQ(tip->pos(), QPoint((workbench.width() - tip->width()) / 2, (workbench.height() - tip->height()) / 2));
    // The tip's box appears in the window's own picture, as it draws itself.
    auto *box = tip->findChild<QWidget *>(QStringLiteral("rootWidget"));
    ASSERT_NE(box, nullptr);
    const QRect inWindow(box->mapTo(&workbench, QPoint(0, 0)), box->size());
    EXPECT_EQ(marvane::test::grabImage(workbench).copy(inWindow), marvane::test::grabImage(*box));

    search->cancel();
    EXPECT_FALSE(tip->isVisible());
    notice->close();
}

// A tab lets go of its document in two ways: another file opened in it, or the tab closed. Either way the
// tab's search stops (its thread joined, the tip hidden) before the engine closes.
TEST_F(WorkbenchOpenTest, ASearchStopsBeforeItsDocumentClosesOnANewOpenOrATabClose)
{
    constexpr int kPages = 20000;
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = kPages;
    for (int page = 0; page < kPages; ++page)
        engine->config.pageTexts.push_back("word " + std::to_string(page));
    auto other = std::make_shared<FakeEngine>();

    for (const bool closeTab : {false, true}) {
        SCOPED_TRACE(closeTab ? "tab closed" : "another file opened");
        const int textRequestsBefore = engine->textPageRequests;
        const int closesBefore = engine->closes;
        Workbench::setHandlerFactory(engine->factory());
        auto workbench = std::make_unique<Workbench>(nullptr);
        ASSERT_TRUE(workbench->openDocument(engine->documentPath()));
        QPointer<SearchBar> search = workbench->docHolder()->sidebarCont()->getSearchBar();
        ASSERT_FALSE(search.isNull());

        // What the panel and the tip look like at the moment the document starts to close.
        QStringList steps;
        bool searchingAtClose = true;
        bool tipShownAtClose = true;
        int textRequestsAtClose = -1;
        QPointer<SearchProgressTips> tip;
        QObject::connect(search, &SearchBar::searchEnded, [&steps] { steps << "search ended"; });
        QObject::connect(workbench->engineer(), &Engineer::closing, [&] {
            steps << "document closing";
            searchingAtClose = search && search->isSearching();
            tipShownAtClose = tip && !tip->isHidden();
            textRequestsAtClose = engine->textPageRequests;
        });

        search->searchContext(QStringLiteral("word"));
        ASSERT_TRUE(search->isSearching());
        tip = SearchProgressTips::of(workbench.get());
        ASSERT_FALSE(tip->isHidden());
        if (closeTab) {
            workbench.reset();
        } else {
            Workbench::setHandlerFactory(other->factory());
            ASSERT_TRUE(workbench->openDocument(other->documentPath()));
        }

        EXPECT_EQ(steps, QStringList({"search ended", "document closing"}));
        EXPECT_FALSE(searchingAtClose);
        EXPECT_FALSE(tipShownAtClose);
        EXPECT_LT(textRequestsAtClose - textRequestsBefore, kPages / 5) << "the search stopped early";
        // A search step still inside the engine lets the file go when it leaves, off the GUI thread.
        ASSERT_EQ_WITHIN(engine->closes.load(), closesBefore + 1, 5000);
        // The close does not wait for the engine: a block that had begun just before it may still read its
        // pages (the file is let go once it leaves), but no block begins after it.
        EXPECT_LE(engine->textPageRequests - textRequestsAtClose, 1) << "a block of page text began after the close";
        EXPECT_EQ(engine->overlaps, 0);
    }
}

TEST(WorkbenchErrorBoxTest, AFailedOpenShowsTheDocumentErrorBoxWhileTheCallRuns)
{
    QString title, text;
    marvane::test::answerWhenShown([&](MsgBox &box) {
        title = box.windowTitle();
        text = box.titleLabel()->text();
        QTest::mouseClick(box.buttonBox()->buttons().first(), Qt::LeftButton);
    });
    Workbench workbench(nullptr);
    EXPECT_FALSE(workbench.openDocument("/nonexistent/folder/report.ofd"));
    EXPECT_EQ(title, "Document Error");
    EXPECT_EQ(text, "File not found.");
}

}  // namespace
