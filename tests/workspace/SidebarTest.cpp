// The side panel frame: the button column and the panel column with its panels, driven by clicks.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "AttachmentBar.h"
#include "BookmarkBar.h"
#include "BookmarkModel.h"
#include "Canvas.h"
#include "FakeEngine.h"
#include "ThumbnailBar.h"
#include "ThumbnailView.h"
#include "Engineer.h"
#include "ContBar.h"
#include "Sidebar.h"
#include "SearchBar.h"
#include "SidebarCont.h"
#include "WaitFor.h"
#include "SvgButton.h"

using marvane::test::FakeEngine;
using marvane::test::openFakeDocument;

namespace {

// A tab's side columns as the document holder builds them: the panel column first, then the buttons.
struct SideColumns
{
    // The host comes first because both columns take it as parent in the initialisers below; as
    // their parent it also deletes them when the struct goes.
    QWidget host;
    SidebarCont *panels = new SidebarCont(&host);
    // Reads `panels`, so it has to stay declared after it: members are initialised in declaration
    // order.
    Sidebar *sidebar = new Sidebar(panels, &host);

    // Ties the two columns to each other: the buttons got the panel column through their
    // constructor, and the panel column gets the buttons here. The host is laid out and shown so
    // that widths, button positions and mouse clicks are real.
    SideColumns()
    {
        panels->setSidebarNav(sidebar);
        auto *layout = new QHBoxLayout(&host);
        layout->addWidget(sidebar);
        layout->addWidget(panels);
        host.resize(300, 500);
        host.show();
    }

