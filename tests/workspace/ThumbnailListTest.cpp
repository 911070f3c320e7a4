// The page-thumbnail list on its own: the entry record, the model, the fitting rule, the delegate's look
// (through grab()) and the view's lazy picture requests.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "GuiTestSupport.h"
#include "Thumbnail.h"
#include "ThumbViewItemStyled.h"
#include "ThumbnailSizing.h"
#include "ThumbnailView.h"

using namespace marvane::test;

namespace {

// A host that records which pages it was asked for and sizes each entry as a panel would.
struct RecordingHost : ThumbnailHost {
    // The entry arrives by reference, so the size set here lands in the model's own record. No
    // picture is delivered; a test that wants one calls updateThumbnail() itself.
    void getThumbnailData(Thumbnail &thumbnail) override
    {
        // Keeps order and repeats, so that a test can notice a page being asked for twice.
        asked.append(thumbnail.pageIndex());
        thumbnail.setThumbnailSize(size);
        // Optional: the model tests have no view.
        if (view)
            view->updateThumbViewItemSize(size);
    }
    QList<int> asked;
    QSize size{99, 140};
    ThumbnailView *view = nullptr;
};

// Entry n holds page n, so row and page index agree until entries are removed.
QList<Thumbnail> pages(int count)
{
    QList<Thumbnail> list;
    for (int page = 0; page < count; ++page)
        list.append(Thumbnail(page));
    return list;
}

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A model over three entries that records the roles read from it.
class RoleRecordingModel : public ThumbnailModel {
public:
    RoleRecordingModel() { addThumbnails(pages(3)); }
    // Notes the role, then answers as the plain model does, so the delegate under test sees
    // ordinary data.
    QVariant data(const QModelIndex &index, int role) const override
    {
        roles.append(role);
        return ThumbnailModel::data(index, role);
    }
    // Mutable because data() is const and still has to write to it.
    mutable QList<int> roles;
};

}  // namespace

TEST(ThumbnailTest, RecordKeepsItsSizeWhenGivenNone)
{
    // A default record belongs to no page: index -1, an invalid size and no picture.
    Thumbnail empty;
    EXPECT_EQ(empty.pageIndex(), -1);
    EXPECT_EQ(empty.size(), QSize(-1, -1));
    EXPECT_TRUE(empty.image().isNull());

    Thumbnail thumbnail(4);
    thumbnail.setThumbnailSize(QSize(99, 140));
    // A size of 0 x 0 means "none given" and leaves the earlier 99 x 140 in place.
    thumbnail.setThumbnailSize(QSize(0, 0));
    EXPECT_EQ(thumbnail.size(), QSize(99, 140));
    thumbnail.setThumbnailSize(QSize(0, 7));  // only both sides 0 mean "no size"
    EXPECT_EQ(thumbnail.size(), QSize(0, 7));
}

TEST(ThumbnailModelTest, CaptionsAndPicturesAskTheHostOnlyWhileMissing)
{
    ThumbnailModel model;
    RecordingHost host;
    model.setThumbnailHost(&host);
    EXPECT_EQ(model.addThumbnails(pages(3)), 3);

    // Captions count from 1 while pages count from 0, so row 2 reads "3".
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "1");
    EXPECT_EQ(model.data(model.index(2), Qt::DisplayRole).toString(), "3");
    EXPECT_TRUE(host.asked.isEmpty()) << "captions never ask for pictures";

    // The first read returns an empty picture and asks the host for it. The picture comes later
    // through updateThumbnail(), so reading never waits for it.
    EXPECT_TRUE(model.data(model.index(1), Qt::DecorationRole).value<QImage>().isNull());
    EXPECT_EQ(host.asked, QList<int>{1});
    EXPECT_EQ(model.getThumbnail(1).size(), QSize(99, 140)) << "the host sizes the entry itself";

    // Once the picture is stored, reading it again is answered from the entry and the request list
    // stays at one.
    model.updateThumbnail(1, solid({99, 140}, Qt::red));
    EXPECT_EQ(model.data(model.index(1), Qt::DecorationRole).value<QImage>().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(host.asked, QList<int>{1}) << "an entry with its picture is not asked for again";

    // Three questions without an answer each give an invalid value: a role the model does not
    // serve, a row past the end, and an invalid index.
    EXPECT_FALSE(model.data(model.index(1), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(3), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.rowCount(model.index(0)), 3) << "the count is the same whatever the parent";
}

TEST(ThumbnailModelTest, AddingAnnouncesTheNewRows)
{
    ThumbnailModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // The return value is the new total, not the number added; that is why the empty list below
    // still returns 1.
    EXPECT_EQ(model.addThumbnail(Thumbnail(0)), 1);
    EXPECT_EQ(model.addThumbnails({}), 1);
    EXPECT_EQ(model.addThumbnails({Thumbnail(1), Thumbnail(2)}), 3);
    ASSERT_EQ(inserted.size(), 2) << "an empty list announces nothing";
    // Arguments 1 and 2 of rowsInserted are the first and last new row: with one entry present,
    // two more take rows 1 to 2.
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 2);
}

