// The conversion, annotation and page rows of the document toolbar, driven in a whole tab: their buttons in
// order, what each asks of the conversion launcher, their state before and after a document opens, and how
// they look with a real document open.
#include <gtest/gtest.h>

#include <QDir>
#include <QMetaMethod>
#include <QPainter>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QTest>

#include "AnnotToolCont.h"
#include "BoxAnswerer.h"
#include "Canvas.h"
#include "ConvertToolCont.h"
#include "EditorToolCont.h"
#include "FakeEngine.h"
#include "FunctionExecutor.h"
#include "PageToolCont.h"
#include "ProtectRowFactory.h"
#include "ScrollableToolBar.h"
#include "TestSupport.h"
#include "Toolbar.h"
#include "Workbench.h"

namespace {

using marvane::test::BoxAnswerer;
using marvane::test::FakeEngine;

// A document tab over the fake engine.
struct Tab
{
    Tab()
    {
        engine->config.pageCount = 3;
        Workbench::setHandlerFactory(engine->factory());
        workbench.resize(1260, 780);
        workbench.show();
    }
    ~Tab() { Workbench::setHandlerFactory({}); }

    bool open() { return workbench.openDocument(engine->documentPath()); }
    Toolbar *toolbar() const { return workbench.toolbar(); }
    template <class Row>
    Row *row(Toolbar::TbInfo id) const
    {
        return qobject_cast<Row *>(toolbar()->getToolContainer(id));
    }

    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    Workbench workbench{nullptr};
};

// Records the functions the launcher is asked for while it lives.
struct LaunchRecorder
{
    LaunchRecorder()
    {
        QObject::connect(FunctionExecutor::getInstance(), &FunctionExecutor::functionRequested, &context,
                         [this](ConversionFunction function) { functions << int(function); });
    }
    QObject context;
    QList<int> functions;
};

struct ButtonCase
{
    const char *caption;
    QSize size;
    int function;  // -1: the button asks for nothing
};

// Checks the buttons against the table: caption as text and tool tip, fixed size, pointing hand, left to right
// after the pointer radios, each one inside the row's tool bar.
void expectButtons(const ToolContainer *row, const QList<SvgButton *> &buttons, const std::vector<ButtonCase> &table)
{
    ASSERT_EQ(buttons.size(), int(table.size()));
    int lastX = row->handRadio()->mapTo(row, QPoint()).x();
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].caption);
        SvgButton *button = buttons[int(i)];
        EXPECT_EQ(button->text(), QString::fromUtf8(table[i].caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(table[i].caption));
        EXPECT_EQ(button->size(), table[i].size);
        EXPECT_EQ(button->minimumSize(), table[i].size);
        EXPECT_EQ(button->maximumSize(), table[i].size);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(row->toolBar()->isAncestorOf(button));
        const int x = button->mapTo(row, QPoint()).x();
        EXPECT_GT(x, lastX);
        lastX = x;
    }
}

// Clicks each button and checks that the launcher's notice showed once and which function it was asked for.
void expectLaunches(const QList<SvgButton *> &buttons, const std::vector<ButtonCase> &table)
{
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].caption);
        BoxAnswerer answerer;
        LaunchRecorder launches;
        QTest::mouseClick(buttons[int(i)], Qt::LeftButton);
        ASSERT_EQ(answerer.boxes.size(), 1);
        EXPECT_EQ(answerer.boxes[0].title, "不支持该系统");
        EXPECT_EQ(answerer.boxes[0].text, "当前使用的功能，不支持该系统，请等待后期支持。");
        EXPECT_EQ(launches.functions, QList<int>({table[i].function}));
    }
}

// The slot names a row declares itself, in declaration order.
QStringList ownSlots(const QObject *row)
{
    const QMetaObject *meta = row->metaObject();
    QStringList names;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() == QMetaMethod::Slot)
            names << QString::fromLatin1(meta->method(i).name());
    return names;
}

const std::vector<ButtonCase> kConversionButtons = {
    {"PDF转Word", {76, 54}, 0},  {"PDF转Excel", {76, 54}, 1}, {"PDF转PPT", {70, 54}, 2},
    {"PDF转TXT", {70, 54}, 3},   {"PDF转图片", {70, 54}, 4},  {"图片转PDF", {70, 54}, 5},
    {"Word转PDF", {76, 54}, 6},  {"Excel转PDF", {76, 54}, 7}, {"PPT转PDF", {76, 54}, 8},
    {"图片转文本", {76, 54}, 11}, {"PDF拆分", {60, 54}, 14},   {"PDF压缩", {60, 54}, 15},
};

