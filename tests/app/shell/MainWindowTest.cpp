// The main window in process: the one road that opens files, new tabs and documents, the window title,
// drag and drop, the update answer, the file dialog seam, the avatar and the user centre's failed start.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "AboutDlg.h"
#include "AccountSettings.h"
#include "App.h"
#include "Canvas.h"
#include "CustomTab.h"
#include "DialogHooks.h"
#include "DialogInstaller.h"
#include "DocStampTipsWidget.h"
#include "EngineLock.h"
#include "EventClickLabel.h"
#include "FullScreenWin.h"
#include "FunctionExecutor.h"
#include "GuiTestSupport.h"
#include "HistoryDB.h"
#include "MainWindow.h"
#include "PrintEntry.h"
#include "PrintHandler.h"
#include "PrinterDlg.h"
#include "PrinterSource.h"
#include "ProfileService.h"
#include "ProtectToolCont.h"
#include "Startup.h"
#include "StartupContent.h"
#include "StatusBar.h"
#include "SvgButton.h"
#include "TabBus.h"
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "TitleBar.h"
#include "Toolbar.h"
#include "UpdDlg.h"
#include "UserCard.h"
#include "UserFaceButton.h"
#include "UserManager.h"
#include "WaitFor.h"
#include "WebServiceStandIn.h"
#include "Toolbar.h"
#include "Workbench.h"
#include "FakeEngine.h"

namespace {

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
        ProfileService::getInstance()->initialize(home.path());
        window = std::make_unique<MainWindow>();
        window->resize(1260, 780);
        docs = QDir(home.filePath("docs"));
        docs.mkpath(".");
        // Files that do not load are reported here instead of in a modal box.
        Workbench::setErrorReport([this](ErrorHandler::DocumentError error) { reported << int(error); });
    }
    void TearDown() override
    {
        window.reset();
        Workbench::setErrorReport({});
        Engineer::setPasswordPrompt({});
        Engineer::setHistoryEntry({});
    }

    QString makeFile(const QString &name)
    {
        QFile file(docs.filePath(name));
        file.open(QIODevice::WriteOnly);
        return file.fileName();
    }
    TabBus *tabs() const { return TabBus::getInstance(); }
    QStringList tabPaths() const
    {
        QStringList paths;
        for (int i = 1; i < tabs()->count(); ++i)
            paths << tabs()->getTabInfo(i)->path;
        return paths;
    }

    QTemporaryDir home;
    QDir docs;
    std::unique_ptr<MainWindow> window;
    QList<int> reported;
};

// Closes the next modal window once it shows and tells what it was.
struct ModalWatcher {
    QString className;
    QString text;
    void arm()
    {
        QTimer::singleShot(0, [this] { poll(); });
    }
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            QTimer::singleShot(10, [this] { poll(); });
            return;
        }
        className = modal->metaObject()->className();
        for (const QLabel *label : modal->findChildren<QLabel *>())
            text += label->text();
        modal->close();
    }
};

TEST_F(MainWindowTest, StartsWithTheHomeTabAndTheProductTitle)
{
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_EQ(window->titleBar()->tabCtrl()->tabBar()->tabText(0), "首页");
    EXPECT_EQ(window->stackedWidget()->currentWidget(), window->startup());
    EXPECT_EQ(window->windowTitle(), "Marvane OFD");
    EXPECT_EQ(window->startup()->mainWnd(), window.get());
}

TEST_F(MainWindowTest, CommandOpenFileOpensEachFileOnce)
{
    const QString report = makeFile("Report.ofd");
    EXPECT_FALSE(window->commandOpenFile(QString(), true));
    EXPECT_FALSE(window->commandOpenFile("   ", true)) << "a blank path is no new-document tab";
    EXPECT_TRUE(window->commandOpenFile("  " + report + "\t", false));
    EXPECT_EQ(tabPaths(), QStringList{report});

    const QString previous = QDir::currentPath();
    QDir::setCurrent(docs.path());
    for (const QString &again : {report, QString("Report.ofd"), QString("./Report.ofd"),
                                 docs.path() + "/../docs/Report.ofd", QString(" Report.ofd ")})
        EXPECT_FALSE(window->commandOpenFile(again, true)) << again.toStdString();
    QDir::setCurrent(previous);
    EXPECT_EQ(tabs()->count(), 2);

    // Another file by name only in its case is another file.
    const QString lower = makeFile("report.ofd");
    EXPECT_TRUE(window->commandOpenFile(lower, false));
    EXPECT_EQ(tabPaths(), (QStringList{report, lower}));

    // A relative path is kept absolute, and a missing file still gets its tab.
    QDir::setCurrent(docs.path());
    EXPECT_TRUE(window->commandOpenFile("missing.pdf", false));
    QDir::setCurrent(previous);
    EXPECT_EQ(tabPaths().last(), docs.filePath("missing.pdf"));
    EXPECT_EQ(tabs()->getTabInfo(3)->title, "missing.pdf");
}

