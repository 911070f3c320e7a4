// The outline model over the copy of an engine bookmark tree built in the test, and the attachment list model.
#include <gtest/gtest.h>

#include <memory>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "AttachmentListModel.h"
#include "BookmarkModel.h"
#include "EngineRecords.h"
#include "OutlineEntries.h"
#include "RenderControl.h"

namespace {

// An engine-style tree: the root owns its nodes (BookmarkNode::clear frees them).
struct Outline {
    // Spelled out because declaring the copy constructor below, even as deleted, removes the
    // implicit default constructor.
    Outline() = default;
    // A copy would share the node pointers, so both destructors would free the same nodes, and the
    // top-level nodes would still name the first root as parent.
    Outline(const Outline &) = delete;
    ~Outline() { root.clear(); }

    // Appends a node, so rows follow the order of the calls. The tree owns the returned pointer.
    // Level counts from 0 at the top, not at the root: "2" has 0, "2.1" has 1 and "2.1.1" has 2.
    ofd::BookmarkNode *add(ofd::BookmarkNode *parent, const std::string &title, int page)
    {
        auto *node = new ofd::BookmarkNode;
        node->parent = parent;
        node->title = title;
        node->pageIndex = page;
        node->level = parent == &root ? 0 : parent->level + 1;
        parent->appendChild(node);
        return node;
    }

    ofd::BookmarkNode root;
};

// Two top-level entries; the first has three children, the second one child with a child of its own.
struct SampleOutline : Outline {
    // Covers the cases the tests need: siblings, a grandchild, a title that looks like markup and
    // an entry whose page is -1.
    SampleOutline()
    {
        first = add(&root, "第一章", 0);
        for (int i = 0; i < 3; ++i)
            add(first, "1." + std::to_string(i + 1), i + 1);
        second = add(&root, "<b>Two</b> & more", 4);
        secondChild = add(second, "2.1", -1);
        add(secondChild, "2.1.1", 6);
    }
    // Borrowed from the tree, and valid until the base destructor clears the root.
    ofd::BookmarkNode *first;
    ofd::BookmarkNode *second;
    ofd::BookmarkNode *secondChild;
};

// Lets the test make an index of column 1, which the model itself never hands out.
struct ColumnModel : BookmarkModel {
    using BookmarkModel::createIndex;
};

}  // namespace

// Descends with index() and climbs back with parent(), so the two must agree at each depth.
TEST(BookmarkModelTest, RowsParentsAndColumnsOfAnOutline)
{
    SampleOutline outline;
    ColumnModel model;
    // Attached before the outline is set, so it also checks the model through the reset. In Fatal
    // mode the first broken model rule ends the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setOutline(OutlineEntries::copyOf(&outline.root));
    EXPECT_EQ(reset.size(), 1);

    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex first = model.index(0, 0);
    const QModelIndex second = model.index(1, 0);
    EXPECT_EQ(model.rowCount(first), 3);
    EXPECT_EQ(model.rowCount(second), 1);
    EXPECT_FALSE(model.parent(first).isValid()) << "top-level entries have the root, which has no index";

    struct ParentCase {
        // parentRow is the parent's row within its own level: "2.1" lies under the second top
        // entry, so 1, while "2.1.1" lies under the first child of that entry, so 0.
        QModelIndex child;
        int parentRow;
        const ofd::BookmarkNode *parentNode;
    };
    const QModelIndex secondChild = model.index(0, 0, second);
    const ParentCase cases[] = {
        {model.index(0, 0, first), 0, outline.first},
        {model.index(2, 0, first), 0, outline.first},
        {secondChild, 1, outline.second},
        {model.index(0, 0, secondChild), 0, outline.secondChild},
    };
    for (const ParentCase &c : cases) {
        ASSERT_TRUE(c.child.isValid());
        const QModelIndex parent = model.parent(c.child);
        EXPECT_EQ(parent.row(), c.parentRow) << c.child.data().toString().toStdString();
        EXPECT_EQ(parent.column(), 0);
        EXPECT_EQ(parent.data().toString().toStdString(), c.parentNode->title);
    }

    // Columns: one everywhere; an index of column 1 has no rows and none exist beyond the last row.
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.columnCount(first), 1);
    // Qt's convention for trees hangs children on column 0 only. The index is made by hand because
    // index(0, 1) returns an invalid one.
    EXPECT_EQ(model.rowCount(model.createIndex(0, 1, quintptr(1))), 0);
    EXPECT_FALSE(model.index(0, 1).isValid());
    EXPECT_FALSE(model.index(2, 0).isValid());
    EXPECT_FALSE(model.index(3, 0, first).isValid());
}