const std::vector<ButtonCase> kAnnotationButtons = {
    {"文本高亮", {60, 54}, -1}, {"下划线", {50, 54}, -1}, {"波浪线", {50, 54}, -1}, {"删除线", {50, 54}, -1},
    {"区域高亮", {60, 54}, -1}, {"便签", {39, 54}, -1},   {"直线", {39, 54}, -1},   {"箭头", {39, 54}, -1},
    {"矩形", {39, 54}, -1},     {"椭圆", {39, 54}, -1},   {"随意画", {50, 54}, -1}, {"橡皮擦", {50, 54}, -1},
    {"图章", {39, 54}, -1},     {"测量", {39, 54}, -1},   {"导出注释", {60, 54}, -1},
};

const std::vector<ButtonCase> kPageButtons = {{"PDF合并", {60, 54}, 13}, {"PDF拆分", {60, 54}, 14}};

TEST(ConversionRowTest, TwelveButtonsReachTheLauncherWithOrWithoutADocument)
{
    Tab tab;
    auto *row = tab.row<ConvertToolCont>(Toolbar::Conversion);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(tab.toolbar()->tabButton(Toolbar::Conversion), Qt::LeftButton);
    ASSERT_EQ(tab.toolbar()->rowStack()->currentWidget(), row);
    expectButtons(row, row->buttons(), kConversionButtons);
    for (SvgButton *button : row->buttons())
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    EXPECT_FALSE(row->handRadio()->isEnabled());

    // No document open: every button still brings the notice, each with its own function.
    expectLaunches(row->buttons(), kConversionButtons);

    // Opening enables the pointer radios only; the buttons keep their state and their functions.
    ASSERT_TRUE(tab.open());
    EXPECT_TRUE(row->handRadio()->isEnabled());
    for (SvgButton *button : row->buttons())
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    expectLaunches(row->buttons(), kConversionButtons);
    row->updateUiStatus(false);
    for (SvgButton *button : row->buttons())
        EXPECT_FALSE(button->isEnabled());
    row->initUiStatus();
    for (SvgButton *button : row->buttons())
        EXPECT_TRUE(button->isEnabled());
}

TEST(ConversionRowTest, EverySlotPassesItsOwnFunctionAndTheFiveWithoutAButtonAreReachedByName)
{
    Tab tab;
    auto *row = tab.row<ConvertToolCont>(Toolbar::Conversion);
    // The seventeen slots follow the order of the function values 0 to 16.
    const QStringList names = ownSlots(row);
    ASSERT_EQ(names,
              QStringList({"onBtnPdf2Word", "onBtnPdf2Excel", "onBtnPdf2PPT", "onBtnPdf2Text", "onBtnPdf2Image",
                           "onBtnImage2Pdf", "onBtnWord2Pdf", "onBtnExcel2Pdf", "onBtnPPT2Pdf", "onBtnPdf2CAD",
                           "onBtnCAD2Pdf", "onBtnImage2Text", "onBtnScaner2Word", "onBtnSplitMerger",
                           "onBtnPdfSplit", "onBtnPdfCompress", "onBtnPdf2OnlyImage"}));
    BoxAnswerer answerer;
    LaunchRecorder launches;
    for (const QString &name : names)
        ASSERT_TRUE(QMetaObject::invokeMethod(row, name.toLatin1().constData())) << name.toStdString();
    QList<int> expected;
    for (int value = 0; value <= 16; ++value)
        expected << value;
    EXPECT_EQ(launches.functions, expected);
    EXPECT_EQ(answerer.boxes.size(), 17);

    // The values no button passes: only these slots, called by name, reach them.
    QList<int> buttonValues;
    for (const ButtonCase &c : kConversionButtons)
        buttonValues << c.function;
    for (int value : {9, 10, 12, 13, 16})
        EXPECT_FALSE(buttonValues.contains(value)) << value;
    EXPECT_EQ(QSet<int>(buttonValues.begin(), buttonValues.end()).size(), buttonValues.size());
}

TEST(ConversionRowTest, NarrowRowScrollsAndKeepsTheButtonSizes)
{
    ConvertToolCont row;
    row.resize(400, 58);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    ScrollableToolBar *bar = row.toolBar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->rightButton()->isVisible(); }));
    for (size_t i = 0; i < kConversionButtons.size(); ++i)
        EXPECT_EQ(row.buttons()[int(i)]->size(), kConversionButtons[i].size);
    row.resize(1260, 58);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->rightButton()->isVisible(); }));
    // Wide: the buttons stay packed at the left, right after the pointer radios.
    EXPECT_LT(row.buttons().last()->geometry().right(), 1100);
}

