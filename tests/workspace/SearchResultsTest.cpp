// The result table's pieces: the hit model, the bold highlighting of the searched words (looked at in a
// grabbed table), and the progress tip.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QHeaderView>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "GuiTestSupport.h"
#include "QtPrinters.h"
#include "SearchHighlightingDelegate.h"
#include "SearchProgressTips.h"
#include "TextSearchResultsModel.h"
#include "csSubstringHighlighter.h"

// QString in assertion messages.
inline std::ostream &operator<<(std::ostream &out, const QString &text)
{
    return out << text.toStdString();
}

namespace {

SearchResult hit(int page, int index, const QStringList &context = {"a", "b"})
{
    return SearchResult{page, index, context};
}

// The character ranges the highlighter made bold, as "start+length".
QStringList boldRanges(const QString &text, const QString &search, Qt::CaseSensitivity cs = Qt::CaseInsensitive)
{
    QTextDocument document;
    document.setPlainText(text);
    csSubstringHighlighter highlighter(&document, cs);
    highlighter.setSubstring(search);
    QStringList ranges;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.format.fontWeight() == 700)
                ranges.append(QStringLiteral("%1+%2").arg(block.position() + range.start).arg(range.length));
        }
    }
    return ranges;
}

int inkIn(const QImage &image, const QRect &area)
{
    int ink = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 140)
                ++ink;
        }
    }
    return ink;
}

// Width from the first to the last column with ink.
int inkWidth(const QImage &image, const QRect &area)
{
    int first = -1, last = -1;
    const QRect inside = area & image.rect();
    for (int x = inside.left(); x <= inside.right(); ++x) {
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 140) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

QFont tableFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    return font;
}

// A table without headers or grid, white, in tableFont(), rows 30 pixels high.
void plainTable(QTableView &view, QAbstractItemModel *model)
{
    view.setFont(tableFont());
    view.setModel(model);
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    view.verticalHeader()->setDefaultSectionSize(30);
    view.setShowGrid(false);
    view.setStyleSheet(QStringLiteral("QTableView { background: white; color: black; border: none; }"));
}

}  // namespace

TEST(TextSearchResultsModelTest, ListsHitsByPageThenRunWhateverTheBatchOrder)
{
    TextSearchResultsModel model;
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.insertResults({hit(2, 5), hit(2, 1)});
    model.insertResults({hit(0, 3, {"x", "y", "z"})});  // a second pass of a wrap-around search
    model.insertResults({});
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(inserted.count(), 2);  // an empty batch changes nothing
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 0);

    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)), QVariant(1));
    EXPECT_EQ(model.data(model.index(0, 1)), QVariant("x y z"));
    EXPECT_EQ(model.data(model.index(1, 0)), QVariant(3));
    EXPECT_EQ(model.results()[1].index, 1);
    EXPECT_EQ(model.results()[2].index, 5);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(5, 0)).isValid());

    EXPECT_EQ(model.headerData(0, Qt::Horizontal), QVariant("页码"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal), QVariant("内容"));
    EXPECT_EQ(model.headerData(0, Qt::Vertical), QVariant(1));
    EXPECT_EQ(model.headerData(2, Qt::Vertical), QVariant(3));
    EXPECT_FALSE(model.headerData(3, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsSelectable));

    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

// Blocks of hits go in as rows where they belong, so that a hit the user selected while the search goes on
// stays selected; a block falling among listed hits is merged in. Cases: where each block lands, and the
// order of hits on one page and run (a later block's after the listed ones).
TEST(TextSearchResultsModelTest, BlocksGoInWhereTheyBelongAndTheSelectedHitStays)
{
    TextSearchResultsModel model;
    QTableView view;
    view.setModel(&model);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.insertResults({hit(10, 0), hit(11, 2), hit(11, 1)});
    view.selectionModel()->setCurrentIndex(model.index(2, 1), QItemSelectionModel::ClearAndSelect);
    model.insertResults({hit(20, 0), hit(21, 0)});  // after every listed hit
    model.insertResults({hit(3, 0), hit(4, 0)});    // before them: a wrap-around search's second pass
    model.insertResults({hit(15, 4), hit(15, 0)});  // between two listed hits
    model.insertResults({hit(11, 2, {"again"})});   // equal to a listed hit: after it
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(inserted.count(), 5);
    const std::vector<std::pair<int, int>> rows{{0, 2}, {3, 4}, {0, 1}, {5, 6}, {5, 5}};
    for (int i = 0; i < int(rows.size()); ++i) {
        EXPECT_EQ(inserted.at(i).at(1).toInt(), rows[std::size_t(i)].first) << "block " << i;
        EXPECT_EQ(inserted.at(i).at(2).toInt(), rows[std::size_t(i)].second) << "block " << i;
    }
    EXPECT_EQ(view.currentIndex().row(), 4) << "the selected hit (page 12, run 2) moved down with the rows before it";
    EXPECT_EQ(model.results()[std::size_t(view.currentIndex().row())].page, 11);
    EXPECT_TRUE(view.selectionModel()->isSelected(model.index(4, 1)));

    model.insertResults({hit(0, 0), hit(30, 0)});  // among listed hits: merged
    EXPECT_EQ(resets.count(), 1);
    std::vector<std::pair<int, int>> listed;
    for (const SearchResult &result : model.results())
        listed.emplace_back(result.page, result.index);
    const std::vector<std::pair<int, int>> expected{{0, 0},  {3, 0},  {4, 0},  {10, 0}, {11, 1}, {11, 2},
                                                    {11, 2}, {15, 0}, {15, 4}, {20, 0}, {21, 0}, {30, 0}};
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(model.results()[6].context, QStringList{"again"});
}