TEST(ThumbnailModelTest, PictureForAPageNoEntryHoldsChangesNothing)
{
    ThumbnailModel model;
    model.addThumbnails(pages(5));
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Five entries hold pages 0 to 4, so 7 and -1 match none and must neither store a picture nor
    // announce a change.
    model.updateThumbnail(7, solid({10, 10}, Qt::red));
    model.updateThumbnail(-1, solid({10, 10}, Qt::red));
    EXPECT_TRUE(changed.isEmpty());
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(model.getThumbnail(row).image().isNull()) << row;

    // A picture that lands has its entry painted again, and no view lays its items out again: in a list of
    // 100,000 entries that cost the window's thread tens of milliseconds a picture.
    model.updateThumbnail(3, solid({10, 10}, Qt::red));
    ASSERT_EQ(changed.size(), 1);
    // The changed range starts and ends at the one row, so a view repaints that entry alone.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model.index(3));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), model.index(3));
    EXPECT_TRUE(layout.isEmpty());
    EXPECT_FALSE(model.getThumbnail(3).image().isNull());
}

TEST(ThumbnailModelTest, RemovingAndClearing)
{
    ThumbnailModel model;
    model.addThumbnails(pages(5));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Row 1 is given twice but removed once, leaving pages 0, 2 and 4 of the five.
    model.removeIndexes({model.index(1), model.index(3), model.index(1)});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.getThumbnail(0).pageIndex(), 0);
    EXPECT_EQ(model.getThumbnail(1).pageIndex(), 2);
    EXPECT_EQ(model.getThumbnail(2).pageIndex(), 4);
    // Two signals, one per distinct row. Going from row 3 to row 1 matters: removing row 1 first
    // would shift the old row 3 to 2, and the wrong entry would go.
    ASSERT_EQ(removed.size(), 2);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 3) << "from the highest row down";

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(reset.size(), 1);
}

TEST(ThumbnailSizingTest, FittingTable)
{
    // Pages at 96 dpi in a 198 x 600 view; wider pages use the box turned.
    struct Case {
        QSize page;
        QSize box;
        QSize expected;
    };
    const QSize area(198, 600);
    // The tighter side of the box decides and fractions are dropped. For A4, 99/794 is smaller
    // than 180/1123, so the height is 1123 x 99/794 = 140.02, giving 140. For the sliver the
    // height decides: 10 x 180/640 = 2.8, giving 2.
    const Case cases[] = {
        {{794, 1123}, {99, 180}, {99, 140}},   // A4 OFD page (210 x 297 mm)
        {{1123, 794}, {180, 99}, {140, 99}},   // the same page in landscape
        {{816, 1056}, {99, 180}, {99, 128}},   // PDF letter page (612 x 792 pt)
        {{10, 640}, {99, 180}, {2, 180}},      // a sliver stays inside the box
        {{640, 10}, {180, 99}, {180, 2}},
        {{30, 30}, {99, 180}, {99, 99}},       // small pages grow to the area like large ones
    };
    for (const Case &c : cases)
        EXPECT_EQ(calculateThumbnailSize(area, c.page, c.box), c.expected) << c.page.width() << "x" << c.page.height();
}

TEST(ThumbnailSizingTest, NoSizeWithoutAPositiveAreaOrPage)
{
    const QSize box(99, 180);
    // Each pair breaks one input: a page with a zero or negative side, or an area with one.
    // QSize::isEmpty() is true as soon as either side is 0 or less. The first pair names its type
    // so that the bare braces after it can be read as pairs.
    for (const auto &[area, page] : {std::pair{QSize(198, 600), QSize(794, 0)}, {QSize(198, 600), QSize(0, 0)},
                                     {QSize(198, 600), QSize(-5, 100)}, {QSize(0, 0), QSize(794, 1123)},
                                     {QSize(198, 0), QSize(794, 1123)}, {QSize(-1, -1), QSize(794, 1123)}})
        EXPECT_TRUE(calculateThumbnailSize(area, page, box).isEmpty()) << area.width() << "x" << area.height() << " / "
                                                                       << page.width() << "x" << page.height();
    // A very flat area still gives a sane size.
    EXPECT_EQ(calculateThumbnailSize(QSize(198, 1), QSize(794, 1123), box), QSize(10, 14));
}