TEST(AnnotationRowTest, ButtonsStayDisabledAfterADocumentOpens)
{
    Tab tab;
    auto *row = tab.row<AnnotToolCont>(Toolbar::Annotation);
    ASSERT_NE(row, nullptr);
    tab.toolbar()->rowStack()->setCurrentIndex(Toolbar::Annotation);
    expectButtons(row, row->buttons(), kAnnotationButtons);
    auto expectAllDisabled = [&] {
        for (SvgButton *button : row->buttons())
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    };
    expectAllDisabled();
    ASSERT_TRUE(tab.open());
    EXPECT_TRUE(row->handRadio()->isEnabled());
    expectAllDisabled();
    // Every caller passes false, but even true leaves them disabled.
    row->updateUiStatus(true);
    row->updateToolbarButtonStatus(true);
    expectAllDisabled();

    // The slots do nothing: no notice, no launch.
    BoxAnswerer answerer;
    LaunchRecorder launches;
    const QStringList names = ownSlots(row);
    EXPECT_EQ(names.size(), 15);
    for (const QString &name : names)
        ASSERT_TRUE(QMetaObject::invokeMethod(row, name.toLatin1().constData()));
    QTest::mouseClick(row->buttons().first(), Qt::LeftButton);
    EXPECT_TRUE(launches.functions.isEmpty());
    EXPECT_TRUE(answerer.boxes.isEmpty());
}

// A disabled annotation button shows its disabled picture and a #CCCCCC caption.
TEST(AnnotationRowTest, DisabledButtonsShowTheDisabledPictureAndAGreyCaption)
{
    Tab tab;
    ASSERT_TRUE(tab.open());
    auto *row = tab.row<AnnotToolCont>(Toolbar::Annotation);
    tab.toolbar()->rowStack()->setCurrentIndex(Toolbar::Annotation);
    SvgButton *button = row->buttons().first();
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shot.size(), QSize(60, 54) * button->devicePixelRatio());

    // The picture: the disabled state's drawing over the icon's part of the button (above the caption).
    auto drawn = [&](const char *state) {
        QImage image(shot.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QSvgRenderer(QStringLiteral(":/Skin/themes/annot/btn_texthighlight_%1.svg").arg(QLatin1String(state)))
            .render(&painter, QRectF(QPointF(), QSizeF(shot.size())));
        return image;
    };
    auto differingPixels = [&](const QImage &expected) {
        int differing = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor a = shot.pixelColor(x, y), b = expected.pixelColor(x, y);
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24)
                    ++differing;
            }
        return differing;
    };
    const QImage disabled = drawn("disabled"), normal = drawn("normal");
    ASSERT_NE(disabled, normal);
    EXPECT_LT(differingPixels(disabled), 10);
    EXPECT_GT(differingPixels(normal), 10);

    // The caption under the icon: grey ink near #CCCCCC, nothing dark.
    int grey = 0, dark = 0;
    for (int y = 34; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.lightness() < 150)
                ++dark;
            else if (std::abs(c.red() - 0xCC) < 20 && std::abs(c.green() - 0xCC) < 20 && std::abs(c.blue() - 0xCC) < 20)
                ++grey;
        }
    EXPECT_GT(grey, 5);
    EXPECT_EQ(dark, 0);
}