// The words are plain text; only white space between them is free.
TEST(SubstringHighlighterTest, BoldsEveryOccurrenceOfTheWords)
{
    const struct {
        QString text;
        QString search;
        Qt::CaseSensitivity cs;
        QStringList ranges;
    } cases[] = {
        {"foo bar", "   ", Qt::CaseInsensitive, {}},
        {"foo bar", "", Qt::CaseInsensitive, {}},
        {"xx foo  bar", "foo bar", Qt::CaseInsensitive, {"3+8"}},
        {"foo\tbar", "foo bar", Qt::CaseInsensitive, {"0+7"}},
        {"ABC abc", "abc", Qt::CaseInsensitive, {"0+3", "4+3"}},
        {"ABC abc", "abc", Qt::CaseSensitive, {"4+3"}},
        {"3.5 315", "3.5", Qt::CaseInsensitive, {"0+3"}},
        {"f(x) g(y", "(", Qt::CaseInsensitive, {"1+1", "6+1"}},
        {"a+b aab", "a+b", Qt::CaseInsensitive, {"0+3"}},
        // A blank inside a word is not matched: where the document's runs split a word the table knows the
        // hit's place instead (kSearchHitRangeRole).
        {QString::fromUtf8("x 合 同 y"), QString::fromUtf8("合同"), Qt::CaseInsensitive, {}},
        {"a b ab", "ab", Qt::CaseInsensitive, {"4+2"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(boldRanges(c.text, c.search, c.cs), c.ranges) << c.text << " / " << c.search;
}

TEST(SubstringHighlighterTest, FormatSetters)
{
    QTextDocument document;
    csSubstringHighlighter highlighter(&document, Qt::CaseInsensitive);
    EXPECT_EQ(highlighter.format().fontWeight(), 700);
    EXPECT_EQ(highlighter.format().foreground().color(), QColor(Qt::black));
    EXPECT_EQ(highlighter.format().background().style(), Qt::NoBrush);
    highlighter.setBackground(QColor());
    EXPECT_EQ(highlighter.format().background().style(), Qt::NoBrush);
    highlighter.setBackground(QColor(Qt::yellow));
    EXPECT_EQ(highlighter.format().background().color(), QColor(Qt::yellow));
    highlighter.setForeground(QColor());
    EXPECT_EQ(highlighter.format().foreground().color(), QColor(Qt::black));
    highlighter.setBold(false);
    EXPECT_EQ(highlighter.format().fontWeight(), 400);
}

// A grabbed table: the searched words are bold whatever their case and spacing, the rest stays as it was;
// a context holding markup shows its brackets.
TEST(SearchHighlightingDelegateTest, TableShowsTheSearchedWordsInBold)
{
    const QStringList rows{"zz FOO bar", "zz foo  bar", "zz Foo\tbar", "zz foobar", "zz <b>x</b>"};
    QStandardItemModel model;
    for (const QString &row : rows)
        model.appendRow(new QStandardItem(row));
    QTableView view;
    const QFont font = tableFont();
    plainTable(view, &model);
    view.setColumnWidth(0, 380);
    view.resize(400, 30 * rows.size() + 10);
    SearchHighlightingDelegate delegate;
    view.setItemDelegate(&delegate);
    view.show();

    auto grabWith = [&](const QString &substring) {
        delegate.setSubstring(substring);
        view.viewport()->update();
        return marvane::test::grabImage(*view.viewport());
    };
    const QImage plain = grabWith(QString());
    const QImage bold = grabWith(QStringLiteral("foo bar"));
    const QFontMetrics metrics(font);
    const int prefix = 4 + metrics.horizontalAdvance(QStringLiteral("zz"));
    for (int r = 0; r < rows.size(); ++r) {
        const QRect row = view.visualRect(model.index(r, 0));
        const QRect before(row.left(), row.top(), prefix, row.height());
        EXPECT_EQ(inkIn(bold, before), inkIn(plain, before)) << rows[r];
        if (r < 3)
            EXPECT_GT(inkIn(bold, row), inkIn(plain, row) * 11 / 10) << rows[r];
        else
            EXPECT_EQ(inkIn(bold, row), inkIn(plain, row)) << rows[r];
    }
    const QRect markupRow = view.visualRect(model.index(4, 0));
    EXPECT_GT(inkWidth(plain, markupRow), metrics.horizontalAdvance(QStringLiteral("zz <b>x</b>")) * 8 / 10);
}

// In the result table only the hit itself is bold: its place comes from the model, so the same word elsewhere
// in the context, and a word split by the document's runs, are drawn as the search found them.
TEST(SearchHighlightingDelegateTest, ResultTableBoldsOnlyTheHit)
{
    SearchResult first{0, 0, {"ab", "x", "ab"}};
    SearchResult split{1, 0, {"a", "b", "x"}};
    // Drawn without a known place (nothing bold, the search text left empty), then with the hits' places:
    // the second "ab" of the first row, and "a b", one word the document set in two runs.
    auto grabTable = [&](bool withPlaces, QRect *row0, QRect *row1) {
        SearchResult a = first, b = split;
        if (withPlaces) {
            a.hitStart = 5;
            a.hitLength = 2;
            b.hitStart = 0;
            b.hitLength = 3;
        }
        TextSearchResultsModel model;
        model.insertResults({a, b});
        QTableView view;
        plainTable(view, &model);
        view.setColumnWidth(0, 30);
        view.setColumnWidth(1, 360);
        view.resize(420, 80);
        SearchHighlightingDelegate delegate;
        view.setItemDelegateForColumn(1, &delegate);
        view.show();
        *row0 = view.visualRect(model.index(0, 1));
        *row1 = view.visualRect(model.index(1, 1));
        if (withPlaces)
            EXPECT_EQ(model.data(model.index(0, 1), kSearchHitRangeRole).toPoint(), QPoint(5, 2));
        EXPECT_FALSE(model.data(model.index(0, 0), kSearchHitRangeRole).isValid());
        return marvane::test::grabImage(*view.viewport());
    };
    QRect row0, row1;
    const QImage plain = grabTable(false, &row0, &row1);
    const QImage shot = grabTable(true, &row0, &row1);

    const int secondAb = row0.left() + 4 + QFontMetrics(tableFont()).horizontalAdvance(QStringLiteral("ab x "));
    const QRect before(row0.left(), row0.top(), secondAb - row0.left(), row0.height());
    const QRect after(secondAb, row0.top(), row0.right() - secondAb, row0.height());
    EXPECT_EQ(inkIn(shot, before), inkIn(plain, before)) << "the first ab is not the hit";
    EXPECT_GT(inkIn(shot, after), inkIn(plain, after) * 11 / 10) << "the hit is bold";
    EXPECT_GT(inkIn(shot, row1), inkIn(plain, row1) * 11 / 10) << "a word split by runs is bold as one hit";
}

namespace {

// A result table of one row, its context column 240 pixels wide.
struct OneRowTable {
    explicit OneRowTable(const SearchResult &result, const QString &search = QString())
    {
        model.insertResults({result});
        plainTable(view, &model);
        view.setColumnWidth(0, 30);
        view.setColumnWidth(1, 240);
        view.resize(300, 40);
        delegate.setSubstring(search);
        view.setItemDelegateForColumn(1, &delegate);
    }
    QModelIndex cell() const { return model.index(0, 1); }
    // Lays the cell out in `document` as the delegate paints it.
    void layOut(QTextDocument &document, csSubstringHighlighter &highlighter) const
    {
        QStyleOptionViewItem option;
        option.rect = view.visualRect(cell());
        option.font = tableFont();
        option.text = cell().data().toString();
        delegate.layoutShownText(&document, &highlighter, option, cell());
    }
    QImage grab()
    {
        view.show();
        return marvane::test::grabImage(*view.viewport()).copy(view.visualRect(cell()));
    }

    TextSearchResultsModel model;
    QTableView view;
    SearchHighlightingDelegate delegate;
};

SearchResult resultWithHit(const QStringList &context, int hitStart, int hitLength)
{
    SearchResult result{0, 0, context};
    result.hitStart = hitStart;
    result.hitLength = hitLength;
    return result;
}

}  // namespace

// A result whose context before the hit is wider than the panel's column still shows the hit, in bold, and a
// little of the text after it: the context before it gives way from its start, with "…" in its place.
TEST(SearchHighlightingDelegateTest, EveryRowShowsItsHit)
{
    const QString longBefore = QStringLiteral("the quick brown fox jumps over the lazy dog again and again until ");
    const struct {
        const char *name;
        QStringList context;
        int hitStart;  // -1: only the search text is known
        bool shortened;
    } cases[] = {
        {"long context before a known hit", {longBefore, "needle", "and more after it"}, int(longBefore.size()) + 1,
         true},
        {"long context, only the search text", {longBefore, "needle", "and more after it"}, -1, true},
        {"hit at the end", {longBefore + "and a last", "needle"}, int(longBefore.size()) + 11, true},
        {"Chinese context", {QString(40, QChar(0x6587)), "needle", QString(10, QChar(0x5b57))}, 41, true},
        {"a row that fits", {"a", "needle", "b"}, 2, false},
        {"hit at the start", {"needle", longBefore}, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const OneRowTable table(resultWithHit(c.context, c.hitStart, c.hitStart < 0 ? 0 : 6),
                                QStringLiteral("needle"));
        QTextDocument document;
        csSubstringHighlighter highlighter(&document, Qt::CaseInsensitive);
        table.layOut(document, highlighter);

        const QString full = table.cell().data().toString();
        const QString shown = document.toPlainText();
        EXPECT_EQ(shown.startsWith(QChar(0x2026)), c.shortened) << shown;
        EXPECT_EQ(shown == full, !c.shortened) << shown;
        EXPECT_TRUE(full.endsWith(shown.mid(c.shortened ? 1 : 0))) << "only the start gives way: " << shown;
        const int hit = int(shown.indexOf(QStringLiteral("needle")));
        ASSERT_GE(hit, 0) << shown;
        ASSERT_GT(document.size().width(), 0);  // lays the text out as a paint would
        QTextLayout *layout = document.begin().layout();
        ASSERT_EQ(layout->lineCount(), 1);
        bool bold = false;
        for (const QTextLayout::FormatRange &range : layout->formats())
            bold = bold || (range.start == hit && range.length == 6 && range.format.fontWeight() == 700);
        EXPECT_TRUE(bold) << "the hit stays bold";
        const qreal right = document.documentMargin() + layout->lineAt(0).cursorToX(hit + 6);
        EXPECT_LE(right, 240) << "the hit ends inside the cell: " << shown;
        if (c.shortened && hit + 6 < shown.size())
            EXPECT_LT(right, 240 - 20) << "a little after the hit shows too";
    }
}

// The table paints what it shows: a long row looks exactly like a row that holds only the shortened text.
TEST(SearchHighlightingDelegateTest, ALongRowIsPaintedShortenedBeforeTheHit)
{
    const QString before = QStringLiteral("the quick brown fox jumps over the lazy dog again and again until");
    OneRowTable longRow(resultWithHit({before, "needle", "and after"}, int(before.size()) + 1, 6));
    QTextDocument document;
    csSubstringHighlighter highlighter(&document, Qt::CaseInsensitive);
    longRow.layOut(document, highlighter);
    const QString shown = document.toPlainText();
    ASSERT_TRUE(shown.startsWith(QChar(0x2026))) << shown;

    OneRowTable shortRow(resultWithHit({shown}, int(shown.indexOf(QStringLiteral("needle"))), 6));
    const QImage painted = longRow.grab();
    EXPECT_GT(inkIn(painted, painted.rect()), 100);
    EXPECT_EQ(painted, shortRow.grab());
}

TEST(SearchHighlightingDelegateTest, NonTextCellsUseTheStandardDelegate)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), 42);
    SearchHighlightingDelegate delegate;
    QStyledItemDelegate standard;
    QStyleOptionViewItem option;
    option.font = QFont(QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)), standard.sizeHint(option, model.index(0, 0)));
}

// One tip per window, a child of it (it goes with the window), centred in it and hidden at the end.
TEST(SearchProgressTipsTest, CentresInItsWindowAndHidesAtTheEnd)
{
    QWidget window;
    window.setGeometry(100, 120, 800, 600);
    window.show();
    SearchProgressTips *tips = SearchProgressTips::of(&window);
    EXPECT_EQ(SearchProgressTips::of(&window), tips);
    EXPECT_EQ(tips->parentWidget(), &window);
    EXPECT_FALSE(tips->isWindow());
    EXPECT_FALSE(tips->isVisible()) << "hidden until a search shows it";
    tips->showSearchTips();
    EXPECT_TRUE(tips->isVisible());
    EXPECT_EQ(tips->pos(), QPoint((800 - tips->width()) / 2, (600 - tips->height()) / 2));

    tips->setProgress(41);
    EXPECT_EQ(tips->progress(), 41);
    tips->setProgress(99);
    EXPECT_TRUE(tips->isVisible());
    tips->setProgress(100);
    EXPECT_FALSE(tips->isVisible());
}