TEST_F(MainWindowTest, ACancelledPasswordPromptLeavesNoTabAndAWrongPasswordIsAskedForAgain)
{
    const QString encrypted = marvane::test::corpusPath("pdf/aes256_user_password.pdf");
    Engineer::setPasswordPrompt([](QString &, bool) { return false; });
    EXPECT_FALSE(window->commandOpenFile(encrypted, true));
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_EQ(window->titleBar()->tabCount(), 1);
    EXPECT_EQ(window->stackedWidget()->count(), 1);
    EXPECT_TRUE(reported.isEmpty()) << "the user's own cancel is not reported";

    // The registry and the strip stay in step for the next file.
    EXPECT_TRUE(window->commandOpenFile(marvane::test::corpusPath("pdf/four_pages.pdf"), false));
    EXPECT_EQ(tabs()->getTabInfo(1)->title, "four_pages.pdf");
    EXPECT_EQ(tabs()->getTabWidget(1), window->stackedWidget()->widget(1));

    // A wrong password brings the prompt back, saying so; the user gives up there: no tab, no message.
    QList<bool> saidWrong;
    Engineer::setPasswordPrompt([&saidWrong](QString &password, bool lastWasWrong) {
        saidWrong << lastWasWrong;
        password = "guess";
        return !lastWasWrong;
    });
    EXPECT_FALSE(window->commandOpenFile(encrypted, false));
    EXPECT_EQ(saidWrong, (QList<bool>{false, true}));
    EXPECT_EQ(tabs()->count(), 2);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(MainWindowTest, AnOpenedFileShowsItsPageAndEntersTheHistory)
{
    // What the program's start-up installs.
    App::installDocumentHooks();
    const QString path = marvane::test::corpusPath("ofd/helloworld.ofd");
    window->show();
    ASSERT_TRUE(window->commandOpenFile(path, false));
    auto *page = qobject_cast<Workbench *>(tabs()->getTabWidget(1));
    ASSERT_NE(page, nullptr);
    window->titleBar()->selectedTab(1);
    Canvas *canvas = page->docHolder()->canvas();
    ASSERT_NE(canvas->document(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->hasCachedImage(0); }, 10000));

    // The page's white rectangle with dark ink inside, on the grey canvas.
    const QImage shot = marvane::test::grabImage(*canvas);
    const QRect pageRect = canvas->getPageGeometries(0).translated(-canvas->viewportRect().topLeft());
    ASSERT_TRUE(shot.rect().contains(pageRect.center()));
    EXPECT_EQ(shot.pixelColor(2, shot.height() - 2), QColor(0xF3, 0xF5, 0xF8));
    EXPECT_EQ(shot.pixelColor(pageRect.topLeft() + QPoint(3, 3)), QColor(Qt::white));
    int ink = 0;
    for (int y = pageRect.top(); y <= pageRect.bottom() && y < shot.height(); ++y)
        for (int x = pageRect.left(); x <= pageRect.right() && x < shot.width(); ++x)
            ink += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(ink, 20);

    QStringList history;
    for (const HistoryDB::Row &row : HistoryDB::getInstance()->fetchAll())
        history << row.value("filePath").toString();
    EXPECT_TRUE(history.contains(HistoryDB::normalizeFilePath(path))) << history.join(", ").toStdString();
}

// A start page tool tile hands its conversion to the launcher the program installs, which says the function
// is not supported here.
TEST_F(MainWindowTest, StartPageToolTileReachesTheConversionLauncher)
{
    App::installDocumentHooks();
    const QList<SVGToolbox *> tiles = window->startup()->findChildren<SVGToolbox *>();
    ASSERT_EQ(tiles.size(), 8);
    QList<int> requested;
    QObject context;
    QObject::connect(FunctionExecutor::getInstance(), &FunctionExecutor::functionRequested, &context,
                     [&](ConversionFunction function) { requested << int(function); });
    ModalWatcher box;
    box.arm();
    emit tiles[0]->clicked();  // "PDF拆分"
    EXPECT_EQ(requested, QList<int>{14});
    EXPECT_TRUE(box.text.contains("当前使用的功能，不支持该系统")) << box.text.toStdString();
    StartupContent::setConversionLauncher({});
}

// The system's printers reduced to the PDF-file entry, so the test sees the same dialog on every machine.
class PdfFileOnlySource : public SystemPrinterSource {
public:
    QStringList printerNames() const override { return {pdfFileEntryName()}; }
    QString defaultPrinterName() const override { return pdfFileEntryName(); }
};

