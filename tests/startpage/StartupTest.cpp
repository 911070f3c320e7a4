/*
 * Drives the start page as a user would, through clicks, typing and menu entries, and checks its
 * lists, counts and painting. Each fixture test resets the shared history and desktop folder,
 * seeds three records and two desktop files, then builds the page with makePage. Requests to the
 * main window end up in Recorder as strings, in call order. Desktop and search results arrive
 * later, so those checks poll with qWaitFor. Pages and counters share one numbering: 0 recent, 1
 * favourites, 2 local files, 3 search results.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "Engineer.h"
#include "FileCollection.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "HistoryDB.h"
#include "MsgBox.h"
#include "PromptViews.h"
#include "ShadowMenu.h"
#include "Startup.h"
#include "StartupContent.h"
#include "StartupNav.h"
#include "SvgLineEdit.h"
#include "SvgRadioBox.h"
#include "EventClickLabel.h"

namespace {

// Stands in for the main window: records what the start page asked of it.
struct Recorder : StartupHost {
    // One string per request, such as "open /path", so a single comparison covers the kind, the
    // arguments and the order, and also shows that nothing else was asked.
    QStringList calls;
    bool openFile(const QString &path) override
    {
        calls << QStringLiteral("open ") + path;
        return true;
    }
    void openFileDialog() override { calls << QStringLiteral("dialog"); }
    bool generateEmptyFile(const Engineer::DocumentFormat &format) override
    {
        // The format goes in as its enum number. Expected strings are built with the same arg
        // call, so the tests do not depend on the actual values.
        calls << QStringLiteral("empty %1").arg(format);
        return true;
    }
    bool generateImageDocument(const Engineer::DocumentFormat &format, const QString &image) override
    {
        // The path is filled in last, so a percent sign inside it is not taken for a placeholder.
        calls << QStringLiteral("image %1 %2").arg(format).arg(image);
        return true;
    }
};

// One private home for the whole binary: the history and the file collection are process-wide.
QString privateHome()
{
    static QTemporaryDir root;
    static const bool set = [] {
        qputenv("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
        qputenv("XDG_DATA_HOME", (root.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (root.path() + QStringLiteral("/config")).toUtf8());
        return true;
    }();
    Q_UNUSED(set);
    return root.path() + QStringLiteral("/home");
}

// Creates the missing folders and writes four bytes, the same size that SetUp records in the
// history.
QString writeFile(const QString &file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write("data");
    return file;
}

// Reads the paths from top to bottom. The cast is unchecked, so the list must hold nothing but
// RecentHistoryItem rows.
QStringList rowPaths(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << static_cast<RecentHistoryItem *>(list->item(i))->getInfo().filePath;
    return out;
}

QStringList actionTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            out << action->text();
    return out;
}

// Gives the first action with exactly this text, or null. Tests that trigger the result directly
// rely on the entry being there.
QAction *actionNamed(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Searches all descendants by object name, so a leftover header from an earlier mode switch would
// be counted too.
int headerCount(QWidget *page)
{
    return page->findChildren<QWidget *>(QStringLiteral("OFD_listHeader")).size();
}

// Needs an exact match in at least one pixel. Blended edge pixels do not count, so this suits flat
// areas such as the format badges.
bool hasColour(const QImage &image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// Seeds the same state for each test: records a, b and c with opened times 100, 200 and 300, so
// newest first is always c, b, a. The history outlives a single test, which is why SetUp clears it
// and the folders before writing.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = privateHome();
        desktop = home + QStringLiteral("/Desktop");
        HistoryDB::getInstance()->clearAllRecords();
        QDir(desktop).removeRecursively();
        QDir(home + QStringLiteral("/docs")).removeRecursively();
        // Three recorded files, oldest first; b is a favourite. Their names sort apart from the search text.
        a = writeFile(home + QStringLiteral("/docs/alpha;one.pdf"));
        b = writeFile(home + QStringLiteral("/docs/beta.ofd"));
        c = writeFile(home + QStringLiteral("/docs/gamma.pdf"));
        HistoryDB *db = HistoryDB::getInstance();
        db->insert(a, 4, QStringLiteral("pdf"), 100, QString(), false);
        db->insert(b, 4, QStringLiteral("ofd"), 200, QString(), true);
        db->insert(c, 4, QStringLiteral("pdf"), 300, QString(), false);
        writeFile(desktop + QStringLiteral("/local.pdf"));
        // Lies one folder down and has an upper-case extension, so finding it takes a recursive
        // scan that ignores the case of the suffix.
        writeFile(desktop + QStringLiteral("/deeper/local2.OFD"));
    }
    void TearDown() override
    {
        // The page was handed a pointer to the recorder, a fixture member, so it is deleted while
        // the recorder still exists. The collection and the image picker are shared by the whole
        // process and are reset for the next test.
        delete page;
        FileCollection::getInstance()->destory();
        StartupNav::setImagePicker({});
    }

    // Call this after the history is in the state the test wants, as the lists are expected to be
    // filled on return. The fixed size keeps layout and click positions stable.
    Startup *makePage()
    {
        page = new Startup;
        page->setMainWnd(&recorder);
        page->resize(1200, 700);
        content = page->content();
        nav = page->nav();
        return page;
    }

    QString home, desktop, a, b, c;
    Recorder recorder;
    Startup *page = nullptr;
    // Both pointers come from the page and become invalid when TearDown deletes it.
    StartupContent *content = nullptr;
    StartupNav *nav = nullptr;
};

TEST_F(StartupTest, ListsAndCountsComeFromHistoryAndDesktop)
{
    makePage();
    EXPECT_EQ(nav->getStartupNavID(), 0);
    EXPECT_EQ(content->currentPage(), 0);
    EXPECT_EQ(rowPaths(content->list(0)), (QStringList{c, b, a})) << "newest first";
    EXPECT_EQ(rowPaths(content->list(1)), QStringList{b});
    EXPECT_EQ(nav->count(0), 3);
    EXPECT_EQ(nav->count(1), 1);
    // The desktop files are collected in the background, so their count is awaited for up to ten
    // seconds. Their order is not fixed, hence the sort below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return nav->count(2) == 2; }, 10000));
    QStringList local = rowPaths(content->list(2));
    local.sort();
    EXPECT_EQ(local, (QStringList{desktop + "/deeper/local2.OFD", desktop + "/local.pdf"}));

    // List rows: three columns, the path whole even with a ";" in it.
    QListWidgetItem *row = content->list(0)->item(2);
    EXPECT_EQ(row->data(RecentHistoryItem::NameRole).toString(), QStringLiteral("alpha;one.pdf"));
    EXPECT_EQ(row->data(RecentHistoryItem::PathRole).toString(), a);
    // The expected text goes through the same local-time conversion, so the check holds in any
    // time zone.
    EXPECT_EQ(row->data(RecentHistoryItem::TimeRole).toString(),
              QDateTime::fromSecsSinceEpoch(100).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    EXPECT_EQ(RecentHistoryItem::decode(row->data(Qt::UserRole).toByteArray()).filePath, a);

    nav->entry(1)->click();
    EXPECT_EQ(nav->getStartupNavID(), 1);
    EXPECT_EQ(content->currentPage(), 1);
}

TEST_F(StartupTest, EmptyHistoryShowsZeroCounts)
{
    // SetUp has already recorded three files, so they are removed before the page is built.
    HistoryDB::getInstance()->clearAllRecords();
    makePage();
    EXPECT_EQ(content->list(0)->count(), 0);
    EXPECT_EQ(nav->count(0), 0);
    EXPECT_EQ(nav->count(1), 0);
}

TEST_F(StartupTest, ThumbnailCardsShowFormatBadgesAndHeadersStayOnePerPage)
{
    makePage();
    page->show();
    content->onSwitchListMode();
    EXPECT_EQ(content->displayMode(), StartupContent::eThumbnailMode);
    QApplication::processEvents();
    const QImage shot = marvane::test::grabImage(*content->list(0));
    EXPECT_TRUE(hasColour(shot, QColor(0x06, 0x69, 0xD0))) << "PDF badge";
    EXPECT_TRUE(hasColour(shot, QColor(0xA4, 0x92, 0xD8))) << "OFD badge";
    // Headers may disappear only once the event loop runs, so each of the four pages is polled
    // until none is left. Switching back must then give exactly one per page, not one more for
    // every switch.
    for (int id = 0; id < 4; ++id)
        EXPECT_TRUE(QTest::qWaitFor([&] { return headerCount(content->list(id)->parentWidget()) == 0; }));

    content->onSwitchListMode();
    EXPECT_EQ(content->displayMode(), StartupContent::eListMode);
    for (int id = 0; id < 4; ++id) {
        QWidget *pageWidget = content->list(id)->parentWidget();
        EXPECT_TRUE(QTest::qWaitFor([&] { return headerCount(pageWidget) == 1; }));
        // Layout position 0 puts the header above the list.
        EXPECT_EQ(qobject_cast<QVBoxLayout *>(pageWidget->layout())->itemAt(0)->widget()->objectName(),
                  QStringLiteral("OFD_listHeader"));
    }
    EXPECT_EQ(content->list(0)->item(0)->sizeHint(), QSize(141, 30)) << "rows rebuilt for list mode";
    const QImage listShot = marvane::test::grabImage(*content->list(0));
    // The PDF badge colour must be gone again, which shows that the rows are no longer painted as
    // cards.
    EXPECT_FALSE(hasColour(listShot, QColor(0x06, 0x69, 0xD0)));
}

// Paints with the delegates straight into images, without a page or history, so single pixels can
// be compared. Selection wins over hover: the first case sets both states and expects the selected
// fill.
TEST(StartupPainters, SelectedAndHoverColours)
{
    QListWidget list;
    HistoryInfo info{QStringLiteral("/t/a.pdf"), 1, QStringLiteral("PDF"), 0, QString(), false, QStringLiteral("a.pdf")};
    list.addItem(new RecentHistoryItem(info, StartupListMode::List));
    const QModelIndex index = list.model()->index(0, 0);
    StartupListctrlDelegate listPainter(&list);
    struct Case { QStyle::State state; QColor fill; } cases[] = {
        {QStyle::State_Selected | QStyle::State_MouseOver, QColor(0xCC, 0xE8, 0xFF)},
        {QStyle::State_MouseOver, QColor(0xE5, 0xF3, 0xFF)},
        {QStyle::State_None, QColor(0xFF, 0xFF, 0xFF)},
    };
    for (const Case &c : cases) {
        QImage image(900, 30, QImage::Format_ARGB32);
        // Starting from black shows that the delegate fills the background itself. In the plain
        // state, an untouched pixel would stay black instead of turning white.
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 900, 30);
        option.state = c.state;
        listPainter.paint(&painter, option, index);
        // Painting must be finished before the image is read.
        painter.end();
        EXPECT_EQ(image.pixelColor(880, 2), c.fill);
    }

    // Thumbnail card: upper-case format still gets the PDF badge; the border lights up when selected.
    QListWidget cards;
    cards.addItem(new RecentHistoryItem(info, StartupListMode::Thumbnail));
    StartupThumbnailDelegate cardPainter(&cards);
    const QModelIndex card = cards.model()->index(0, 0);
    EXPECT_EQ(cardPainter.sizeHint({}, card), QSize(141, 231));
    for (bool selected : {false, true}) {
        QImage image(141, 231, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 141, 231);
        option.state = selected ? QStyle::State_Selected : QStyle::State_None;
        cardPainter.paint(&painter, option, card);
        painter.end();
        // Column 0 is the left border of the card, which changes with selection. The pixel at 12,
        // 12 lies in the badge and keeps its colour in both states.
        EXPECT_EQ(image.pixelColor(0, 100), selected ? QColor(0x23, 0x71, 0xF3) : QColor(0xEE, 0xEE, 0xEE));
        EXPECT_EQ(image.pixelColor(12, 12), QColor(0x06, 0x69, 0xD0));
    }
}

TEST_F(StartupTest, TypingSearchesTheWholeTextAndAnEmptyBoxReturns)
{
    makePage();
    // Leaves the default page on purpose: after the search box is emptied, the view must return to
    // page 1, not to page 0.
    nav->entry(1)->click();
    QTest::keyClicks(content->searchBox(), QStringLiteral("gam"));
    EXPECT_EQ(content->currentPage(), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowPaths(content->list(3)) == QStringList{c}; }, 10000));
    // The upper-case text matches the "docs" folder in all three paths, which shows that the
    // search ignores case and covers the folder as well as the file name.
    content->searchBox()->setText(QStringLiteral("DOCS"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return content->list(3)->count() == 3; }, 10000));
    content->searchBox()->clear();
    EXPECT_EQ(content->currentPage(), 1) << "back to the chosen list";
}

TEST_F(StartupTest, RowMenuEntriesAndTheirEffects)
{
    makePage();
    QListWidget *recent = content->list(0);
    // Row 1 is b, a favourite; row 0 is c.
    std::unique_ptr<ShadowMenu> favMenu(content->buildRowMenu(recent, recent->item(1)));
    EXPECT_EQ(actionTexts(favMenu.get()),
              (QStringList{"在新标签打开", "打开文件夹", "取消收藏", "删除文件", "移除记录", "重命名"}));
    std::unique_ptr<ShadowMenu> menu(content->buildRowMenu(recent, recent->item(0)));
    ASSERT_TRUE(actionNamed(menu.get(), QStringLiteral("添加收藏")));
    actionNamed(menu.get(), QStringLiteral("添加收藏"))->trigger();
    // c is newer than b, so it goes in front. The same list object is read again, so the page must
    // have refreshed it by itself.
    EXPECT_EQ(rowPaths(content->list(1)), (QStringList{c, b})) << "c moved into the favourites";
    EXPECT_EQ(nav->count(1), 2);

    // Row 2 is still a, because marking c as a favourite does not reorder the recent list.
    std::unique_ptr<ShadowMenu> remove(content->buildRowMenu(content->list(0), content->list(0)->item(2)));
    actionNamed(remove.get(), QStringLiteral("移除记录"))->trigger();
    EXPECT_EQ(rowPaths(content->list(0)), (QStringList{c, b}));

    std::unique_ptr<ShadowMenu> open(content->buildRowMenu(content->list(0), content->list(0)->item(0)));
    actionNamed(open.get(), QStringLiteral("在新标签打开"))->trigger();
    actionNamed(open.get(), QStringLiteral("删除文件"))->trigger();
    actionNamed(open.get(), QStringLiteral("重命名"))->trigger();
    // Three entries were triggered but just the opening reaches the host. The file and the two
    // remaining rows are expected to be unchanged.
    EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("open ") + c});
    EXPECT_TRUE(QFile::exists(c));
    EXPECT_EQ(content->list(0)->count(), 2);

    EXPECT_EQ(content->buildRowMenu(recent, nullptr), nullptr) << "no row, no menu";

    // Row 0 of the local list is used next, so the background scan has to deliver first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->list(2)->count() == 2; }, 10000));
    nav->entry(2)->click();
    std::unique_ptr<ShadowMenu> local(content->buildRowMenu(content->list(2), content->list(2)->item(0)));
    // Local rows come from the desktop folder and not from the history, so there is no record to
    // remove.
    EXPECT_FALSE(actionTexts(local.get()).contains(QStringLiteral("移除记录")));
}

TEST_F(StartupTest, DoubleClickOnARecentRowOpensIt)
{
    makePage();
    // The page has to be visible for the rows to have a real position to click on.
    page->show();
    QListWidget *recent = content->list(0);
    const QRect rect = recent->visualItemRect(recent->item(0));
    // Mouse events go to the viewport, which is where item views receive them. One recorded call
    // after both steps also shows that the single click does not open the file.
    QTest::mouseClick(recent->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(recent->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("open ") + c});
    recorder.calls.clear();
    QListWidget *favs = content->list(1);
    // The favourites page is not showing, so the signal is emitted directly instead of clicking on
    // a row.
    emit favs->itemDoubleClicked(favs->item(0));
    EXPECT_TRUE(recorder.calls.isEmpty()) << "only the recent list opens on double-click";
}

TEST_F(StartupTest, NewDocumentMenuAndImageDialog)
{
    makePage();
    std::unique_ptr<ShadowMenu> menu(nav->buildNewFileMenu());
    EXPECT_EQ(actionTexts(menu.get()), (QStringList{"新建空白OFD", "从图片新建OFD", "新建空白PDF", "从图片新建PDF"}));
    actionNamed(menu.get(), QStringLiteral("新建空白OFD"))->trigger();
    actionNamed(menu.get(), QStringLiteral("新建空白PDF"))->trigger();
    // The picker replaces a real file dialog. This one returns no path, and the expected calls
    // accordingly hold no image entry for PDF. The next one returns a path, which must reach the
    // host together with the format.
    StartupNav::setImagePicker([](const QString &) { return QString(); });
    actionNamed(menu.get(), QStringLiteral("从图片新建PDF"))->trigger();
    StartupNav::setImagePicker([](const QString &) { return QStringLiteral("/pics/x.png"); });
    actionNamed(menu.get(), QStringLiteral("从图片新建OFD"))->trigger();
    nav->onBtnNewFiles();  // not from a button: no menu
    nav->onBtnOpenFiles();
    EXPECT_EQ(recorder.calls, (QStringList{QStringLiteral("empty %1").arg(Engineer::Ofd),
                                           QStringLiteral("empty %1").arg(Engineer::Pdf),
                                           QStringLiteral("image %1 /pics/x.png").arg(Engineer::Ofd),
                                           QStringLiteral("dialog")}));
}

// Returns right after the click, so the button list is not walked any further once the click may
// have closed the box.
void clickCaption(MsgBox &box, const QString &caption)
{
    for (QAbstractButton *button : box.buttonBox()->buttons())
        if (button->text() == caption)
            return QTest::mouseClick(button, Qt::LeftButton);
    ADD_FAILURE() << "no button " << caption.toStdString();
}

TEST_F(StartupTest, ClearingAsksFirst)
{
    makePage();
    // The answer has to be arranged before onClearHistory, because the box appears during that
    // call. No and closing the box must both keep the three records; only Yes empties the lists
    // and the database.
    marvane::test::answerWhenShown([](MsgBox &box) { clickCaption(box, QStringLiteral("No")); });
    content->onClearHistory();
    EXPECT_EQ(content->list(0)->count(), 3);
    marvane::test::answerWhenShown([](MsgBox &box) { box.close(); });
    content->onClearHistory();
    EXPECT_EQ(HistoryDB::getInstance()->fetchAll().size(), 3);
    marvane::test::answerWhenShown([](MsgBox &box) { clickCaption(box, QStringLiteral("Yes")); });
    content->onClearHistory();
    EXPECT_EQ(content->list(0)->count(), 0);
    EXPECT_EQ(nav->count(1), 0);
    EXPECT_TRUE(HistoryDB::getInstance()->fetchAll().isEmpty());
}

TEST_F(StartupTest, ToolTilesStayHiddenAndInertUntilALauncherIsInstalled)
{
    makePage();
    page->show();
    EXPECT_FALSE(content->toolPanel()->isVisible());
    const auto tiles = content->toolPanel()->parentWidget()->findChildren<SVGToolbox *>();
    // Stops here on a different number, since tiles[6] is used below.
    ASSERT_EQ(tiles.size(), 8);
    emit tiles[0]->clicked();  // nothing installed: nothing happens
    QList<int> launched;
    StartupContent::setConversionLauncher([&](int id, const QString &, const QString &) { launched << id; });
    emit tiles[0]->clicked();
    emit tiles[6]->clicked();
    // The launcher is static and captures the local list by reference, so it must be removed
    // before this test returns.
    StartupContent::setConversionLauncher({});
    // The click made before installation left no trace. Tile 0 passes id 14 and tile 6 passes id
    // 4, so ids do not follow tile positions.
    EXPECT_EQ(launched, (QList<int>{14, 4}));
}

// A document opened through the workspace enters the history by the entry the program installs, and the
// rebuilt start page lists it; a double-click then asks the main window to open it again.
TEST_F(StartupTest, DocumentsOpenedByTheWorkspaceAreListedAndReopen)
{
    HistoryDB::installHistoryEntry();
    const QString copy = home + QStringLiteral("/docs/Four Pages.pdf");
    // QFile::copy neither creates folders nor overwrites. It works because SetUp has emptied and
    // refilled the docs folder.
    ASSERT_TRUE(QFile::copy(marvane::test::corpusPath(QStringLiteral("pdf/four_pages.pdf")), copy));
    std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
    ASSERT_EQ(engineer->load(copy), ErrorHandler::NoError);
    engineer->close();
    // The entry is shared by all engines, so it is taken out again to keep later loads from
    // writing to the history.
    Engineer::setHistoryEntry({});

    makePage();
    page->show();
    QListWidget *recent = content->list(0);
    ASSERT_TRUE(rowPaths(recent).contains(copy)) << "stored as the file system spells it";
    const int row = rowPaths(recent).indexOf(copy);
    const QPoint centre = recent->visualItemRect(recent->item(row)).center();
    QTest::mouseClick(recent->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(recent->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(recorder.calls, QStringList{QStringLiteral("open ") + copy});
}

// A document opened while the start page is up shows in the recent list at once, with its count, and a
// document opened again does not show twice.
TEST_F(StartupTest, RecentListShowsDocumentsOpenedDuringTheRun)
{
    // Built before the document is loaded, so the new row has to come from a live update and not
    // from the initial fill.
    makePage();
    page->show();
    QListWidget *recent = content->list(0);
    const int before = recent->count();
    HistoryDB::installHistoryEntry();
    const QString copy = home + QStringLiteral("/docs/Opened Now.pdf");
    ASSERT_TRUE(QFile::copy(marvane::test::corpusPath(QStringLiteral("pdf/four_pages.pdf")), copy));
    // The second load meets a path that is already recorded, so the list must grow by one row in
    // total: from 3 to 4.
    for (int time = 0; time < 2; ++time) {
        std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
        ASSERT_EQ(engineer->load(copy), ErrorHandler::NoError);
        engineer->close();
    }
    Engineer::setHistoryEntry({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowPaths(recent).contains(copy); }));
    // The new record carries the current time, far later than the seeded 100 to 300, which puts it
    // at the top.
    EXPECT_EQ(rowPaths(recent).indexOf(copy), 0) << "newest first";
    EXPECT_EQ(recent->count(), before + 1);
    EXPECT_EQ(recent->count(), rowPaths(recent).count());
}

}  // namespace
