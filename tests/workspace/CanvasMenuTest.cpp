// The canvas's right-click menu: its entries, what each one reaches, and no menu without an opened document.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "Canvas.h"
#include "CanvasMenuAct.h"
#include "DialogHooks.h"
#include "Engineer.h"
#include "FakeEngine.h"
#include "GuiTestSupport.h"
#include "PrintEntry.h"

namespace {

using marvane::test::FakeEngine;

// Catches what the desktop would be asked to open, so that no file browser ever starts.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// Records the calls of the print entry and of the properties dialog hook.
struct HookRecorder
{
    struct Call
    {
        QPointer<Canvas> canvas;
        Engineer *engineer = nullptr;
        QWidget *parent = nullptr;
    };
    QList<Call> prints, properties;

    HookRecorder()
    {
        printEntry::Installed::install([this](Canvas *canvas, QWidget *parent) { prints << Call{canvas, nullptr, parent}; });
        workspace::DialogHooks hooks;
        hooks.docProperties = [this](Engineer *engineer, QWidget *parent) {
            properties << Call{nullptr, engineer, parent};
        };
        workspace::InstalledDialogHooks::install(hooks);
    }
    ~HookRecorder()
    {
        printEntry::Installed::install({});
        workspace::InstalledDialogHooks::install({});
    }
};

// A shown canvas over an opened fake document.
struct OpenedCanvas
{
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> document = marvane::test::openFakeDocument(engine);
    Canvas canvas;