TEST_F(MainWindowTest, PrintEntryOpensThePrintDialogOverTheOpenedDocument)
{
#if defined(__SANITIZE_THREAD__)
    // The print dialog asks the system for its printers through a child process (QProcess) while the window's
    // threads run. ThreadSanitizer cannot follow Qt's way of starting a child from a process with threads: it
    // ends this process at the next thread it starts ("starting new threads after multi-threaded fork").
    GTEST_SKIP() << "ThreadSanitizer ends a process that starts a thread after a multi-threaded fork";
#endif
    // What the program's start-up installs; the toolbar's print button calls the installed entry.
    App::installDocumentHooks();
    ASSERT_TRUE(printEntry::Installed::installed());
    PrinterSource::install(std::make_shared<PdfFileOnlySource>());
    ASSERT_TRUE(window->commandOpenFile(marvane::test::corpusPath("ofd/helloworld.ofd"), false));
    auto *page = qobject_cast<Workbench *>(tabs()->getTabWidget(1));
    ASSERT_NE(page, nullptr);
    Canvas *canvas = page->docHolder()->canvas();
    ASSERT_NE(canvas->document(), nullptr);
    const int pages = canvas->document()->pageCount();

    bool shown = false;
    int ink = -1;
    QColor corner;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<PrinterDlg *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        watch.stop();
        shown = true;
        EXPECT_TRUE(dialog->allPagesOption()->isChecked());
        EXPECT_EQ(dialog->pageField()->text(), QStringLiteral("1/%1").arg(pages));
        EXPECT_EQ(dialog->handler()->jobPrintPages().size(), size_t(pages));
        // The preview: the page's ink on a white sheet, once the render has arrived.
        PrintThumbView *view = dialog->thumbView();
        if (QTest::qWaitFor([&] { return !view->cells().empty() && !view->cells()[0].image.isNull(); }, 10000)) {
            const QImage sheet = marvane::test::grabImage(*view);
            corner = sheet.pixelColor(1, 1);
            ink = 0;
            for (int y = 0; y < sheet.height(); ++y)
                for (int x = 0; x < sheet.width(); ++x)
                    ink += qGray(sheet.pixel(x, y)) < 128;
        }
        dialog->closeButton()->click();
    });
    watch.start();
    printEntry::popupPrintDialog(canvas, window.get());
    PrinterSource::install(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(corner, QColor(Qt::white));
    EXPECT_GT(ink, 5);
}

// The seal check as a user runs it: each corpus document open in a tab of the main window, its toolbar's "保护"
// tab, then "验章"; the tab's seal status bar above the pages shows the outcome in its colour.
TEST_F(MainWindowTest, VerifyButtonShowsEachDocumentsSealOutcomeInItsTab)
{
    App::installDocumentHooks();
    window->show();
    struct Case
    {
        const char *file;
        QColor background;
        const char *message;
        bool details;
    };
    const Case cases[] = {
        {"ofd/helloworld.ofd", QColor("#D8E7FE"), "该文档不包含数字签名。", false},
        {"ofd/seal_v4_annots_attachments.ofd", QColor("#D3F4D6"),
         "受签章保护的文档内容<b>未被修改</b>。签章者身份有效性未知。", true},
        {"ofd/two_seals.ofd", QColor("#FFF6CC"),
         "文档中有<b>1</b>个数字签名验证<b>失败</b>，<b>1</b>个验证<b>成功</b>。", true},
        {"ofd/seal_v4.ofd", QColor("#FFF6CC"), "文档中有<b>1</b>个数字签名验证<b>失败</b>。", true},
        {"ofd/sign_raw_sm2.ofd", QColor("#FFF6CC"), "文档中有<b>1</b>个数字签名验证<b>失败</b>。", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(window->commandOpenFile(marvane::test::corpusPath(c.file), true));
        auto *page = qobject_cast<Workbench *>(tabs()->getTabWidget(tabs()->count() - 1));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->isVisible(); }));
        auto *tips = qobject_cast<DocStampTipsWidget *>(page->docHolder()->stampTips());
        ASSERT_NE(tips, nullptr);
        EXPECT_FALSE(tips->isVisible());

        Toolbar *toolbar = page->toolbar();
        QTest::mouseClick(toolbar->tabButton(Toolbar::Protection), Qt::LeftButton);
        auto *row = qobject_cast<ProtectToolCont *>(toolbar->getToolContainer(Toolbar::Protection));
        ASSERT_NE(row, nullptr);
        SvgButton *verify = row->buttons().value(3);
        ASSERT_NE(verify, nullptr);
        ASSERT_EQ(verify->text(), "验章");
        ASSERT_TRUE(verify->isEnabled());
        QTest::mouseClick(verify, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tips->isVisible(); }, 20000));

        const QImage bar = marvane::test::grabImage(*tips);
        EXPECT_EQ(bar.pixelColor(bar.width() - 60, 3), c.background);
        EXPECT_TRUE(tips->messageLabel()->text().contains(QString::fromUtf8(c.message)))
            << tips->messageLabel()->text().toStdString();
        EXPECT_EQ(tips->detailsLink()->isVisible(), c.details);
        EXPECT_EQ(tips->signatureAttributes().empty(), !c.details);
        // Above the pages, across the document view.
        Canvas *canvas = page->docHolder()->canvas();
        EXPECT_LE(tips->mapTo(page, QPoint(0, tips->height())).y(), canvas->mapTo(page, QPoint()).y());
    }
}

