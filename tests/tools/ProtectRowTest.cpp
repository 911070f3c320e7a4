// The protection row in a whole document tab: its buttons and their state, the launcher's notice, the
// data-recovery page, and the seal check from "验章" to the tab's seal status bar (over the fake engine; the
// corpus documents go through the program's main window in the shell's tests).
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

#include "BoxAnswerer.h"
#include "Canvas.h"
#include "DocStampTipsWidget.h"
#include "FakeEngine.h"
#include "FunctionExecutor.h"
#include "GuiTestSupport.h"
#include "ProfileService.h"
#include "ProtectRowFactory.h"
#include "ProtectToolCont.h"
#include "SealTestSupport.h"
#include "SealVerificationUi.h"
#include "StampTipsFactory.h"
#include "StampVerifyManager.h"
#include "TestSupport.h"
#include "Toolbar.h"
#include "Workbench.h"

namespace {

using marvane::test::BoxAnswerer;
using marvane::test::FakeEngine;

// Takes the https links the desktop would open.
class LinkRecorder : public QObject
{
    Q_OBJECT
public:
    LinkRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~LinkRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// A tab whose toolbar has the protection row and whose holder has the seal status bar, over the fake engine.
struct Tab
{
    explicit Tab(bool fake = true)
    {
        installSealVerificationUi();
        installProtectRow();
        engine->config.pageCount = 2;
        Workbench::setHandlerFactory(fake ? engine->factory() : Engineer::HandlerFactory());
        workbench = std::make_unique<Workbench>(nullptr);
        workbench->resize(1260, 780);
        workbench->show();
    }
    ~Tab()
    {
        workbench.reset();
        Workbench::setHandlerFactory({});
        ProtectRowMaker::install({});
        StampTipsMaker::install({});
    }

    bool open() { return workbench->openDocument(engine->documentPath()); }
    Toolbar *toolbar() const { return workbench->toolbar(); }
    ProtectToolCont *row() const
    {
        return qobject_cast<ProtectToolCont *>(toolbar()->getToolContainer(Toolbar::Protection));
    }
    DocStampTipsWidget *tips() const
    {
        return qobject_cast<DocStampTipsWidget *>(workbench->docHolder()->stampTips());
    }
    SvgButton *button(const char *caption) const
    {
        for (SvgButton *b : row()->buttons())
            if (b->text() == QString::fromUtf8(caption))
                return b;
        return nullptr;
    }
    // The bar's colour where nothing is drawn on it.
    QColor freePixel() const
    {
        const QImage image = marvane::test::grabImage(*tips());
        return image.pixelColor(image.width() - 60, 3);
    }

    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::unique_ptr<Workbench> workbench;
};

TEST(ProtectRowTest, FourButtonsWaitForADocument)
{
    Tab tab;
    ProtectToolCont *row = tab.row();
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(tab.toolbar()->tabButton(Toolbar::Protection), Qt::LeftButton);
    ASSERT_EQ(tab.toolbar()->rowStack()->currentWidget(), row);
    const std::pair<const char *, QSize> table[] = {
        {"文档加密", {60, 54}}, {"文档解密", {60, 54}}, {"数据恢复", {60, 54}}, {"验章", {39, 54}}};
    ASSERT_EQ(row->buttons().size(), 4);
    int lastX = 0;
    for (int i = 0; i < 4; ++i) {
        SvgButton *button = row->buttons()[i];
        SCOPED_TRACE(table[i].first);
        EXPECT_EQ(button->text(), QString::fromUtf8(table[i].first));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(table[i].first));
        EXPECT_EQ(button->size(), table[i].second);
        EXPECT_GT(button->mapTo(row, QPoint()).x(), lastX);
        lastX = button->mapTo(row, QPoint()).x();
        EXPECT_FALSE(button->isEnabled());
    }
    // Disabled: a click before a document opens does nothing.
    BoxAnswerer answerer;
    QTest::mouseClick(tab.button("文档加密"), Qt::LeftButton);
    EXPECT_TRUE(answerer.boxes.isEmpty());