TEST(PageRowTest, ButtonsWaitForADocumentThenReachTheLauncher)
{
    Tab tab;
    auto *row = tab.row<PageToolCont>(Toolbar::Page);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(tab.toolbar()->tabButton(Toolbar::Page), Qt::LeftButton);
    ASSERT_EQ(tab.toolbar()->rowStack()->currentWidget(), row);
    expectButtons(row, row->buttons(), kPageButtons);
    {
        BoxAnswerer answerer;
        for (SvgButton *button : row->buttons()) {
            EXPECT_FALSE(button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        EXPECT_TRUE(answerer.boxes.isEmpty());
    }

    ASSERT_TRUE(tab.open());
    for (SvgButton *button : row->buttons())
        EXPECT_TRUE(button->isEnabled());
    // The pointer radios of this row stay disabled.
    EXPECT_FALSE(row->handRadio()->isEnabled());
    EXPECT_FALSE(row->selectRadio()->isEnabled());
    expectLaunches(row->buttons(), kPageButtons);

    // The slots without a button do nothing.
    BoxAnswerer answerer;
    LaunchRecorder launches;
    const QStringList names = ownSlots(row);
    ASSERT_EQ(names.size(), 14);
    for (const QString &name : names.mid(2))
        ASSERT_TRUE(QMetaObject::invokeMethod(row, name.toLatin1().constData())) << name.toStdString();
    EXPECT_TRUE(launches.functions.isEmpty());
    EXPECT_EQ(answerer.boxes.size(), 0);
}

TEST(ToolRowTest, EditorRowIsTheBareFrameAndTheProtectionRowComesFromTheInstalledMaker)
{
    EditorToolCont editor;
    EXPECT_TRUE(editor.findChildren<SvgButton *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_NE(editor.handRadio(), nullptr);

    // Without a maker: the plain frame. With one: the maker's row, made in the toolbar's row stack.
    {
        Tab tab;
        EXPECT_STREQ(tab.toolbar()->getToolContainer(Toolbar::Protection)->metaObject()->className(),
                     "ToolContainer");
    }
    QWidget *parentSeen = nullptr;
    ProtectRowMaker::install([&](QWidget *parent) -> ToolContainer * {
        parentSeen = parent;
        return new EditorToolCont(parent);
    });
    {
        Tab tab;
        ToolContainer *row = tab.toolbar()->getToolContainer(Toolbar::Protection);
        EXPECT_NE(qobject_cast<EditorToolCont *>(row), nullptr);
        EXPECT_EQ(parentSeen, tab.toolbar()->rowStack());
        EXPECT_EQ(row->getToolbar(), tab.toolbar());
        EXPECT_EQ(tab.toolbar()->rowStack()->widget(Toolbar::Protection), row);
    }
    // A maker that gives nothing leaves the plain frame in place.
    ProtectRowMaker::install([](QWidget *) -> ToolContainer * { return nullptr; });
    {
        Tab tab;
        EXPECT_NE(tab.toolbar()->getToolContainer(Toolbar::Protection), nullptr);
    }
    ProtectRowMaker::install({});
}

// Each row grabbed in a tab with a corpus document open, kept under test-output for a person to look at: a
// white strip, every button's picture drawn, dark captions where the buttons work and none where
// they are disabled.
TEST(ToolRowTest, GrabOfEachRowWithACorpusDocument)
{
    Workbench::setHandlerFactory({});
    Workbench workbench(nullptr);
    workbench.resize(1260, 780);
    workbench.show();
    ASSERT_TRUE(workbench.openDocument(marvane::test::corpusPath("ofd/helloworld.ofd")));
    Toolbar *toolbar = workbench.toolbar();
    struct RowCase
    {
        Toolbar::TbInfo id;
        const char *file;
        QList<SvgButton *> buttons;
        bool captionsDark;
    };
    const RowCase rows[] = {
        {Toolbar::Annotation, "row-annotation.png",
         qobject_cast<AnnotToolCont *>(toolbar->getToolContainer(Toolbar::Annotation))->buttons(), false},
        {Toolbar::Conversion, "row-conversion.png",
         qobject_cast<ConvertToolCont *>(toolbar->getToolContainer(Toolbar::Conversion))->buttons(), true},
        {Toolbar::Page, "row-page.png", qobject_cast<PageToolCont *>(toolbar->getToolContainer(Toolbar::Page))->buttons(),
         true}};
    QDir().mkpath("test-output");
    for (const RowCase &c : rows) {
        SCOPED_TRACE(c.file);
        toolbar->rowStack()->setCurrentIndex(c.id);
        ToolContainer *row = toolbar->getToolContainer(c.id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return row->isVisible(); }));
        const QImage shot = row->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        shot.save(QStringLiteral("test-output/%1").arg(QLatin1String(c.file)));
        EXPECT_GE(row->height(), 54);
        EXPECT_EQ(shot.pixelColor(shot.width() - 5, 5), QColor(Qt::white));
        const qreal ratio = row->devicePixelRatioF();
        ASSERT_FALSE(c.buttons.isEmpty());
        for (SvgButton *button : c.buttons) {
            SCOPED_TRACE(button->text().toStdString());
            const QRect area(button->mapTo(row, QPoint()) * ratio, button->size() * ratio);
            int ink = 0, darkCaption = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor color = shot.pixelColor(x, y);
                    if (color != QColor(Qt::white))
                        ++ink;
                    if (y >= area.top() + 32 * ratio && color.lightness() < 110)
                        ++darkCaption;
                }
            EXPECT_GT(ink, 30);
            EXPECT_EQ(darkCaption > 5, c.captionsDark);
        }
    }
}

}  // namespace