TEST_F(MainWindowTest, NewTabButtonMakesEmptyTabsNeverFoundByPath)
{
    window->titleBar()->tabCtrl()->newDocumentButton()->click();
    window->titleBar()->tabCtrl()->newDocumentButton()->click();
    ASSERT_EQ(tabs()->count(), 3);
    for (int i : {1, 2}) {
        EXPECT_EQ(tabs()->getTabInfo(i)->title, "新建");
        EXPECT_TRUE(tabs()->getTabInfo(i)->path.isEmpty());
        auto *page = qobject_cast<Workbench *>(tabs()->getTabWidget(i));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->docHolder()->getTabInfo(), tabs()->getTabInfo(i));
    }
    EXPECT_EQ(tabs()->getTabInfoByPath(QString()), nullptr);
    EXPECT_EQ(tabs()->getTabInfoByPath(QDir::currentPath()), nullptr);
}

// The title names the document shown: it follows added and renamed tabs and every switch of the current tab;
// the start page shows the program's name alone.
TEST_F(MainWindowTest, TitleFollowsTheCurrentTab)
{
    const QString a = makeFile("OFD-report.ofd");
    const QString b = makeFile("b.pdf");
    window->commandOpenFile(a, false);
    EXPECT_EQ(window->windowTitle(), "Marvane OFD-OFD-report.ofd");
    window->commandOpenFile(b, false);
    EXPECT_EQ(window->windowTitle(), "Marvane OFD-b.pdf");
    // The strip selects an added tab a moment later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->titleBar()->getCurSel() == 2; }, 5000));

    const struct {
        int tab;
        const char *title;
    } switches[] = {{1, "Marvane OFD-OFD-report.ofd"}, {0, "Marvane OFD"}, {2, "Marvane OFD-b.pdf"},
                    {1, "Marvane OFD-OFD-report.ofd"}};
    for (const auto &to : switches) {
        window->titleBar()->selectedTab(to.tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->windowTitle(), to.title) << "tab " << to.tab;
    }

    TabInfo *first = tabs()->getTabInfo(1);
    first->title = "renamed.ofd";
    tabs()->updateTab(first, tabs()->getTabWidget(1));
    EXPECT_EQ(window->windowTitle(), "Marvane OFD-renamed.ofd");

    window->onTabClose(1);
    QCoreApplication::processEvents();
    const TabInfo *shown = tabs()->getTabInfo(window->titleBar()->getCurSel());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(window->windowTitle(), shown->isHome ? "Marvane OFD" : "Marvane OFD-" + shown->title)
        << "closing the shown tab names the one shown next";
    EXPECT_NE(window->windowTitle(), "Marvane OFD-renamed.ofd");
}

TEST_F(MainWindowTest, ClosingTheLastDocumentTabLeavesTheStartPage)
{
    window->show();
    window->commandOpenFile(makeFile("a.ofd"), false);
    QPointer<QWidget> page = tabs()->getTabWidget(1);
    window->titleBar()->selectedTab(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->stackedWidget()->currentWidget() == page; }, 2000));
    window->titleBar()->tabCtrl()->tabBar()->closeTab(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 3000));
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_EQ(window->stackedWidget()->currentWidget(), window->startup());
    window->onTabClose(-1);
    EXPECT_EQ(tabs()->count(), 1);
}

// A document whose page would work on for a minute: closing its tab, and quitting (the window goes first),
// end the render at once instead of waiting for it.
TEST_F(MainWindowTest, ClosingATabOrQuittingDuringASlowRenderEndsItAtOnce)
{
    auto engine = std::make_shared<marvane::test::FakeEngine>();
    engine->config.rendersUntilAborted = true;
    Workbench::setHandlerFactory(engine->factory());
    window->show();
    window->commandOpenFile(engine->documentPath(QStringLiteral("pdf")), true);
    window->commandOpenFile(engine->documentPath(QStringLiteral("ofd")), true);
    ASSERT_EQ(tabs()->count(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->waitForRenderStarted(std::chrono::milliseconds(1)); }, 5000));

    // The tab shown renders; closing it ends the render.
    QPointer<QWidget> shown = window->stackedWidget()->currentWidget();
    window->titleBar()->tabCtrl()->tabBar()->closeTab(tabs()->count() - 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }, 3000));
    // The tab goes at once; the render thread counts the abort when it comes out of the engine.
    ASSERT_EQ_WITHIN(engine->abortedRenders.load(), 1, 5000);

    // The other tab shows and renders; the program quits while it does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->waitForRenderStarted(std::chrono::milliseconds(1), 2); }, 5000));
    window.reset();
    ASSERT_EQ_WITHIN(engine->abortedRenders.load(), 2, 5000);
    ASSERT_EQ_WITHIN(engine->handlersDeleted.load(), engine->handlersMade.load(), 5000);
    Workbench::setHandlerFactory({});
}