    ASSERT_TRUE(tab.open());
    for (SvgButton *button : row->buttons())
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    EXPECT_TRUE(row->handRadio()->isEnabled());
    // Once enabled they stay so, whatever the toolbar says later.
    row->updateToolbarButtonStatus(false);
    for (SvgButton *button : row->buttons())
        EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(row->handRadio()->isEnabled());
}

TEST(ProtectRowTest, EncryptionShowsTheNoticeAndDataRecoveryOpensTheConfiguredSite)
{
    Tab tab;
    ASSERT_TRUE(tab.open());
    {
        BoxAnswerer answerer;
        QList<int> functions;
        QObject context;
        QObject::connect(FunctionExecutor::getInstance(), &FunctionExecutor::functionRequested, &context,
                         [&](ConversionFunction f) { functions << int(f); });
        QTest::mouseClick(tab.button("文档加密"), Qt::LeftButton);
        QTest::mouseClick(tab.button("文档解密"), Qt::LeftButton);
        ASSERT_EQ(answerer.boxes.size(), 2);
        for (const BoxAnswerer::Seen &seen : answerer.boxes) {
            EXPECT_EQ(seen.title, "不支持该系统");
            EXPECT_EQ(seen.text, "当前使用的功能，不支持该系统，请等待后期支持。");
        }
        EXPECT_EQ(functions, QList<int>({0, 0}));
    }

    // The site is a setting: unset or not https opens nothing; an https address opens its page "/".
    ProtectToolCont::registerSettings();
    ProfileService *settings = ProfileService::getInstance();
    struct Case
    {
        const char *setting;
        const char *opened;  // empty: nothing
    };
    const Case cases[] = {
        {"", ""},
        {"http://recovery.example.org", ""},
        {"file:///etc/passwd", ""},
        {"https://recovery.example.org", "https://recovery.example.org/"},
        {"  https://recovery.example.org//  ", "https://recovery.example.org/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        LinkRecorder links;
        BoxAnswerer answerer;
        settings->setValue(profiles::kGroupAppParam, ProtectToolCont::kDataRecoverySiteKey, QString::fromUtf8(c.setting));
        QTest::mouseClick(tab.button("数据恢复"), Qt::LeftButton);
        if (*c.opened) {
            ASSERT_EQ(links.opened.size(), 1);
            EXPECT_EQ(links.opened[0], QUrl(QString::fromUtf8(c.opened)));
            EXPECT_EQ(links.opened[0].path(), "/");
            EXPECT_TRUE(answerer.boxes.isEmpty());
        } else {
            // Nothing opens, and a box names the setting that holds the address.
            EXPECT_TRUE(links.opened.isEmpty());
            ASSERT_EQ(answerer.boxes.size(), 1);
            EXPECT_TRUE(answerer.boxes[0].text.contains(ProtectToolCont::kDataRecoverySiteKey))
                << answerer.boxes[0].text.toStdString();
        }
    }
    settings->setValue(profiles::kGroupAppParam, ProtectToolCont::kDataRecoverySiteKey, QString());
}

TEST(ProtectRowTest, VerifyShowsTheOutcomeInTheTabsStatusBar)
{
    struct Case
    {
        const char *name;
        bool signatures;
        std::vector<int> statuses;  // one record each: 0 passed, else failed (last record a seal)
        DocStampTipsWidget::Status status;
        QColor background;
        const char *message;
    };
    const Case cases[] = {
        {"no signature", false, {}, StampVerifyResult::NoSignature, QColor("#D8E7FE"), "该文档不包含数字签名。"},
        {"all passed", true, {0, 0}, StampVerifyResult::Valid, QColor("#D3F4D6"),
         "受签章保护的文档内容<b>未被修改</b>。签章者身份有效性未知。"},
        {"one of three failed", true, {0, 1, 0}, StampVerifyResult::Invalid, QColor("#FFF6CC"),
         "文档中有<b>1</b>个数字签名验证<b>失败</b>，<b>2</b>个验证<b>成功</b>。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tab tab;
        tab.engine->config.signatures = c.signatures;
        tab.engine->config.signatureRecords.clear();
        for (int status : c.statuses)
            tab.engine->config.signatureRecords.push_back(sealtest::sampleRecord(0, status, "seal"));
        ASSERT_TRUE(tab.open());
        ASSERT_NE(tab.tips(), nullptr);
        EXPECT_FALSE(tab.tips()->isVisible());
        QTest::mouseClick(tab.toolbar()->tabButton(Toolbar::Protection), Qt::LeftButton);
        QTest::mouseClick(tab.button("验章"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tab.tips()->isVisible(); }, 10000));
        EXPECT_EQ(tab.tips()->status(), c.status);
        EXPECT_TRUE(tab.tips()->messageLabel()->text().contains(QString::fromUtf8(c.message)));
        EXPECT_EQ(tab.tips()->signatureAttributes().size(), c.statuses.size());
        EXPECT_EQ(tab.freePixel(), c.background);
        // The bar sits above the pages.
        EXPECT_LT(tab.tips()->mapTo(tab.workbench.get(), QPoint()).y(),
                  tab.workbench->docHolder()->canvas()->mapTo(tab.workbench.get(), QPoint()).y() + 1);
    }
}

TEST(ProtectRowTest, OutcomesOutsideTheBarsStatusesOnlyHandOverTheRecords)
{
    Tab tab;
    ASSERT_TRUE(tab.open());
    ProtectToolCont *row = tab.row();
    row->handleVerificationResult(StampVerifyResult(0), QStringLiteral("该文档不包含数字签名。"), {});
    ASSERT_TRUE(tab.tips()->isVisible());
    const QString shown = tab.tips()->messageLabel()->text();
    ASSERT_TRUE(shown.contains("该文档不包含数字签名。"));
    const SignatureRecords records{sealtest::sampleRecord(0, 3, "late")};
    for (int result : {3, 4, 5, 6}) {
        row->handleVerificationResult(StampVerifyResult(result), QStringLiteral("other"), records);
        EXPECT_EQ(tab.tips()->status(), StampVerifyResult::NoSignature) << result;
        EXPECT_EQ(tab.tips()->messageLabel()->text(), shown) << result;
        EXPECT_EQ(tab.tips()->signatureAttributes().size(), 1u) << result;
    }
    // The progress signal shows nothing.
    const QImage before = marvane::test::grabImage(*tab.tips());
    emit row->verifyManager()->showVerificationProgress();
    QApplication::processEvents();
    EXPECT_EQ(marvane::test::grabImage(*tab.tips()), before);
    EXPECT_EQ(tab.tips()->messageLabel()->text(), shown);
}

TEST(ProtectRowTest, VerifyWithoutAnOpenDocumentDoesNothing)
{
    Tab tab;
    tab.engine->config.signatures = true;
    tab.row()->onBtnVeifyStam();
    QTest::qWait(50);
    EXPECT_EQ(tab.engine->validationsFinished.load(), 0);
    EXPECT_FALSE(tab.tips()->isVisible());
}

// Closing the document while its check runs: the close waits for the check, the outcome is dropped (it would
// describe a document that is gone), and nothing crashes or hangs.
TEST(ProtectRowTest, ClosingTheDocumentDuringACheckDropsItsOutcome)
{
    Tab tab;
    tab.engine->config.signatures = true;
    tab.engine->config.validationDelay = std::chrono::milliseconds(300);
    ASSERT_TRUE(tab.open());
    QSignalSpy results(tab.row()->verifyManager(), &StampVerifyManager::showVerificationResult);
    tab.row()->onBtnVeifyStam();
    tab.row()->onBtnVeifyStam();  // a second request queued behind the first
    ASSERT_TRUE(tab.engine->waitForValidationStarted());
    tab.toolbar()->closeDocument();
    EXPECT_EQ(tab.toolbar()->getEngineer(), nullptr);
    QTest::qWait(400);
    EXPECT_TRUE(results.isEmpty());
    EXPECT_FALSE(tab.tips()->isVisible());

    // A new document checks as usual.
    tab.engine->config.validationDelay = std::chrono::milliseconds(0);
    ASSERT_TRUE(tab.open());
    tab.row()->onBtnVeifyStam();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.tips()->isVisible(); }, 10000));
    EXPECT_EQ(results.size(), 1);
}