    // The position in this list matters: the closing test picks buttons by index, 0 for bookmarks
    // up to 3 for attachments, and the first test expects them in this order from top to bottom.
    QList<SvgRadioButton *> buttons() const
    {
        return {sidebar->bookmarkButton(), sidebar->thumbButton(), sidebar->searchButton(),
                sidebar->attachmentButton()};
    }
    // The checked buttons by tooltip.
    QStringList checked() const
    {
        // Collected in the order of buttons(), so an empty list means that no button is checked,
        // and two entries would mean that exclusivity failed.
        QStringList tips;
        for (SvgRadioButton *button : buttons())
            if (button->isChecked())
                tips << button->toolTip();
        return tips;
    }
    // Closes the column the way a user does, through the current panel's own button. A failed
    // assertion here leaves only this helper; the calling test goes on.
    void clickClose()
    {
        // The cast is unchecked and relies on the stack holding nothing but ContBar pages.
        auto *bar = static_cast<ContBar *>(panels->findChild<QStackedWidget *>()->currentWidget());
        // The close button is the one button every panel shows (the bookmark panel's others are hidden).
        SvgButton *close = nullptr;
        // isVisibleTo(bar) leaves out buttons hidden inside the panel without depending on whether
        // the window itself is on screen. The first match wins.
        for (SvgButton *button : bar->findChildren<SvgButton *>())
            if (!close && button->isVisibleTo(bar))
                close = button;
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
    }
};

TEST(SidebarTest, NewTabShowsBookmarksWithTheButtonsInOrder)
{
    SideColumns tab;
    EXPECT_EQ(tab.sidebar->width(), 36);
    EXPECT_EQ(tab.panels->width(), 200);
    QStringList tips;
    // Starts below zero so that a first button placed at y = 0 still passes the strict comparison.
    int lastY = -1;
    for (SvgRadioButton *button : tab.buttons()) {
        tips << button->toolTip();
        EXPECT_EQ(button->size(), QSize(24, 24));
        EXPECT_GT(button->y(), lastY);
        lastY = button->y();
    }
    EXPECT_EQ(tips, QStringList({"书签", "缩略图", "查找", "附件"}));
    EXPECT_EQ(tab.checked(), QStringList({"书签"}));
    EXPECT_FALSE(tab.panels->isHidden());
    EXPECT_EQ(tab.panels->currentBar(), Sidebar::Bookmark);
    // The stack holds the panels in id order.
    auto *stack = tab.panels->findChild<QStackedWidget *>();
    // An entry's index is the id it is checked against, so a panel added to the stack in another
    // place fails here with its id printed.
    const QList<ContBar *> inIdOrder{tab.panels->getBookmarkBar(), tab.panels->getThumbnailBar(),
                                     tab.panels->getCommentBar(), static_cast<ContBar *>(tab.panels->getSearchBar()),
                                     tab.panels->getAttachmentBar()};
    for (int id = 0; id < inIdOrder.size(); ++id)
        EXPECT_EQ(stack->widget(id), inIdOrder[id]) << id;
}

// Runs one round per button: show its panel, close the column, reopen it through the next button,
// then go back to the first.
TEST(SidebarTest, ClosingHidesTheColumnAndAnyButtonReopensIt)
{
    struct Case
    {
        // Index into SideColumns::buttons(), not a panel id; the two differ because the comment
        // panel has an id but no button.
        int button;
        Sidebar::eSidebarNav panel;
        const char *tip;
    };
    for (const Case &c : {Case{0, Sidebar::Bookmark, "书签"}, Case{1, Sidebar::Thumbnail, "缩略图"},
                          Case{2, Sidebar::Search, "查找"}, Case{3, Sidebar::Attachment, "附件"}}) {
        SCOPED_TRACE(c.tip);
        // A fresh tab for each case, so that no check or hidden column carries over from the round
        // before.
        SideColumns tab;
        // For the bookmark case this clicks a button that is already checked, which must leave its
        // panel showing.
        QTest::mouseClick(tab.buttons()[c.button], Qt::LeftButton);
        EXPECT_EQ(tab.panels->currentBar(), c.panel);
        tab.clickClose();
        EXPECT_TRUE(tab.panels->isHidden());
        EXPECT_TRUE(tab.checked().isEmpty());
        // Qt refuses to uncheck the checked button of an exclusive group, so the group has to give
        // up exclusivity before it can show no check at all.
        EXPECT_FALSE(tab.sidebar->buttonGroup()->exclusive());
        // Only the panels hide. The button column has to stay, since it is the way back.
        EXPECT_FALSE(tab.sidebar->isHidden());

        // Reopen through another button than the one closed, so a stale check would show.
        const int next = (c.button + 1) % 4;
        // The index wraps round: after closing attachments (3), the column is reopened through
        // bookmarks (0).
        QTest::mouseClick(tab.buttons()[next], Qt::LeftButton);
        EXPECT_FALSE(tab.panels->isHidden());
        EXPECT_EQ(tab.checked(), QStringList({tab.buttons()[next]->toolTip()}));
        EXPECT_TRUE(tab.sidebar->buttonGroup()->exclusive());
        // Exclusive again: a second button takes the check over.
        QTest::mouseClick(tab.buttons()[c.button], Qt::LeftButton);
        EXPECT_EQ(tab.checked(), QStringList({c.tip}));
        EXPECT_EQ(tab.panels->currentBar(), c.panel);
    }
}

TEST(SidebarTest, SearchEntryShowsTheSearchPanelEvenWhenClosed)
{
    SideColumns tab;
    QTest::mouseClick(tab.sidebar->thumbButton(), Qt::LeftButton);
    // An empty search text is ignored: neither the panel nor the check moves to the search.
    tab.sidebar->searchContext(QString());
    EXPECT_EQ(tab.panels->currentBar(), Sidebar::Thumbnail);
    EXPECT_EQ(tab.checked(), QStringList({"缩略图"}));

    // The same empty text must not reopen a closed column either.
    tab.clickClose();
    tab.sidebar->searchContext(QString());
    EXPECT_TRUE(tab.panels->isHidden());
    EXPECT_TRUE(tab.checked().isEmpty());

    // A real text does both at once: it brings the hidden column back and moves panel and check to
    // the search, although thumbnails were showing before the close.
    tab.sidebar->searchContext(QStringLiteral("合同"));
    EXPECT_FALSE(tab.panels->isHidden());
    EXPECT_EQ(tab.panels->currentBar(), Sidebar::Search);
    EXPECT_EQ(tab.checked(), QStringList({"查找"}));
}

TEST(SidebarTest, NoPanelIdAndTheCommentPanelLeaveTheButtonsAlone)
{
    SideColumns tab;
    // Starts from a panel other than the initial one, so that a fallback to bookmarks on None
    // would be noticed.
    QTest::mouseClick(tab.sidebar->attachmentButton(), Qt::LeftButton);
    tab.panels->setBar(Sidebar::None);
    EXPECT_EQ(tab.panels->currentBar(), Sidebar::Attachment);

    // The comment panel has no button: the check stays on the button last clicked, also after closing.
    tab.sidebar->onBtnAnnotClick();
    EXPECT_EQ(tab.panels->currentBar(), Sidebar::Comment);
    EXPECT_EQ(tab.checked(), QStringList({"附件"}));
    tab.clickClose();
    // Closing cleared the check, and reopening on a panel without a button has nothing to check,
    // so the column is visible with no button marked.
    tab.sidebar->diplayCont(Sidebar::Comment);
    EXPECT_FALSE(tab.panels->isHidden());
    EXPECT_TRUE(tab.checked().isEmpty());
}

TEST(SidebarTest, UpdateAllLoadsThumbnailsBookmarksAttachmentsInOrder)
{
    // Each panel's model shows when it is filled; the search panel loads nothing of its own (it searches on
    // request).
    SideColumns tab;
    auto engine = std::make_shared<FakeEngine>();
    // One outline entry and one attachment, which give the single rows expected at the end.
    engine->config.outline = {{"A", 0, {}}};
    engine->config.attachments = {"a.xml"};
    std::shared_ptr<Engineer> document = openFakeDocument(engine);
    // Declared after the document, so the canvas is destroyed before the document it points to.
    Canvas canvas;
    tab.sidebar->setCanvas(&canvas);
    canvas.setDocument(document.get());

    // Recording starts only after the canvas has its document, so the list holds what happens from
    // here on and nothing that setDocument() may have set off.
    QStringList loads;
    QObject recording;  // ends the recording before `loads` goes
    // Repeated signals from one panel in a row count once, so filling a model in several batches
    // is still one load. A panel that loads again after another one would appear twice.
    auto record = [&loads](const QString &name) {
        if (loads.isEmpty() || loads.last() != name)
            loads << name;
    };
    QObject::connect(tab.panels->getThumbnailBar()->view()->model(), &QAbstractItemModel::rowsInserted,
                     &recording, [&] { record("ThumbnailBar"); });
    // The bookmark model is watched for a reset, the other models for inserted rows.
    QObject::connect(tab.panels->getBookmarkBar()->model(), &QAbstractItemModel::modelReset,
                     &recording, [&] { record("BookmarkBar"); });
    QObject::connect(tab.panels->getAttachmentBar()->model(), &QAbstractItemModel::rowsInserted,
                     &recording, [&] { record("AttachmentBar"); });
    // Connected to prove a negative: the comment panel must not turn up in the list.
    QObject::connect(tab.panels->getCommentBar()->model(), &QAbstractItemModel::rowsInserted,
                     &recording, [&] { record("CommentBar"); });
    tab.sidebar->updateAll();
    // The outline and the attachments come from the document's worker, in the order asked.
    ASSERT_TRUE_WITHIN(!tab.panels->getBookmarkBar()->loading() && !tab.panels->getAttachmentBar()->loading(), 10000);
    EXPECT_EQ(loads, QStringList({"ThumbnailBar", "BookmarkBar", "AttachmentBar"}));
    // The page count is not set in this test, so the three entries come from the fake document's
    // default.
    EXPECT_EQ(tab.panels->getThumbnailBar()->view()->count(), 3);
    EXPECT_EQ(tab.panels->getBookmarkBar()->model()->rowCount(), 1);
    EXPECT_EQ(tab.panels->getAttachmentBar()->model()->rowCount(), 1);
    EXPECT_EQ(tab.panels->getCommentBar()->model()->rowCount(), 0);
}

TEST(SidebarTest, CanvasReachesEveryPanelButComments)
{
    SideColumns tab;
    Canvas canvas;
    tab.sidebar->setCanvas(&canvas);
    EXPECT_EQ(tab.sidebar->getCanvas(), &canvas);
    EXPECT_EQ(tab.panels->getThumbnailBar()->canvas(), &canvas);
    EXPECT_EQ(tab.panels->getBookmarkBar()->canvas(), &canvas);
    EXPECT_EQ(tab.panels->getAttachmentBar()->canvas(), &canvas);
    EXPECT_EQ(tab.panels->getSearchBar()->canvas(), &canvas);
    EXPECT_EQ(tab.panels->getCommentBar()->canvas(), nullptr);
}

TEST(SidebarTest, ColumnWithoutPanelsShowsAndSearchesNothing)
{
    QWidget host;
    // No panel column at all: clicking, searching and updating must cope with the null pointer.
    Sidebar sidebar(nullptr, &host);
    host.show();
    QTest::mouseClick(sidebar.thumbButton(), Qt::LeftButton);
    sidebar.searchContext(QStringLiteral("text"));
    sidebar.updateAll();
    sidebar.setCanvas(nullptr);
    // The search had no panel to show, so its button must not claim that one is open.
    EXPECT_FALSE(sidebar.searchButton()->isChecked());
    // A panel column that goes away before its buttons leaves them working.
    SideColumns tab;
    // Deleting a child takes it out of its parent, so the host will not delete it a second time.
    // The buttons are left with a column that no longer exists.
    delete tab.panels;
    QTest::mouseClick(tab.sidebar->searchButton(), Qt::LeftButton);
    tab.sidebar->searchContext(QStringLiteral("text"));
    // There is no value to compare; getting here without a crash is the result.
    SUCCEED();
}

}  // namespace