// An engine operation that does not stop (the fake holds it inside the engine for up to 30 s, whatever its
// control says): the window goes at once when the program quits, and the document is left to the thread
// that runs the operation, which the program's end does not wait for (it sees the file still in use).
TEST_F(MainWindowTest, QuittingDuringAnEngineOperationThatDoesNotStopDoesNotWaitForIt)
{
    auto engine = std::make_shared<marvane::test::FakeEngine>();
    Workbench::setHandlerFactory(engine->factory());
    engine->blockOperations();
    window->show();
    ASSERT_TRUE(window->commandOpenFile(engine->documentPath(QStringLiteral("ofd")), true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->operationBlocked(); }, 5000));

    window.reset();
    EXPECT_TRUE(engine->operationBlocked()) << "the window went while the operation ran";
    EXPECT_EQ(engine->handlersDeleted, 0);
    EXPECT_EQ(EngineLock::filesStillInUse(), 1) << "what the program's end looks at";

    engine->unblockOperations();
    ASSERT_EQ_WITHIN(engine->handlersDeleted.load(), 1, 10000);
    EXPECT_EQ(engine->handlersDeletedOnGuiThread, 0);
    EXPECT_EQ(engine->handlersDeletedWhileInside, 0);
    EXPECT_EQ(EngineLock::filesStillInUse(), 0);
    Workbench::setHandlerFactory({});
}

// Whether this process has the web engine's library mapped.
bool webEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("WebEngine");
}

// 登录 without a web service address says that login is not set up, and never starts the web engine (which
// would end the program, with every tab, where it cannot start).
TEST_F(MainWindowTest, LoginWithoutAServiceAddressExplainsAndNeverStartsTheWebEngine)
{
    business::AccountSettings settings = business::AccountSettings::defaults();
    settings.webServiceUrl.clear();
    business::AccountSettings::set(settings);
    ASSERT_FALSE(webEngineLoaded());
    window->show();
    window->commandOpenFile(marvane::test::corpusPath("ofd/helloworld.ofd"), false);
    ModalWatcher watcher;
    watcher.arm();
    window->onLoginedClicked();
    EXPECT_EQ(watcher.className, "MsgBox");
    EXPECT_TRUE(watcher.text.contains(QStringLiteral("登录尚未配置"))) << watcher.text.toStdString();
    EXPECT_FALSE(webEngineLoaded());
    EXPECT_EQ(tabs()->count(), 2) << "the open tab stays";

    // With an address, run as root with the engine's sandbox on: the engine would abort the process.
    if (::geteuid() == 0) {
        settings.webServiceUrl = "https://127.0.0.1:9";
        business::AccountSettings::set(settings);
        const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        ModalWatcher root;
        root.arm();
        window->onLoginedClicked();
        if (!sandbox.isNull())
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
        if (!flags.isNull())
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        EXPECT_EQ(root.className, "MsgBox");
        EXPECT_TRUE(root.text.contains(QStringLiteral("root"))) << root.text.toStdString();
        EXPECT_FALSE(webEngineLoaded());
        EXPECT_EQ(tabs()->count(), 2);
    }
    business::AccountSettings::reset();
}

// Opening a document, switching its tool rows and closing its tab raise no warning of the program's own
// (debug output is no warning; Qt's platform plugin speaks for itself).
TEST_F(MainWindowTest, OpeningAndClosingATabRaisesNoWarning)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            // The offscreen platform plugin tells what it cannot do (raise(), size hints): not ours.
            const bool platform = (context.category && QByteArray(context.category).startsWith("qt.qpa")) ||
                                  message.startsWith(QStringLiteral("This plugin does not support"));
            if (type != QtDebugMsg && type != QtInfoMsg && !platform)
                warnings << message;
        });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(window->commandOpenFile(marvane::test::corpusPath("ofd/helloworld.ofd"), true));
    auto *page = qobject_cast<Workbench *>(tabs()->getTabWidget(1));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->stackedWidget()->currentWidget() == page; }, 2000));
    Canvas *canvas = page->docHolder()->canvas();
    EXPECT_TRUE(QTest::qWaitFor([&] { return canvas->hasCachedImage(0); }, 10000));
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("转换") || button->text() == QStringLiteral("阅读")) {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::qWait(150);  // the row underline slides
        }
    }
    QPointer<QWidget> closing = page;
    window->titleBar()->tabCtrl()->tabBar()->closeTab(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, 3000));
    QTest::qWait(400);  // the strip's widths settle
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, QStringList());
}