TEST(BookmarkModelTest, RolesGiveTitleLevelAndPage)
{
    SampleOutline outline;
    BookmarkModel model;
    model.setOutline(OutlineEntries::copyOf(&outline.root));
    const QModelIndex first = model.index(0, 0);
    const QModelIndex second = model.index(1, 0);
    const QModelIndex childOfSecond = model.index(0, 0, second);

    EXPECT_EQ(first.data().toString(), QString::fromUtf8("第一章"));
    EXPECT_EQ(second.data().toString(), "<b>Two</b> & more") << "titles are kept as plain text";
    EXPECT_EQ(model.index(1, 0, first).data(BookmarkModel::LevelRole).toInt(), 1);
    EXPECT_EQ(first.data(BookmarkModel::LevelRole).toInt(), 0);
    EXPECT_EQ(second.data(BookmarkModel::PageRole).toInt(), 4);
    // A page of -1 comes through unchanged, so a view can tell such an entry from one on page 0.
    EXPECT_EQ(childOfSecond.data(BookmarkModel::PageRole).toInt(), -1);
    // The numbers are pinned because roleNames is checked against them below; 256 is Qt::UserRole,
    // the first value Qt leaves to applications.
    EXPECT_EQ(BookmarkModel::LevelRole, 256);
    EXPECT_EQ(BookmarkModel::PageRole, 257);
    EXPECT_FALSE(first.data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(model.data(QModelIndex()).isValid());

    const QHash<int, QByteArray> names = model.roleNames();
    EXPECT_EQ(names.size(), 3);
    EXPECT_EQ(names.value(Qt::DisplayRole), "title");
    EXPECT_EQ(names.value(256), "level");
    EXPECT_EQ(names.value(257), "pageNumber");
}

TEST(BookmarkModelTest, NullRootKeepsTheModelAndClearForgetsTheTree)
{
    BookmarkModel empty;
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_FALSE(empty.index(0, 0).isValid());

    SampleOutline outline;
    BookmarkModel model;
    model.setOutline(OutlineEntries::copyOf(&outline.root));
    // A plain QModelIndex is not updated by a reset, unlike a persistent one, so this one still
    // carries its old position after clear().
    const QModelIndex stale = model.index(0, 0);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Copying a null root gives null, and setting null is no change: no reset is sent and the two
    // rows stay. Emptying the model takes clear().
    model.setOutline(OutlineEntries::copyOf(nullptr));
    EXPECT_TRUE(reset.isEmpty());
    EXPECT_EQ(model.rowCount(), 2);

    model.clear();
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.outline(), nullptr);
    // An index handed out before the reset no longer reaches its node.
    EXPECT_FALSE(model.data(stale).isValid());
    EXPECT_FALSE(model.parent(stale).isValid());
}