    OpenedCanvas()
    {
        canvas.setScreenDpi(72);
        canvas.resize(600, 400);
        canvas.setDocument(document.get());
        canvas.show();
    }
    ~OpenedCanvas() { canvas.setDocument(nullptr); }
};

QAction *entry(QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
}

TEST(CanvasMenuTest, FiveEntriesWithIconsInOrder)
{
    OpenedCanvas tab;
    CanvasMenuAct menu(&tab.canvas);
    EXPECT_FALSE(menu.isPlainStyle());
    EXPECT_TRUE(menu.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(menu.testAttribute(Qt::WA_TranslucentBackground));

    const QList<QAction *> actions = menu.actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_TRUE(actions[2]->isSeparator());
    const QStringList texts{"手型", "选择", "", "打印", "打开文件目录", "属性"};
    // Each icon must be the picture of its skin: compare the action's icon with the skin file drawn alone.
    const QStringList icons{"hander", "selarrow", "", "print", "openfolder", "fileproterty"};
    for (int i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        if (i == 2)
            continue;
        EXPECT_EQ(actions[i]->text(), texts[i]);
        EXPECT_FALSE(actions[i]->isCheckable());
        EXPECT_TRUE(actions[i]->isEnabled());
        const QString skin = ":/Skin/themes/menu/menu_icon_item_canvas_" + icons[i] + ".svg";
        ASSERT_TRUE(QFileInfo::exists(skin));
        const QImage shown = actions[i]->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage expected = QIcon(skin).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown, expected);
    }
}

// Looked at: the shown menu has a white body inside its shadow margin, each entry row carries its icon at
// the left and its caption to the right of it, and the separator is a grey line.
TEST(CanvasMenuTest, ShownMenuDrawsIconsAndCaptionsOnWhite)
{
    OpenedCanvas tab;
    CanvasMenuAct menu(&tab.canvas);
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage image = marvane::test::grabImage(menu);
    QDir().mkpath(QStringLiteral(MARVANE_TEST_OUTPUT_DIR));
    image.save(QStringLiteral(MARVANE_TEST_OUTPUT_DIR "/canvas-menu.png"));
    const QList<QAction *> actions = menu.actions();
    auto inkIn = [&](const QRect &area) { return marvane::test::inkPixels(image, area); };
    for (QAction *action : actions) {
        const QRect row = menu.actionGeometry(action);
        SCOPED_TRACE(action->text().toStdString());
        if (action->isSeparator()) {
            const QColor line = image.pixelColor(row.center().x(), row.top());
            EXPECT_EQ(line, QColor(0xDD, 0xDD, 0xDD));
            continue;
        }
        // The body's background is white away from the icon and the caption.
        EXPECT_EQ(image.pixelColor(row.right() - 3, row.top() + 2), QColor(Qt::white));
        const QRect icon(row.left() + 20, row.center().y() - 8, 16, 16);
        EXPECT_GT(inkIn(icon), 5) << "icon";
        const QRect caption(icon.right() + 6, row.top() + 5, row.right() - icon.right() - 6, row.height() - 10);
        EXPECT_GT(inkIn(caption), 20) << "caption";
    }
}

TEST(CanvasMenuTest, HandAndSelectEntriesChangeNothing)
{
    OpenedCanvas tab;
    HookRecorder hooks;
    UrlCatcher urls;
    for (Canvas::MouseShape shape : {Canvas::HandTool, Canvas::SelectTool}) {
        tab.canvas.setMouseShape(shape);
        for (const char *text : {"手型", "选择"}) {
            CanvasMenuAct menu(&tab.canvas);
            entry(menu, QString::fromUtf8(text))->trigger();
            EXPECT_EQ(tab.canvas.getMouseShape(), shape) << text;
        }
    }
    EXPECT_TRUE(hooks.prints.isEmpty());
    EXPECT_TRUE(hooks.properties.isEmpty());
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST(CanvasMenuTest, PrintAndPropertiesReachTheirInstalledFunctions)
{
    OpenedCanvas tab;
    {
        // Nothing installed: nothing happens.
        CanvasMenuAct menu(&tab.canvas);
        entry(menu, "打印")->trigger();
        entry(menu, "属性")->trigger();
    }
    HookRecorder hooks;
    QWidget holder;
    CanvasMenuAct menu(&tab.canvas, &holder);
    entry(menu, "打印")->trigger();
    ASSERT_EQ(hooks.prints.size(), 1);
    EXPECT_EQ(hooks.prints[0].canvas, &tab.canvas);
    EXPECT_EQ(hooks.prints[0].parent, &menu);
    EXPECT_TRUE(hooks.properties.isEmpty());

    entry(menu, "属性")->trigger();
    ASSERT_EQ(hooks.properties.size(), 1);
    EXPECT_EQ(hooks.properties[0].engineer, tab.document.get());
    EXPECT_EQ(hooks.properties[0].parent, nullptr);  // the dialog has no parent
    EXPECT_EQ(hooks.prints.size(), 1);
}

TEST(CanvasMenuTest, FolderEntryOpensTheDocumentsFolder)
{
    OpenedCanvas tab;
    UrlCatcher urls;
    CanvasMenuAct menu(&tab.canvas);
    entry(menu, "打开文件目录")->trigger();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened[0], QUrl::fromLocalFile(QFileInfo(tab.document->getCurOpenFile()).absolutePath()));
}

TEST(CanvasMenuTest, EntriesWithoutADocumentOrCanvasDoNothing)
{
    HookRecorder hooks;
    UrlCatcher urls;
    auto canvas = std::make_unique<Canvas>();
    CanvasMenuAct empty(canvas.get());
    for (const char *text : {"打开文件目录", "属性"})
        entry(empty, QString::fromUtf8(text))->trigger();

    // The canvas may go while its menu lives (the tab closes under it).
    CanvasMenuAct orphan(canvas.get());
    canvas.reset();
    for (const char *text : {"打印", "打开文件目录", "属性"})
        entry(orphan, QString::fromUtf8(text))->trigger();

    EXPECT_TRUE(urls.opened.isEmpty());
    EXPECT_TRUE(hooks.properties.isEmpty());
    EXPECT_TRUE(hooks.prints.isEmpty());
}

// The way the document holder uses it: the canvas's right click runs the menu modally with its visible
// corner at the click, the chosen entry acts inside that run, and the menu is gone afterwards.
TEST(CanvasMenuTest, RightClickRunsTheMenuAtTheClickOnlyWithAnOpenedDocument)
{
    OpenedCanvas tab;
    UrlCatcher urls;
    int menusRun = 0;
    QObject::connect(&tab.canvas, &Canvas::updateContextMenu, &tab.canvas, [&](const QPoint &pos) {
        menusRun += CanvasMenuAct::popupAt(&tab.canvas, &tab.canvas, pos);
    });
    auto rightClick = [&](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tab.canvas.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tab.canvas.viewport(), &event);
    };

    QPoint menuAt;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<CanvasMenuAct *>(QApplication::activePopupWidget()) != nullptr; }, 5000));
        auto *menu = qobject_cast<CanvasMenuAct *>(QApplication::activePopupWidget());
        seen = true;
        menuAt = menu->pos();
        entry(*menu, "打开文件目录")->trigger();
        menu->close();
    });
    rightClick(QPoint(200, 150));
    EXPECT_TRUE(seen);
    EXPECT_EQ(menusRun, 1);
    EXPECT_EQ(menuAt, tab.canvas.viewport()->mapToGlobal(QPoint(200, 150)) - QPoint(20, 20));
    EXPECT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(tab.canvas.findChild<CanvasMenuAct *>(), nullptr);

    // Without a document no menu shows, whether the click comes from the canvas or the menu is asked for.
    tab.canvas.setDocument(nullptr);
    rightClick(QPoint(200, 150));
    EXPECT_FALSE(CanvasMenuAct::popupAt(&tab.canvas, &tab.canvas, QPoint(10, 10)));
    EXPECT_FALSE(CanvasMenuAct::popupAt(nullptr, nullptr, QPoint(10, 10)));
    EXPECT_EQ(menusRun, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace

#include "CanvasMenuTest.moc"