// Destroying the tab during a check returns without waiting for it; the check ends on its own without a crash.
TEST(ProtectRowTest, DestroyingTheTabDuringACheckLetsItEndOnItsOwn)
{
    Tab tab;
    tab.engine->config.signatures = true;
    tab.engine->config.validationDelay = std::chrono::milliseconds(200);
    ASSERT_TRUE(tab.open());
    tab.row()->onBtnVeifyStam();
    ASSERT_TRUE(tab.engine->waitForValidationStarted());
    tab.workbench.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.engine->validationsFinished.load() == 1; }, 10000));
}

// The row grabbed in a tab with a corpus document open, kept under test-output: every button's picture drawn,
// dark captions once the document opened.
TEST(ProtectRowTest, GrabWithACorpusDocument)
{
    Tab tab(false);
    ASSERT_TRUE(tab.workbench->openDocument(marvane::test::corpusPath("ofd/seal_v4.ofd")));
    QTest::mouseClick(tab.toolbar()->tabButton(Toolbar::Protection), Qt::LeftButton);
    ProtectToolCont *row = tab.row();
    const QImage shot = marvane::test::grabImage(*row);
    QDir().mkpath("test-output");
    shot.save("test-output/row-protection.png");
    const qreal ratio = shot.devicePixelRatioF();
    for (SvgButton *button : row->buttons()) {
        SCOPED_TRACE(button->text().toStdString());
        const QRect area(button->mapTo(row, QPoint()) * ratio, button->size() * ratio);
        int ink = 0, darkCaption = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor color = shot.pixelColor(x, y);
                ink += color != QColor(Qt::white);
                darkCaption += y >= area.top() + 32 * ratio && color.lightness() < 110;
            }
        EXPECT_GT(ink, 30);
        EXPECT_GT(darkCaption, 5);
    }
}

}  // namespace

#include "ProtectRowTest.moc"