// A level longer than a batch shows a batch and a row that offers the rest; each click on it shows the next
// batch, and the row goes once the level is whole: whether the level is the top one or an entry's children.
TEST(BookmarkModelTest, ALongLevelShowsABatchAtATimeBehindARowOfferingTheRest)
{
    const int batch = BookmarkModel::kEntriesPerBatch;
    // Two full batches and a remainder: if a batch were 100, the level would hold 207 entries and
    // show 100, then 200, then all 207.
    const int count = 2 * batch + 7;
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "an entry's children" : "the top level");
        Outline outline;
        ofd::BookmarkNode *parent = nested ? outline.add(&outline.root, "parent", 0) : &outline.root;
        // Title and page both carry the entry's number, so a row that maps to the wrong entry
        // shows up in the checks below.
        for (int i = 0; i < count; ++i)
            outline.add(parent, "e" + std::to_string(i), i);
        BookmarkModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setOutline(OutlineEntries::copyOf(&outline.root));
        const QModelIndex level = nested ? model.index(0, 0) : QModelIndex();
        EXPECT_TRUE(model.hasChildren(level));

        // Each pass ends by showing more, so the second starts from the state the first left.
        // After its click the last seven entries fit and the extra row is gone.
        for (const int shown : {batch, 2 * batch}) {
            // The offering row counts as a row and sits right after the last shown entry, at row
            // number shown.
            ASSERT_EQ(model.rowCount(level), shown + 1);
            const QModelIndex more = model.index(shown, 0, level);
            EXPECT_TRUE(model.isMoreRow(more));
            EXPECT_EQ(more.data().toString(), QString::fromUtf8("显示更多…"));
            EXPECT_EQ(more.data(BookmarkModel::PageRole).toInt(), -1);
            EXPECT_EQ(model.parent(more), level);
            EXPECT_FALSE(model.hasChildren(more));
            const QModelIndex lastShown = model.index(shown - 1, 0, level);
            EXPECT_EQ(lastShown.data().toString(), QString("e%1").arg(shown - 1));
            EXPECT_EQ(model.parent(lastShown), level);
            EXPECT_FALSE(model.isMoreRow(lastShown));
            // On an ordinary entry showMore refuses and changes nothing, so the row count checked
            // in the next pass still holds.
            EXPECT_FALSE(model.showMore(lastShown));
            EXPECT_TRUE(model.showMore(more));
        }
        ASSERT_EQ(model.rowCount(level), count);
        const QModelIndex last = model.index(count - 1, 0, level);
        EXPECT_EQ(last.data().toString(), QString("e%1").arg(count - 1));
        EXPECT_EQ(last.data(BookmarkModel::PageRole).toInt(), count - 1);
        EXPECT_EQ(model.parent(last), level);
        EXPECT_FALSE(model.isMoreRow(last));
    }
}

TEST(OutlineEntriesTest, ACopyHasEveryEntryUnlessItsControlIsAborted)
{
    SampleOutline outline;
    // Never aborted, so passing a control must not by itself alter the result.
    ofd::RenderControl running;
    const std::shared_ptr<const OutlineEntries> copy = OutlineEntries::copyOf(&outline.root, &running);
    ASSERT_NE(copy, nullptr);
    // Two top-level entries, three children of the first, then "2.1" and "2.1.1" make seven; the
    // root takes a place of its own.
    EXPECT_EQ(copy->size(), 1 + 7) << "the root and its seven entries";
    EXPECT_EQ(OutlineEntries::copyOf(nullptr), nullptr);
    ofd::RenderControl stopped;
    // Aborted before the copy starts. The result is null rather than a partial tree, and the model
    // ignores null, so it would keep its earlier outline.
    stopped.abort();
    EXPECT_EQ(OutlineEntries::copyOf(&outline.root, &stopped), nullptr);
}

TEST(BookmarkModelTest, StructureModeAnnouncesOnlyChanges)
{
    BookmarkModel model;
    QSignalSpy changed(&model, &BookmarkModel::structureModeChanged);
    EXPECT_EQ(model.structureMode(), BookmarkModel::StructureMode(0));
    // Setting the mode it already has must stay silent; otherwise a listener that writes the mode
    // back could loop.
    model.setStructureMode(model.structureMode());
    EXPECT_TRUE(changed.isEmpty());
    model.setStructureMode(BookmarkModel::Flat);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<BookmarkModel::StructureMode>(), BookmarkModel::Flat);
    // Goes through Qt's property system, which returns true only for a declared, writable
    // property, and must announce the change just as the setter does.
    EXPECT_TRUE(model.setProperty("structureMode", QVariant::fromValue(BookmarkModel::AsDocument)));
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(model.property("structureMode").value<BookmarkModel::StructureMode>(), BookmarkModel::AsDocument);
}

// Shrinks the list from three names to one and then to none, so rows left from a longer list would
// show in the count.
TEST(AttachmentListModelTest, NamesInOrderReplacingEveryEarlierRow)
{
    AttachmentListModel model;
    model.setNames({"a.xml", "b.png", QString::fromUtf8("合同附件.pdf")});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.item(0)->text(), "a.xml");
    EXPECT_EQ(model.item(1)->text(), "b.png");
    EXPECT_EQ(model.item(2)->text(), QString::fromUtf8("合同附件.pdf"));
    // Standard items are editable by default, so the model has to switch this off, or a view could
    // let the user rename an attachment.
    EXPECT_FALSE(model.item(0)->isEditable());

    model.setNames({"b.png"});
    ASSERT_EQ(model.rowCount(), 1) << "no row of the longer list stays behind";
    EXPECT_EQ(model.item(0)->text(), "b.png");
    model.setNames({});
    EXPECT_EQ(model.rowCount(), 0);
}