TEST_F(MainWindowTest, DragsAreAcceptedByTheirSuffixes)
{
    const struct {
        QString text;
        bool accepted;
    } cases[] = {
        {"/x/a.PDF", true},  {"/x/a.pdf ", false}, {"/x/a.ofd ", true}, {"/x/A.OFD", true},
        {"/x/a.txt", false}, {"", false},
    };
    for (const auto &c : cases) {
        QMimeData data;
        data.setText(c.text);
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
        EXPECT_EQ(event.isAccepted(), c.accepted) << c.text.toStdString();
    }
    QMimeData urls;
    urls.setUrls({QUrl::fromLocalFile("/x/a.docx")});
    QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, &urls, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &event);
    EXPECT_TRUE(event.isAccepted());
}

TEST_F(MainWindowTest, DroppedUrlListsAndFileUrlTextsOpen)
{
    const QString a = makeFile("a b.ofd");
    const QString b = makeFile("中文.pdf");
    const QString c = makeFile("c.ofd");

    QMimeData list;
    list.setUrls({QUrl::fromLocalFile(a), QUrl("https://example.invalid/x.pdf")});
    QDropEvent drop1(QPointF(10, 10), Qt::CopyAction, &list, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: the application hands drops only to the target of a running drag.
    static_cast<QObject *>(window.get())->event(&drop1);

    QMimeData text;
    text.setText(QUrl::fromLocalFile(b).toString(QUrl::FullyEncoded) + "\n\n  " +
                 QUrl::fromLocalFile(c).toString() + "  \nnot a url\n");
    QDropEvent drop2(QPointF(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject *>(window.get())->event(&drop2);

    EXPECT_EQ(tabPaths(), (QStringList{a, b, c}));
}

TEST_F(MainWindowTest, FullScreenFindsNoCanvasOnTheStartPage)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->getCavas(), nullptr);
    QTest::keyClick(window.get(), Qt::Key_F11);
    window->startSlide();
    EXPECT_FALSE(window->fullScreenWin().isSliding());
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_EQ(tabs()->count(), 1);
}

TEST_F(MainWindowTest, FullScreenShowsTheCurrentTabsCanvasFromF11TheStatusBarAndTheSlideEntry)
{
    const QString path = marvane::test::corpusPath("ofd/multi_page.ofd");
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(window->commandOpenFile(path, false));
    auto *page = qobject_cast<Workbench *>(tabs()->getTabWidget(1));
    ASSERT_NE(page, nullptr);
    window->titleBar()->selectedTab(1);
    Canvas *canvas = page->docHolder()->canvas();
    ASSERT_NE(canvas->document(), nullptr);
    ASSERT_EQ(window->getCavas(), canvas);
    FullScreenWin &full = window->fullScreenWin();
    EXPECT_EQ(full.parent(), nullptr) << "a top-level window of its own";

    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_TRUE(full.isVisible());
    EXPECT_EQ(full.canvas(), canvas);
    ASSERT_TRUE(QTest::qWaitFor([&] { return full.keptImages().contains(0); }, 10000)) << "page 1 arrives";
    full.exitFullScreen();
    EXPECT_FALSE(full.isVisible());

    // The status bar's full-screen button and the reading row's slide-show entry reach the same window.
    page->docHolder()->statusbar()->onBtnFullscreen();
    EXPECT_TRUE(full.isVisible());
    full.toggleFullScreen();
    EXPECT_FALSE(full.isVisible());
    page->toolbar()->startSlide();
    EXPECT_TRUE(full.isVisible());
    EXPECT_TRUE(full.isSliding());

    // Closing the tab takes its canvas, and the view with it.
    window->onTabClose(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return full.canvas() == nullptr; }, 5000));
    EXPECT_FALSE(full.isVisible());
    EXPECT_FALSE(full.isSliding());
    EXPECT_TRUE(full.keptImages().isEmpty());
}