// Layout needs a size hint for entries that are not on screen. If the hint read the picture,
// laying out a long list would ask the host for every page.
TEST(ThumbViewItemStyledTest, SizeHintReadsTheCaptionOnly)
{
    RoleRecordingModel model;
    RecordingHost host;
    model.setThumbnailHost(&host);
    ThumbViewItemStyled delegate;
    delegate.setItemSize(QSize(99, 140));
    QStyleOptionViewItem option;
    option.font = QFont();
    const QSize hint = delegate.sizeHint(option, model.index(0));
    // An exact match: the caption is read once and nothing else is read.
    EXPECT_EQ(model.roles, QList<int>{Qt::DisplayRole});
    EXPECT_TRUE(host.asked.isEmpty());
    // Measures the caption of row 0, "1", with the font the delegate was given. The hint is the
    // picture's height plus this text's height plus 10 pixels of spacing.
    const QSize caption = QFontMetrics(option.font).size(Qt::TextSingleLine, "1");
    EXPECT_EQ(hint, QSize(99, 140 + caption.height() + 10));

    // With a picture only 2 pixels wide the caption sets the width, so the text is not cut off.
    delegate.setItemSize(QSize(2, 180));
    EXPECT_EQ(delegate.sizeHint(option, model.index(0)).width(), std::max(2, caption.width()))
        << "a caption wider than the picture widens the item";
}

