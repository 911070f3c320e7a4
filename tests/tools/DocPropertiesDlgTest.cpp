/*
 * Runs the document properties dialog over a fake engine and compares its labels with fixed texts.
 * A test fills the engine's config, opens a document on it, builds the dialog and then reads
 * labels by object name. File data such as size and page count can be read at once, but metadata
 * and permissions arrive later from the document's worker, so tests that read them first wait
 * until loading() turns false. The config has to be filled before the document is opened.
 */
#include "DocPropertiesDlg.h"

#include "FakeEngine.h"
#include "GuiTestSupport.h"
#include "SvgButton.h"
#include "ToolsTestSupport.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <optional>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using marvane::test::FakeEngine;
using marvane::test::openFakeDocument;
using tools::test::labelText;
using tools::test::UtcZone;

namespace {

// Compares the whole caption and returns the first match among children at any depth, or null when
// there is none; callers check for null before they click.
QPushButton *buttonWithText(const QWidget &dlg, const QString &text)
{
    for (QPushButton *button : dlg.findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Sets the seven flags and leaves the validity period at its default, which the dialog shows as
// permanent.
ofd::DocPermission allSet()
{
    ofd::DocPermission p;
    p.edit = p.annot = p.exportable = p.signature = p.watermark = p.printScreen = p.print = true;
    return p;
}

}  // namespace

TEST(DocPropertiesDlg, SecurityTextsFollowTheFlagsAndThePeriod)
{
    // The expected period texts are written in UTC, so this object has to exist before the dialogs
    // format their dates.
    UtcZone utc;
    struct Case {
        const char *what;
        ofd::DocPermission permission;
        QString protection, validity, watermark, allowed, denied;
    };
    ofd::DocPermission noPrint = allSet();
    noPrint.print = false;
    ofd::DocPermission noWatermark = allSet();
    noWatermark.watermark = false;
    ofd::DocPermission period = allSet();
    period.validStart = 1704067200;  // 2024-01-01 00:00:00 UTC
    period.validEnd = 1735689599;    // 2024-12-31 23:59:59 UTC
    // The flags keep their defaults, which are all off, so this case also expects full protection.
    // The start stays 0 and is shown as the epoch.
    ofd::DocPermission endOnly;
    endOnly.validEnd = 1735689599;
    // Protection counts the flags: seven set means none, some cleared means partial, none set
    // means full. The watermark label runs against its flag: it says yes when the flag is cleared.
    // Allowed and denied split the same seven names in one fixed order, and an empty side reads
    // "无".
    const Case cases[] = {
        {"all set", allSet(), "无保护", "永久有效", "无", "编辑, 注释, 导出, 签名, 水印, 截屏, 打印", "无"},
        {"print cleared", noPrint, "部分保护", "永久有效", "无", "编辑, 注释, 导出, 签名, 水印, 截屏", "打印"},
        {"watermark cleared", noWatermark, "部分保护", "永久有效", "有", "编辑, 注释, 导出, 签名, 截屏, 打印", "水印"},
        {"none set", ofd::DocPermission(), "有保护", "永久有效", "有", "无", "编辑, 注释, 导出, 签名, 水印, 截屏, 打印"},
        {"a period", period, "无保护", "2024-01-01 00:00:00-2024-12-31 23:59:59", "无",
         "编辑, 注释, 导出, 签名, 水印, 截屏, 打印", "无"},
        {"end only starts at the epoch", endOnly, "有保护", "1970-01-01 00:00:00-2024-12-31 23:59:59", "有", "无",
         "编辑, 注释, 导出, 签名, 水印, 截屏, 打印"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto engine = std::make_shared<FakeEngine>();
        engine->config.permission = c.permission;
        auto doc = openFakeDocument(engine, "ofd");
        ASSERT_TRUE(doc);
        DocPropertiesDlg dlg(doc.get());
        // Until loading ends the security labels hold a placeholder, so reading them earlier would
        // compare the wrong text.
        ASSERT_TRUE_WITHIN(!dlg.loading(), 10000);
        EXPECT_EQ(labelText(dlg, "protectionValue"), c.protection);
        EXPECT_EQ(labelText(dlg, "validityValue"), c.validity);
        EXPECT_EQ(labelText(dlg, "watermarkValue"), c.watermark);
        EXPECT_EQ(labelText(dlg, "allowedValue"), c.allowed);
        EXPECT_EQ(labelText(dlg, "deniedValue"), c.denied);
    }
}

TEST(DocPropertiesDlg, FileDataFormatAndSizes)
{
    struct Case {
        const char *suffix;
        qint64 bytes;
        QString type, size;
    };
    // The unit changes at powers of 1024: 1023 stays in bytes, 1536 / 1024 gives 1.5 KB and 1024 *
    // 1024 gives 1.0 MB. Bytes have no decimals, the larger units have one.
    const Case cases[] = {
        {"ofd", 1023, "OFD", "1023 B"},
        {"pdf", 1536, "PDF", "1.5 KB"},
        {"ofd", 1048576, "OFD", "1.0 MB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size.toStdString());
        auto engine = std::make_shared<FakeEngine>();
        engine->config.pageCount = 11;
        auto doc = openFakeDocument(engine, c.suffix);
        ASSERT_TRUE(doc);
        QFile file(doc->getCurOpenFile());
        // The size is taken from the file on disk, so the file gets its length before the dialog
        // is built. No wait is needed afterwards, as these labels do not depend on the worker.
        ASSERT_TRUE(file.resize(c.bytes));
        DocPropertiesDlg dlg(doc.get());
        EXPECT_EQ(labelText(dlg, "typeValue"), c.type);
        EXPECT_EQ(labelText(dlg, "pagesValue"), "11");
        EXPECT_EQ(labelText(dlg, "sizeValue"), c.size);
        EXPECT_EQ(labelText(dlg, "pathValue"), doc->getCurOpenFile());
        EXPECT_EQ(labelText(dlg, "folderValue"), QFileInfo(doc->getCurOpenFile()).absolutePath());
    }
}

TEST(DocPropertiesDlg, MetadataShownAsPlainTextAndAbstractStaysEmpty)
{
    auto engine = std::make_shared<FakeEngine>();
    ofd::MetaProperies &meta = engine->config.meta;
    meta.title = "标题";
    meta.subject = "主题";
    meta.keywords = "k1 k2";
    meta.author = "作者";
    // Markup in the metadata must appear as typed. A QLabel left on automatic format would take
    // such text for rich text and render it.
    meta.creator = "<b>x</b><img src=y>";
    meta.creationDate = "2024-01-02";
    meta.modDate = "2024-03-04T05:06:07";
    meta.docId = "<i>id</i>";
    meta.creatorVersion = "2.0";
    auto doc = openFakeDocument(engine, "ofd");
    ASSERT_TRUE(doc);
    DocPropertiesDlg dlg(doc.get());
    ASSERT_TRUE_WITHIN(!dlg.loading(), 10000);
    EXPECT_EQ(dlg.findChild<QLineEdit *>("titleEdit")->text(), "标题");
    EXPECT_EQ(dlg.findChild<QLineEdit *>("subjectEdit")->text(), "主题");
    EXPECT_EQ(dlg.findChild<QLineEdit *>("keywordsEdit")->text(), "k1 k2");
    EXPECT_EQ(dlg.findChild<QLineEdit *>("authorEdit")->text(), "作者");
    // No metadata field feeds this box, so it is empty even with the others filled.
    EXPECT_EQ(dlg.findChild<QLineEdit *>("abstractEdit")->text(), "");
    EXPECT_EQ(labelText(dlg, "createdValue"), "2024-01-02");
    EXPECT_EQ(labelText(dlg, "modifiedValue"), "2024-03-04T05:06:07");
    EXPECT_EQ(labelText(dlg, "versionValue"), "2.0");
    // The path and folder are in the list because a file name can contain markup too.
    for (const char *name : {"creatorValue", "docIdValue", "pathValue", "folderValue"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dlg.findChild<QLabel *>(name)->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(labelText(dlg, "creatorValue"), "<b>x</b><img src=y>");
}

// The metadata and the security are read by the document's worker: the dialog is built while a render holds
// the engine, shows the file's data at once and the rest when the render lets go.
TEST(DocPropertiesDlg, TheDocumentsDataComesWhenARenderHoldingTheEngineLetsGo)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->config.pageCount = 4;
    auto doc = openFakeDocument(engine, "ofd");
    ASSERT_TRUE(doc);
    // The optional lets the test end the hold at a chosen moment, with reset(), while the dialog
    // is still alive.
    std::optional<marvane::test::HeldRender> render(std::in_place, *engine, *doc);
    DocPropertiesDlg dlg(doc.get());
    // Building the dialog must not wait for the engine: if it did, the constructor would block on
    // the held render and this line would not be reached.
    EXPECT_TRUE(dlg.loading());
    EXPECT_EQ(labelText(dlg, "pagesValue"), "4");
    EXPECT_EQ(labelText(dlg, "allowedValue"), "待设置");
    EXPECT_EQ(dlg.findChild<QLineEdit *>("titleEdit")->text(), "");
    render.reset();
    ASSERT_TRUE_WITHIN(!dlg.loading(), 10000);
    // The fake engine's default permission grants printing alone.
    EXPECT_EQ(labelText(dlg, "allowedValue"), "打印");
    EXPECT_EQ(dlg.findChild<QLineEdit *>("titleEdit")->text(), "Fake document");
}

TEST(DocPropertiesDlg, NullEngineerKeepsTheInitialTexts)
{
    // Without a document there is nothing to load, so the labels are read without a wait.
    DocPropertiesDlg dlg(nullptr);
    EXPECT_EQ(labelText(dlg, "sizeValue"), "0 KB");
    EXPECT_EQ(labelText(dlg, "pathValue"), "");
    EXPECT_EQ(labelText(dlg, "protectionValue"), "");
    for (const char *name : {"validityValue", "watermarkValue", "allowedValue", "deniedValue"})
        EXPECT_EQ(labelText(dlg, name), "待设置") << name;
}

TEST(DocPropertiesDlg, EveryWayOutIsRejectedAndLeavesTheDocument)
{
    // Saving is among the ways on purpose: it too ends in Rejected and writes nothing back, as the
    // unchanged title shows.
    for (const QString &way : {QStringLiteral("保存"), QStringLiteral("取消"), QStringLiteral("close")}) {
        SCOPED_TRACE(way.toStdString());
        auto engine = std::make_shared<FakeEngine>();
        auto doc = openFakeDocument(engine, "ofd");
        ASSERT_TRUE(doc);
        DocPropertiesDlg dlg(doc.get());
        dlg.findChild<QLineEdit *>("titleEdit")->setText("changed");
        QPushButton *button = way == "close" ? nullptr : buttonWithText(dlg, way);
        if (way == "close") {
            // The title bar's close button is found by its size of 20 by 20, set either as its
            // actual or as its minimum size.
            for (SvgButton *b : dlg.findChildren<SvgButton *>())
                if (b->size() == QSize(20, 20) || b->minimumSize() == QSize(20, 20))
                    button = b;
        }
        ASSERT_NE(button, nullptr);
        // exec() blocks until the dialog closes, so the click is queued first and fires once the
        // dialog's own event loop runs.
        QTimer::singleShot(0, button, &QPushButton::click);
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        EXPECT_EQ(doc->getProperies().title, "Fake document");
    }
}

TEST(DocPropertiesDlg, PagesSwitchAndTheWindowShowsItsParts)
{
    auto engine = std::make_shared<FakeEngine>();
    auto doc = openFakeDocument(engine, "ofd");
    ASSERT_TRUE(doc);
    DocPropertiesDlg dlg(doc.get());
    EXPECT_EQ(dlg.currentPage(), 0);
    dlg.findChild<QPushButton *>("navSafed")->click();
    EXPECT_EQ(dlg.currentPage(), 1);
    // The third page has no navigation button in this test; the slot is called directly.
    dlg.onSwitchElementData();
    EXPECT_EQ(dlg.currentPage(), 2);
    dlg.findChild<QPushButton *>("navDiscript")->click();
    EXPECT_EQ(dlg.currentPage(), 0);

    dlg.show();
    const QImage image = marvane::test::grabImage(dlg);
    ASSERT_FALSE(image.isNull());
    // The blue save button's picture shows where the button sits.
    QPushButton *save = buttonWithText(dlg, "保存");
    ASSERT_NE(save, nullptr);
    // A point 4 pixels from the left edge at half height keeps clear of the centred caption. It is
    // mapped to the dialog and then multiplied by the pixel ratio, because the image is addressed
    // in device pixels.
    const QPoint inSave = save->mapTo(&dlg, QPoint(4, save->height() / 2)) * image.devicePixelRatio();
    const QColor saveColour = image.pixelColor(inSave);
    // Asks for clearly more blue than red instead of one exact colour, so shading in the picture
    // does not matter.
    EXPECT_GT(saveColour.blue(), saveColour.red() + 60) << saveColour.name().toStdString();
    // The navigation column is its pale grey-blue below the two buttons.
    const QPoint inNav = dlg.findChild<QWidget *>("navPanel")->mapTo(&dlg, QPoint(60, 300));
    const QColor nav = image.pixelColor(inNav * image.devicePixelRatio());
    EXPECT_EQ(nav.name(), QColor("#F0F4F7").name());
}
