// Prompt views: the prompt over an empty view, wrapping row selection, keyed list items.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include "PromptViews.h"

namespace {

// Finds the overlay by object name and returns null if the view has none.
QWidget *overlayOf(QWidget *view)
{
    return view->findChild<QWidget *>(QStringLiteral("promptOverlay"));
}

// Only column 0 gets items; with 0 rows the model has two columns and nothing to show. The model
// owns its items, while the caller owns the model and must keep it alive as long as a view is to
// use it.
std::unique_ptr<QStandardItemModel> modelWithRows(int rows)
{
    auto model = std::make_unique<QStandardItemModel>(rows, 2);
    for (int r = 0; r < rows; ++r)
        model->setItem(r, 0, new QStandardItem(QString::number(r)));
    return model;
}

// A table whose viewport is `viewportHeight` high with rows `rowHeight` high.
void shapeTable(PromptTableView &table, int viewportHeight, int rowHeight)
{
    // Without frame, horizontal header and scroll bars the viewport is as high as the table
    // itself, so the number of rows to a page can be worked out from the two arguments.
    table.setFrameShape(QFrame::NoFrame);
    table.horizontalHeader()->hide();
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The header's own minimum could otherwise raise a small `rowHeight`.
    table.verticalHeader()->setMinimumSectionSize(1);
    table.verticalHeader()->setDefaultSectionSize(rowHeight);
    table.resize(200, viewportHeight);
}

// One key press: the row selected beforehand, the key, and the row that must be selected
// afterwards.
struct KeyCase
{
    int from;  // -1: nothing selected
    int key;
    int expected;
};

// From each case's selection, one key press must select exactly the expected row.
void expectKeyMoves(PromptTableView &table, std::initializer_list<KeyCase> cases)
{
    for (const KeyCase &c : cases) {
        // Drops the current index along with the selection, so a case with -1 does not start from
        // the row left by the case before.
        table.selectionModel()->clear();
        if (c.from >= 0)
            table.selectRow(c.from);
        QTest::keyClick(&table, Qt::Key(c.key));
        EXPECT_EQ(table.currentRow(), c.expected) << "from " << c.from << " key " << c.key;
        const QModelIndexList rows = table.selectionModel()->selectedRows();
        // A count of one shows that the previous row was deselected. It also guards the call to
        // first().
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().row(), c.expected);
    }
}

}  // namespace

TEST(PromptViews, OverlayCoversAnEmptyViewAndLeavesAtTheFirstPaintWithRows)
{
    PromptListView list;
    PromptTreeview tree;
    PromptTableView table;
    auto listModel = modelWithRows(0), treeModel = modelWithRows(0), tableModel = modelWithRows(0);
    list.setModel(listModel.get());
    tree.setModel(treeModel.get());
    table.setModel(tableModel.get());
    // Base class pointers let the same steps run on list, tree and table, each paired with its own
    // model.
    const std::vector<std::pair<QAbstractItemView *, QStandardItemModel *>> views = {
        {&list, listModel.get()}, {&tree, treeModel.get()}, {&table, tableModel.get()}};
    for (const auto &[view, model] : views) {
        view->resize(240, 180);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        QWidget *overlay = overlayOf(view);
        ASSERT_NE(overlay, nullptr);
        // The overlay need not be up as soon as the window is exposed, so its appearance is waited
        // for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->isVisible(); }, 10000));
        // The overlay covers the full area of the view, including the room a header takes in the
        // tree and the table.
        EXPECT_EQ(overlay->geometry(), QRect(0, 0, 240, 180));

        model->appendRow(new QStandardItem(QStringLiteral("first")));
        // repaint() paints before it returns, so the overlay must be gone on the next line without
        // any event handling between.
        view->viewport()->repaint();
        EXPECT_FALSE(overlay->isVisible()) << view->metaObject()->className();
        view->hide();
    }
}

TEST(PromptViews, ListWidgetPromptFollowsItsItemsAndImageThatFailsKeepsTheOldOne)
{
    PromptListWidget list;
    list.resize(200, 120);
    list.setPromptText(QStringLiteral("暂无文件"));
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    const QString path = QDir::temp().filePath(QStringLiteral("prompt_picture_test.png"));
    ASSERT_TRUE(picture.save(path));
    list.setPromptImage(path);
    list.setPromptImage(QStringLiteral("/no/such/picture.png"));  // logs, keeps the red picture
    // Deleted before the list is first shown: the picture has to come from memory, not from the
    // file.
    QFile::remove(path);

    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QWidget *overlay = overlayOf(&list);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->isVisible(); }, 10000));
    const QList<QLabel *> labels = overlay->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 2);
    // The first label holds the picture, the second the text. The pixel at (8, 8) is the middle of
    // the 16 by 16 image.
    EXPECT_FALSE(labels[0]->pixmap().isNull());
    EXPECT_EQ(labels[0]->pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(labels[1]->text(), QStringLiteral("暂无文件"));

    list.insertItem(QStringLiteral("a"), new QListWidgetItem(QStringLiteral("a")));
    list.viewport()->repaint();
    EXPECT_FALSE(overlay->isVisible());
}