TEST_F(MainWindowTest, UpdateAnswersShowOnlyWhatTheUserAskedFor)
{
    window->show();
    Response none;
    // An automatic check without an update: nothing shows.
    window->onCheckResponse(none);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A check the user asked for: the update manager's answer comes back from its thread. Only a server that
    // answered without a newer version means "up to date"; a check that could not be made says why. (The
    // answering server goes first: the update library keeps the last rule it read when a fetch fails.)
    marvane::test::WebServiceStandIn service;
    service.setRuleXml("<Rule><Version><MaxVer>1.1</MaxVer><MinVer>7.1952</MinVer></Version></Rule>");
    struct Case {
        const char *what;
        std::string server;
        const char *message;
    };
    const Case cases[] = {
        {"a server that answers", service.baseUrl(), "已经是最新版本,无需更新"},
        {"a server that does not answer", marvane::test::TestHttpServer::deadAddress(), "更新服务器没有应答"},
        {"no server configured", "", "UpdateServerUrl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        business::AccountSettings settings = business::AccountSettings::defaults();
        settings.updateServerUrl = c.server;
        business::AccountSettings::set(settings);
        ModalWatcher box;
        box.arm();
        window->executeUpdateChecked(true);
        EXPECT_TRUE(window->manualUpdateCheck());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !box.className.isEmpty(); }, 20000));
        EXPECT_EQ(box.className, "MsgBox");
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.message))) << box.text.toStdString();
        EXPECT_FALSE(window->manualUpdateCheck());
    }
    business::AccountSettings::reset();

    // An update is always shown, and ends a manual check: its own answer then shows nothing more.
    ModalWatcher dialog;
    dialog.arm();
    QSignalSpy answered(business::update::UpdateManager::getInstance(),
                        &business::update::UpdateManager::onCheckResponse);
    window->executeUpdateChecked(true);
    window->onCheckResponse(Response{"2.0.1", "log", true});
    EXPECT_EQ(dialog.className, "UpdDlg");
    EXPECT_FALSE(window->manualUpdateCheck());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answered.isEmpty(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The menus' entries reach the document dialogs through the hooks the program installs at start, and the
// about dialog's update link reaches the real main window.
TEST_F(MainWindowTest, DialogHooksOpenTheDocumentDialogsOverTheWindow)
{
    window->show();
    tools::installDialogHooks();
    const std::vector<std::pair<const char *, std::function<void()>>> entries{
        {"PreferencesDlg", [&] { workspace::showPreferences(window.get()); }},
        {"AboutDlg", [&] { workspace::showAbout(window.get()); }},
        {"DocPropertiesDlg", [&] { workspace::showDocProperties(nullptr, window.get()); }},
    };
    for (const auto &[dialog, open] : entries) {
        SCOPED_TRACE(dialog);
        ModalWatcher watcher;
        watcher.arm();
        open();
        EXPECT_EQ(watcher.className, dialog);
    }
    workspace::InstalledDialogHooks::install({});

    ModalWatcher box;
    box.arm();
    AboutDlg about(window.get());
    emit about.findChild<QLabel *>("updateLink")->linkActivated("#");
    EXPECT_TRUE(window->manualUpdateCheck());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.className.isEmpty(); }, 10000));
    EXPECT_EQ(box.className, "MsgBox");
}

