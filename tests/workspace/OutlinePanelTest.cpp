// The bookmark, attachment and comment panels over a canvas: real outlines and attachments, test-made
// ones, activation, empty prompts, document changes, and the outline tree's lifetime (run this under the
// address sanitizer too: a model that outlives the engine's tree shows there as a use after free).
#include <gtest/gtest.h>

#include <functional>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>

#include "AttachmentBar.h"
#include "BookmarkBar.h"
#include "BookmarkModel.h"
#include "GuiTestSupport.h"
#include "PageNavigation.h"
#include "PanelFixtures.h"
#include "PromptViews.h"
#include "WaitFor.h"

using namespace marvane::test;

namespace {

// Every entry of the tree under `parent`, depth first, as "title@page" with two spaces per level.
QStringList describe(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex(), int depth = 0)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        lines << QString(depth * 2, ' ') + index.data().toString() + "@" +
                     QString::number(index.data(BookmarkModel::PageRole).toInt());
        lines << describe(model, index, depth + 1);
    }
    return lines;
}

QStringList rows(const QStandardItemModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.item(row)->text();
    return names;
}

// An OFD package of one A4 page whose attachment list names the given files, in order, with an optional
// outline (the Outlines element's content).
QString ofdWithAttachments(const QTemporaryDir &folder, const QStringList &names, const std::string &outline = "")
{
    const std::string ns = R"( xmlns:ofd="http://www.ofdspec.org/2016")";
    std::string list;
    ZipEntries entries;
    for (int i = 0; i < names.size(); ++i) {
        const std::string file = "Attachs/file" + std::to_string(i) + ".bin";
        list += "<ofd:Attachment ID=\"" + std::to_string(i + 10) + "\" Name=\"" + names[i].toStdString() +
                "\"><ofd:FileLoc>" + file + "</ofd:FileLoc></ofd:Attachment>";
        entries["Doc_0/" + file] = "data " + std::to_string(i);
    }
    entries["OFD.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD" + ns +
                         R"( Version="1.1" DocType="OFD"><ofd:DocBody><ofd:DocInfo><ofd:DocID>t</ofd:DocID>)"
                         "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>";
    entries["Doc_0/Document.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document" + ns +
        "><ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
        "<ofd:MaxUnitID>100</ofd:MaxUnitID></ofd:CommonData><ofd:Pages><ofd:Page ID=\"1\" "
        "BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages>" +
        (outline.empty() ? std::string() : "<ofd:Outlines>" + outline + "</ofd:Outlines>") +
        "<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments></ofd:Document>";
    entries["Doc_0/Pages/Page_0/Content.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page" + ns +
                                                "><ofd:Content><ofd:Layer ID=\"2\"/></ofd:Content></ofd:Page>";
    entries["Doc_0/Attachs/Attachments.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Attachments" + ns + ">" + list + "</ofd:Attachments>";
    const QString path = folder.filePath(QString("package%1.ofd").arg(folder.path().size() + names.size() + int(outline.size())));
    EXPECT_TRUE(writeZip(path, entries));
    return path;
}

// The outline of the bookmark model's edge cases: two top-level entries, the first with three children.
std::vector<FakeBookmark> sampleOutline()
{
    return {{"第一章", 0, {{"1.1", 1, {}}, {"1.2", 4, {}}, {"1.3", 2, {}}}},
            {"<b>Two</b> & more", -1, {{"2.1", 3, {}}}}};
}

// Loads the panel and waits for what its worker reads to show.
template <typename Panel>
bool loadAndWait(Panel &panel)
{
    panel.load();
    return waitFor([&panel] { return !panel.loading(); }, 10000);
}

template <typename Panel>
struct PanelOnCanvas {
    PanelOnCanvas()
    {
        panel.resize(200, 500);
        panel.setCanvas(&canvas.canvas);
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    PanelCanvas canvas;
    Panel panel;
};

}  // namespace

TEST(BookmarkPanelTest, RealOutlineShowsAsItsTree)
{
    PanelOnCanvas<BookmarkBar> f;
    f.canvas.openFile(corpusPath("pdf/outline_links.pdf"));
    ASSERT_TRUE(loadAndWait(f.panel));
    const QStringList expected{"Foo@1", "Bar@1", "Baz@1", "Foo@1", "Bar@2", "Baz@2", "Foo@2", "Bar@3", "Baz@3"};
    EXPECT_EQ(describe(*f.panel.model()), expected);
    EXPECT_EQ(shownPrompt(*f.panel.view()), QString());

    // An OFD outline, which the engine builds anew at every request: a second load shows the new tree.
    QTemporaryDir folder;
    const std::string gotoFirst = R"(<ofd:Actions><ofd:Action Event="CLICK"><ofd:Goto><ofd:Dest Type="Fit" )"
                                  R"(PageID="1"/></ofd:Goto></ofd:Action></ofd:Actions>)";
    f.canvas.openFile(ofdWithAttachments(
        folder, {}, "<ofd:OutlineElem Title=\"总则\">" + gotoFirst + "<ofd:OutlineElem Title=\"第一条\">" + gotoFirst +
                        "</ofd:OutlineElem></ofd:OutlineElem><ofd:OutlineElem Title=\"附则\"/>"));
    EXPECT_EQ(f.panel.model()->rowCount(), 0);
    ASSERT_TRUE(loadAndWait(f.panel));
    f.panel.view()->expandAll();
    grabImage(f.panel);
    ASSERT_TRUE(loadAndWait(f.panel));
    f.panel.view()->expandAll();
    grabImage(f.panel);
    EXPECT_EQ(describe(*f.panel.model()),
              QStringList({QString::fromUtf8("总则@0"), QString::fromUtf8("  第一条@0"), QString::fromUtf8("附则@0")}));
}

TEST(BookmarkPanelTest, TestMadeOutlineActivationAndPlainTitles)
{
    PanelOnCanvas<BookmarkBar> f;
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 6;
    engine->config.outline = sampleOutline();
    f.canvas.openFake(engine);
    ASSERT_TRUE(loadAndWait(f.panel));

    BookmarkModel &model = *f.panel.model();
    PromptTreeview &view = *f.panel.view();
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex first = model.index(0, 0);
    EXPECT_EQ(model.rowCount(first), 3);
    EXPECT_EQ(model.parent(model.index(2, 0, first)).row(), 0);
    EXPECT_EQ(model.parent(model.index(0, 0, model.index(1, 0))).row(), 1);

    // Shown rows: two, then five with the first opened.
    auto shown = [&] {
        int count = 0;
        for (QModelIndex index = view.indexAt(QPoint(5, 5)); index.isValid(); index = view.indexBelow(index))
            ++count;
        return count;
    };
    EXPECT_EQ(shown(), 2);
    view.expand(first);
    EXPECT_EQ(shown(), 5);

    // Activation: Return on an entry of page 4 moves the canvas there; an entry of no page does not.
    QSignalSpy moved(&f.canvas.canvas, &Canvas::pageGoto);
    view.setFocus();
    view.setCurrentIndex(model.index(1, 0, first));
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 4);
    EXPECT_EQ(f.canvas.canvas.pageNavigation()->currentPage(), 4);
    view.setCurrentIndex(model.index(1, 0));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(f.canvas.canvas.pageNavigation()->currentPage(), 4);

    // A title that looks like markup shows as the text it is: its row is as wide as the literal text.
    const QModelIndex markup = model.index(1, 0);
    EXPECT_EQ(markup.data().toString(), "<b>Two</b> & more");
    const QFontMetrics metrics(view.font());
    EXPECT_GT(view.visualRect(markup).width(), metrics.horizontalAdvance("Two & more"));
}

// The outline is read and copied by the document's worker: a load while a render holds the engine returns at
// once, the tree shows when the render lets go, and the window's thread reads no entry. A long level shows a
// batch, and a click on the row that offers the rest shows the next, from the copy.
TEST(BookmarkPanelTest, TheWindowsThreadReadsNoOutlineEntryNorWaitsForTheEngine)
{
    PanelOnCanvas<BookmarkBar> f;
    auto engine = std::make_shared<FakeEngine>();
    const int batch = BookmarkModel::kEntriesPerBatch;
    const int count = batch + 10;
    FakeBookmark many{"many", 0, {}};
    for (int i = 0; i < count; ++i)
        many.children.push_back({"entry " + std::to_string(i), 1, {}});
    engine->config.outline = {many, {"last", 2, {}}};
    Engineer *document = f.canvas.openFake(engine);
    {
        HeldRender render(*engine, *document);
        f.panel.load();
        EXPECT_TRUE(f.panel.loading());
        QTest::qWait(20);
        EXPECT_EQ(f.panel.model()->rowCount(), 0);
        EXPECT_EQ(engine->outlineEntriesRead, 0) << "the worker waits behind the render";
    }
    ASSERT_TRUE_WITHIN(!f.panel.loading(), 10000);
    EXPECT_EQ(engine->outlineEntriesRead, count + 2);

    BookmarkModel &model = *f.panel.model();
    PromptTreeview &view = *f.panel.view();
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex parent = model.index(0, 0);
    view.expand(parent);
    ASSERT_EQ(model.rowCount(parent), batch + 1);
    const QModelIndex more = model.index(batch, 0, parent);
    view.scrollTo(more);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(more).center());
    ASSERT_EQ(model.rowCount(parent), count);
    EXPECT_EQ(model.index(count - 1, 0, parent).data().toString(), QString("entry %1").arg(count - 1));
    EXPECT_EQ(engine->outlineEntriesRead, count + 2) << "shown from the copy";
    EXPECT_EQ(engine->outlineEntriesReadOnGuiThread, 0);
}

TEST(BookmarkPanelTest, DocumentChangesEmptyTheTree)
{
    PanelOnCanvas<BookmarkBar> f;
    auto withOutline = std::make_shared<FakeEngine>();
    withOutline->config.outline = sampleOutline();
    auto without = std::make_shared<FakeEngine>();
    without->config.noOutline = true;

    f.canvas.openFake(withOutline);
    ASSERT_TRUE(loadAndWait(f.panel));
    ASSERT_EQ(f.panel.model()->rowCount(), 2);
    // A document without an outline shows none, not the earlier document's.
    f.canvas.openFake(without);
    ASSERT_TRUE(loadAndWait(f.panel));
    EXPECT_EQ(f.panel.model()->rowCount(), 0);
    EXPECT_EQ(shownPrompt(*f.panel.view()), QString::fromUtf8("暂未书签"));

    f.canvas.openFake(withOutline);
    ASSERT_TRUE(loadAndWait(f.panel));
    ASSERT_EQ(f.panel.model()->rowCount(), 2);
    f.canvas.canvas.setDocument(nullptr);
    ASSERT_TRUE(loadAndWait(f.panel));
    EXPECT_EQ(f.panel.model()->rowCount(), 0);
}

TEST(BookmarkPanelTest, TreeIsNeverReadAfterTheEngineFreesIt)
{
    // Three ways the tree goes while the panel still shows: the canvas moves on and the document is then
    // destroyed (a tab closing its panels before its document), the document closes under the panel, and
    // the document is destroyed with the panel still on it. Each time the view repaints all its rows.
    const std::function<void(PanelCanvas &, std::shared_ptr<Engineer> &)> endings[] = {
        [](PanelCanvas &canvas, std::shared_ptr<Engineer> &document) {
            canvas.canvas.setDocument(nullptr);
            document.reset();
        },
        [](PanelCanvas &, std::shared_ptr<Engineer> &document) { document->close(); },
        [](PanelCanvas &, std::shared_ptr<Engineer> &document) { document.reset(); },
    };
    for (const auto &ending : endings) {
        PanelOnCanvas<BookmarkBar> f;
        auto engine = std::make_shared<FakeEngine>();
        engine->config.outline = sampleOutline();
        std::shared_ptr<Engineer> document = openFakeDocument(engine);
        f.canvas.canvas.setDocument(document.get());
        ASSERT_TRUE(loadAndWait(f.panel));
        f.panel.view()->expandAll();
        f.panel.view()->setCurrentIndex(f.panel.model()->index(0, 0, f.panel.model()->index(0, 0)));
        grabImage(f.panel);

        ending(f.canvas, document);
        EXPECT_EQ(f.panel.model()->rowCount(), 0);
        EXPECT_EQ(f.panel.model()->outline(), nullptr);
        f.panel.view()->viewport()->repaint();
        grabImage(f.panel);
        EXPECT_EQ(shownPrompt(*f.panel.view()), QString::fromUtf8("暂未书签"));
    }
}

TEST(AttachmentPanelTest, NamesOfRealAndTestMadeDocumentsInTheEnginesOrder)
{
    QTemporaryDir folder;
    struct Case {
        QString path;
        QStringList names;
    };
    const QStringList made{"a.xml", "b.png", QString::fromUtf8("合同附件二.pdf")};
    const Case cases[] = {
        {corpusPath("ofd/attachment.ofd"), {"Gao"}},
        {corpusPath("pdf/attachment.pdf"), {"image.png"}},
        {ofdWithAttachments(folder, made), made},
    };
    PanelOnCanvas<AttachmentBar> f;
    for (const Case &c : cases) {
        f.canvas.openFile(c.path);
        ASSERT_TRUE(loadAndWait(f.panel));
        EXPECT_EQ(rows(*f.panel.model()), c.names) << c.path.toStdString();
        EXPECT_EQ(shownPrompt(*f.panel.view()), QString());
    }

    // A double click opens nothing and edits nothing.
    PromptListView &view = *f.panel.view();
    const QRect second = view.visualRect(f.panel.model()->index(1, 0));
    QSignalSpy moved(&f.canvas.canvas, &Canvas::pageGoto);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, second.center());
    QCoreApplication::processEvents();
    for (const QLineEdit *editor : view.findChildren<QLineEdit *>())
        EXPECT_FALSE(editor->isVisible()) << "no editor opens";
    EXPECT_EQ(rows(*f.panel.model()), made);
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_TRUE(QApplication::topLevelWidgets().contains(&f.panel));
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_TRUE(window == &f.panel || !window->isVisible()) << window->metaObject()->className();
}

TEST(AttachmentPanelTest, EmptyListsShowTheirPromptsAndNoRowOutlivesItsDocument)
{
    PanelOnCanvas<AttachmentBar> f;
    EXPECT_EQ(shownPrompt(*f.panel.view()), QString::fromUtf8("暂未附件"));

    auto three = std::make_shared<FakeEngine>();
    three->config.attachments = {"a.xml", "b.png", "c.txt"};
    auto one = std::make_shared<FakeEngine>();
    one->config.attachments = {"only.doc"};
    auto none = std::make_shared<FakeEngine>();

    f.canvas.openFake(three);
    ASSERT_TRUE(loadAndWait(f.panel));
    EXPECT_EQ(rows(*f.panel.model()), QStringList({"a.xml", "b.png", "c.txt"}));
    f.canvas.openFake(one);
    EXPECT_EQ(f.panel.model()->rowCount(), 0) << "the change itself empties the list";
    ASSERT_TRUE(loadAndWait(f.panel));
    EXPECT_EQ(rows(*f.panel.model()), QStringList({"only.doc"}));
    ASSERT_TRUE(loadAndWait(f.panel));
    EXPECT_EQ(rows(*f.panel.model()), QStringList({"only.doc"})) << "a second load replaces, never appends";
    f.canvas.openFake(none);
    ASSERT_TRUE(loadAndWait(f.panel));
    EXPECT_EQ(f.panel.model()->rowCount(), 0);
    EXPECT_EQ(shownPrompt(*f.panel.view()), QString::fromUtf8("暂未附件"));
    f.canvas.openFake(three);
    ASSERT_TRUE(loadAndWait(f.panel));
    f.canvas.canvas.setDocument(nullptr);
    ASSERT_TRUE(loadAndWait(f.panel));
    EXPECT_EQ(f.panel.model()->rowCount(), 0);

    // The comment panel always shows its prompt, whatever the canvas shows.
    CommentBar comments;
    comments.resize(200, 400);
    comments.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&comments));
    comments.load();
    EXPECT_EQ(shownPrompt(*comments.view()), QString::fromUtf8("暂未注释"));
    EXPECT_EQ(comments.canvas(), nullptr);
}