TEST(PromptViews, KeyedItemsFindTheFirstRecordedAndForgetItemsThatLeave)
{
    PromptListWidget list;
    auto *first = new QListWidgetItem(QStringLiteral("one"));
    auto *second = new QListWidgetItem(QStringLiteral("two"));
    auto *other = new QListWidgetItem(QStringLiteral("three"));
    // Two items may share a key. Both stay in the list, and a lookup gives the one recorded first.
    list.insertItem(QStringLiteral("key"), first);
    list.insertItem(QStringLiteral("key"), second);
    list.insertItem(QStringLiteral("other"), other);
    EXPECT_EQ(list.count(), 3);
    // Inserting by key appends, so the third item sits at row 2.
    EXPECT_EQ(list.item(2), other);
    EXPECT_EQ(list.findItem(QStringLiteral("key")), first);
    // Keys are case-sensitive, and an unknown key gives null.
    EXPECT_EQ(list.findItem(QStringLiteral("Key")), nullptr);
    EXPECT_EQ(list.findItem(QStringLiteral("never")), nullptr);

    // An item taken out of the list is no longer found; the next one under its key is.
    delete list.takeItem(0);
    // takeItem() gave the item up and the test deleted it, so a record left behind would point at
    // freed memory.
    EXPECT_EQ(list.findItem(QStringLiteral("key")), second);
    // clear() deletes the remaining items, so the records of both keys must go with them.
    list.clear();
    EXPECT_EQ(list.findItem(QStringLiteral("key")), nullptr);
    EXPECT_EQ(list.findItem(QStringLiteral("other")), nullptr);
}

TEST(PromptViews, ArrowKeysWrapAroundAtBothEnds)
{
    PromptTableView table;
    auto model = modelWithRows(5);
    table.setModel(model.get());
    // Rows run from 0 to 4. Down from 4 wraps to 0 and Up from 0 wraps to 4; with nothing
    // selected, Up takes the last row and Down the first.
    expectKeyMoves(table, {{4, Qt::Key_Down, 0}, {0, Qt::Key_Up, 4}, {-1, Qt::Key_Up, 4}, {-1, Qt::Key_Down, 0},
                           {2, Qt::Key_Down, 3}, {2, Qt::Key_Up, 1}, {3, Qt::Key_Home, 0}, {1, Qt::Key_End, 4}});
}

TEST(PromptViews, PageKeysMoveByAViewportOfRowsAndWrap)
{
    PromptTableView table;
    auto model = modelWithRows(10);
    table.setModel(model.get());
    shapeTable(table, 100, 30);  // page = 100 / 30 = 3
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    // The expected rows below depend on these two heights, so a layout that differs stops the test
    // here.
    ASSERT_EQ(table.viewport()->height(), 100);
    ASSERT_EQ(table.rowHeight(0), 30);
    // With ten rows and a page of 3: 8 + 3 = 11 wraps to 1, and 1 - 3 = -2 wraps to 8. No
    // selection counts as row -1, so PageDown gives 2 and PageUp gives -4, which wraps to 6.
    expectKeyMoves(table, {{8, Qt::Key_PageDown, 1}, {1, Qt::Key_PageUp, 8}, {-1, Qt::Key_PageDown, 2},
                           {-1, Qt::Key_PageUp, 6}, {0, Qt::Key_PageDown, 3}});

    // A viewport lower than one row still pages by one.
    shapeTable(table, 20, 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.viewport()->height() == 20; }, 10000)) << "now " << table.viewport()->height();
    // Here 20 / 30 is 0 in whole numbers, yet the step must be 1: row 4 goes to 5, then two
    // presses of PageUp lead to 4 and 3.
    table.selectRow(4);
    QTest::keyClick(&table, Qt::Key_PageDown);
    EXPECT_EQ(table.currentRow(), 5);
    QTest::keyClick(&table, Qt::Key_PageUp);
    QTest::keyClick(&table, Qt::Key_PageUp);
    EXPECT_EQ(table.currentRow(), 3);
}

TEST(PromptViews, SelectRowOutOfRangeClearsAndSignalsAnInvalidIndex)
{
    PromptTableView table;
    auto model = modelWithRows(5);
    table.setModel(model.get());
    QSignalSpy changed(&table, &PromptTableView::selectionChangedSig);

    table.selectRow(2);
    ASSERT_EQ(changed.count(), 1);
    // takeFirst() also removes the record, which brings the count back to 0.
    EXPECT_EQ(changed.takeFirst().at(0).value<QModelIndex>().row(), 2);

    // The nearest rows outside the valid range of 0 to 4, one on each side.
    for (int outside : {-1, 5}) {
        // Each round needs a selection that can be cleared. Signals from this setup are dropped
        // below, so the count covers the out-of-range call alone.
        table.selectRow(2);
        changed.clear();
        table.selectRow(outside);
        EXPECT_FALSE(table.hasSelection()) << outside;
        ASSERT_EQ(changed.count(), 1) << outside;
        EXPECT_FALSE(changed.takeFirst().at(0).value<QModelIndex>().isValid());
    }
}

TEST(PromptViews, WithoutAModelKeysAreAcceptedAndNothingHappens)
{
    PromptTableView table;
    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown}) {
        // A key event starts out accepted, so the check below fails if the view ignores the key.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&table, &press);
        EXPECT_TRUE(press.isAccepted());
    }
    // Without a model row 0 does not exist either; the three calls must leave no current row and
    // no selection.
    table.selectRow(0);
    table.selectNextRow();
    table.selectPreviousRow();
    EXPECT_EQ(table.currentRow(), -1);
    EXPECT_FALSE(table.hasSelection());
}