TEST_F(MainWindowTest, FileDialogStartsInTheSettingsFolderAndOpensTheChoice)
{
    const QString chosen = makeFile("chosen.ofd");
    ProfileService::getInstance()->setValue(profiles::kGroupAppParam, profiles::kFileDialogDir, docs.path());
    QString askedDir, askedFilter;
    QString answer = chosen;
    MainWindow::setFileDialog([&](QWidget *, const QString &, const QString &dir, const QString &filter) {
        askedDir = dir;
        askedFilter = filter;
        return answer;
    });
    window->openFileDialog();
    EXPECT_EQ(askedDir, docs.path());
    EXPECT_EQ(askedFilter, "document file (*.ofd *.pdf)");
    EXPECT_EQ(tabPaths(), QStringList{chosen});

    answer.clear();
    window->openFileDialog();
    EXPECT_EQ(tabs()->count(), 2);

    // An empty tab keeps its name when the chosen file does not load, and takes the file's name when it does.
    Workbench *empty = window->openDocument(QString());
    reported.clear();
    answer = makeFile("other.ofd");
    window->openCurWorkbenchFileDialog(empty);
    window->openCurWorkbenchFileDialog(nullptr);
    EXPECT_EQ(empty->docHolder()->getTabInfo()->title, "新建");
    EXPECT_EQ(reported, QList<int>{ErrorHandler::InvalidFileFormat});
    answer = marvane::test::corpusPath("pdf/four_pages.pdf");
    window->openCurWorkbenchFileDialog(empty);
    EXPECT_EQ(empty->docHolder()->getTabInfo()->title, "four_pages.pdf");
    EXPECT_EQ(empty->docHolder()->canvas()->document(), empty->engineer());
    MainWindow::setFileDialog([](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
}

TEST_F(MainWindowTest, NewDocumentsGetTheNextFreeNumberInAnOwnerOnlyFolder)
{
    const QString folder = MainWindow::newDocumentFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(home.filePath("cache")));
    // An earlier run's file and a planted link are passed over, never written through.
    QFile(QDir(folder).filePath("newofd1.ofd")).open(QIODevice::WriteOnly);
    const QString target = home.filePath("victim");
    ASSERT_TRUE(QFile::link(target, QDir(folder).filePath("newofd2.ofd")));

    EXPECT_TRUE(window->generateEmptyFile(Engineer::Ofd));
    EXPECT_TRUE(window->generateEmptyFile(Engineer::Ofd));
    EXPECT_TRUE(window->generateEmptyFile(Engineer::Pdf));
    EXPECT_TRUE(window->generateImageDocument(Engineer::Ofd, "/x/picture.png"));
    const QStringList names = [&] {
        QStringList n;
        for (const QString &p : tabPaths())
            n << QFileInfo(p).fileName();
        return n;
    }();
    EXPECT_EQ(names, (QStringList{"newofd3.ofd", "newofd4.ofd", "newpdf1.pdf", "ofd1.ofd"}));
    EXPECT_FALSE(QFileInfo::exists(target));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A name in a folder that cannot be used is no document.
    EXPECT_TRUE(MainWindow::reserveNewDocumentPath(QString(), "newofd%1.ofd").isEmpty());
}

TEST_F(MainWindowTest, AvatarDownloadsAndShowsOnTheTitleBar)
{
    QImage face(40, 40, QImage::Format_ARGB32);
    face.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        face.save(&buffer, "PNG");
    }
    marvane::test::TestHttpServer server([&](const marvane::test::ServerRequest &) {
        return marvane::test::ServerReply{200, png.toStdString(), {{"Content-Type", "image/png"}}};
    });
    UserManager *users = UserManager::GetInstance();
    ASSERT_NO_THROW(users->Init());
    users->GetCurLoginUserInfo()->onlyId = L"u1";
    users->SetLoginStatus(1);

    UserInfo info;
    info.onlyId = L"u1";
    info.faceUrl = QString::fromStdString(server.url("/face.png")).toStdWString();
    window->UpdateUserInfo(0, &info);
    const QString facePath = QString::fromStdWString(users->getFacePath());
    EXPECT_EQ(window->avatarPath(), facePath);
    // The look changes at once; the picture once it has arrived.
    EXPECT_EQ(window->titleBar()->userButton()->size(), QSize(92, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->titleBar()->userButton()->avatarPath() == facePath; }, 5000));
    EXPECT_TRUE(QFileInfo::exists(facePath));
    const QImage shown = window->titleBar()->userButton()->avatar().toImage();
    EXPECT_EQ(shown.pixelColor(13, 13), QColor(Qt::blue));

    // A picture already on disk shows without a download.
    window = std::make_unique<MainWindow>();
    const size_t requests = server.requests().size();
    window->UpdateUserInfo(0, &info);
    EXPECT_EQ(window->titleBar()->userButton()->avatarPath(), facePath);
    QTest::qWait(100);
    EXPECT_EQ(server.requests().size(), requests);
    users->SetLoginStatus(0);
}

TEST_F(MainWindowTest, AnAvatarAddressThatIsNoWebAddressIsNeverFetched)
{
    QTemporaryDir dir;
    QFile local(dir.filePath("secret.png"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("local bytes");
    local.close();
    UserManager *users = UserManager::GetInstance();
    ASSERT_NO_THROW(users->Init());
    users->GetCurLoginUserInfo()->onlyId = L"file-user";
    users->SetLoginStatus(1);
    const QString facePath = QString::fromStdWString(users->getFacePath());
    QFile::remove(facePath);

    UserInfo info;
    info.onlyId = L"file-user";
    info.faceUrl = QUrl::fromLocalFile(local.fileName()).toString().toStdWString();
    window->UpdateUserInfo(0, info);
    QTest::qWait(300);
    EXPECT_FALSE(QFileInfo::exists(facePath));  // nothing copied from the local file
    EXPECT_EQ(window->titleBar()->userButton()->size(), QSize(92, 30));  // still shown as logged in
    users->SetLoginStatus(0);
}

TEST(UserCentreStart, AHomeThatIsNotUtf8IsLoggedAndTheProgramGoesOnLoggedOut)
{
    QTemporaryDir dir;
    const QByteArray badHome = QFile::encodeName(dir.path()) + "/\xff\xfe-home";
    ::mkdir(badHome.constData(), 0700);
    const QByteArray previous = qgetenv("HOME");
    qputenv("HOME", badHome);
    static QStringList messages;
    messages.clear();
    const QtMessageHandler old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { messages << message; });
    EXPECT_FALSE(App::initUserCentre());
    qInstallMessageHandler(old);
    qputenv("HOME", previous);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Failed to determine home directory")) << messages.first().toStdString();
    EXPECT_NE(UserManager::GetInstance()->GetLoginStatus(), 1);
    EXPECT_FALSE(UserManager::GetInstance()->DoAutoLogin([](UserInfo &) {}));
}

}  // namespace