TEST(ThumbViewItemStyledTest, PaintsPictureFrameAndCaption)
{
    // Two entries with grey pictures; the second is selected: its frame is blue, the other's light grey.
    ThumbnailView view;
    // Tall enough to show both entries at once, since the grab sees only what is in the window.
    view.resize(198, 400);
    // A light, fixed background, so that dark caption pixels stand out whatever the system theme.
    view.setStyleSheet("background: #F4F6F7; border: none;");
    view.updateThumbViewItemSize(QSize(99, 140));
    view.model()->addThumbnails(pages(2));
    const QColor grey(0x80, 0x80, 0x80);
    // The pictures have exactly the item size set above, so they are painted unscaled and the
    // pixel positions below hold.
    view.model()->updateThumbnail(0, solid({99, 140}, grey));
    view.model()->updateThumbnail(1, solid({99, 140}, grey));
    // Making the entry current also selects it in the view's default selection mode, which turns
    // its frame blue.
    view.setCurrentIndex(view.model()->index(1));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QImage shot = grabImage(view);
    for (int row = 0; row < 2; ++row) {
        const QRect item = view.visualRect(view.model()->index(row));
        // Works out where the delegate puts the picture: centred across the item, because a wide
        // caption may widen it, and one gap below its top.
        const QRect picture(item.left() + (item.width() - 99) / 2, item.top() + ThumbViewItemStyled::kGap, 99, 140);
        const QColor frame = row == 1 ? QColor(0x23, 0x71, 0xF3) : QColor(0xDD, 0xDD, 0xDD);
        // The frame lies on the picture's own outermost pixels, so the corners and the left edge
        // show the frame colour and not grey.
        EXPECT_EQ(shot.pixelColor(picture.topLeft()), frame) << row;
        EXPECT_EQ(shot.pixelColor(picture.left(), picture.center().y()), frame) << row;
        EXPECT_EQ(shot.pixelColor(picture.bottomRight()), frame) << row;
        // The middle stays plain grey in both rows: selection colours the frame and does not tint
        // the picture.
        EXPECT_EQ(shot.pixelColor(picture.center()), grey) << row;
        // Caption ink below the picture, centred.
        const QRect caption(item.left(), picture.bottom() + 1 + ThumbViewItemStyled::kGap, item.width(),
                            item.bottom() - picture.bottom() - ThumbViewItemStyled::kGap);
        int ink = 0;
        // The bounds start the wrong way round, so the first dark pixel found sets both.
        int inkLeft = item.right();
        int inkRight = item.left();
        for (int y = caption.top(); y <= caption.bottom(); ++y) {
            for (int x = caption.left(); x <= caption.right(); ++x) {
                if (shot.pixelColor(x, y).lightness() < 128) {
                    ++ink;
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        }
        EXPECT_GT(ink, 0) << "caption of row " << row;
        // A few pixels of slack, because a digit's ink need not sit in the middle of the space it
        // takes up.
        EXPECT_NEAR((inkLeft + inkRight) / 2.0, item.center().x(), 6) << row;
    }
}

TEST(ThumbnailViewTest, AsksForThePicturesOfShownEntriesOnly)
{
    // A host parent is the view's host; the view paints a few of 1000 entries and asks for those alone.
    struct HostWidget : QWidget, RecordingHost {};
    HostWidget host;
    auto *view = new ThumbnailView(&host);
    host.view = view;
    // The cast is needed for the comparison: the host interface is not the widget's first base, so
    // its address differs from the widget's own.
    EXPECT_EQ(view->model()->thumbnailHost(), static_cast<ThumbnailHost *>(&host));
    view->updateThumbViewItemSize(QSize(99, 140));
    // Fills the model's list directly, without the signals addThumbnails() would send, so the view
    // has to be told to lay out its items afterwards.
    view->getAllThumbnails() = pages(1000);
    view->doItemsLayout();
    host.resize(198, 400);
    view->resize(198, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Requests come from painting, which happens in the event loop. Wait for the first one, then
    // let the pending events finish the rest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.asked.isEmpty(); }));
    QCoreApplication::processEvents();

    // The expected answer, worked out from geometry: an entry counts as shown if any part of it
    // lies in the viewport.
    auto shownRows = [&] {
        QList<int> rows;
        for (int row = 0; row < view->count(); ++row)
            if (view->visualRect(view->model()->index(row)).intersects(view->viewport()->rect()))
                rows.append(row);
        return rows;
    };
    // An entry may be painted more than once before its picture arrives, so repeats are removed;
    // std::unique drops only neighbours, hence the sort.
    QList<int> asked = host.asked;
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    EXPECT_EQ(asked, shownRows());
    // An item is at least 150 pixels high (140 for the picture, 10 for spacing), so a view 400
    // high can touch four at most.
    EXPECT_LE(asked.size(), 4);

    // Forgets the requests from the top, so that what follows comes from scrolling alone.
    host.asked.clear();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.asked.isEmpty(); }));
    for (int page : host.asked)
        EXPECT_TRUE(shownRows().contains(page)) << page;
    // The last of 1000 entries holds page 999 and has to be among those asked for at the end of
    // the list.
    EXPECT_TRUE(host.asked.contains(999));
}

TEST(ThumbnailViewTest, SelectionHelpers)
{
    ThumbnailView view;
    view.model()->addThumbnails(pages(4));
    EXPECT_EQ(view.currentHighlightIndex(), -1);
    // Row 2 exists, yet the text is empty: without a current entry item() returns nothing. Once
    // row 1 is current, any valid row can be read, as the next lines show.
    EXPECT_EQ(view.item(2, int(Qt::DisplayRole)), QString());
    view.setCurrentIndex(view.model()->index(1));
    EXPECT_EQ(view.currentHighlightIndex(), 1);
    EXPECT_EQ(view.item(3, int(Qt::DisplayRole)), "4");
    const int row = 0;
    const int role = Qt::DisplayRole;
    EXPECT_EQ(view.item(row, role), "1");

    // Several entries can be selected at a time only in this mode.
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.selectionModel()->select(view.model()->index(1), QItemSelectionModel::Select);
    view.selectionModel()->select(view.model()->index(2), QItemSelectionModel::Select);
    // Removes the selected rows 1 and 2, so pages 0 and 3 remain and page 3 moves up to row 1. The
    // selection must not pass to the rows that moved.
    view.removeThumbnails();
    ASSERT_EQ(view.count(), 2);
    EXPECT_EQ(view.model()->getThumbnail(1).pageIndex(), 3);
    EXPECT_FALSE(view.selectionModel()->hasSelection());

    // Selecting and removing what is left has to leave an empty list with no current entry
    // pointing into it.
    view.selectionModel()->select(view.model()->index(0), QItemSelectionModel::Select);
    view.selectionModel()->select(view.model()->index(1), QItemSelectionModel::Select);
    view.removeThumbnails();
    EXPECT_EQ(view.count(), 0);
    EXPECT_FALSE(view.currentIndex().isValid());
}
