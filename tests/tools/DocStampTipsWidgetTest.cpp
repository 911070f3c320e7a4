// The seal status bar: colour, icon, message and details link per outcome, showing and hiding, the details
// dialog it opens, and the real signed documents of the corpus through the check service.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "DocStampTipsWidget.h"
#include "Engineer.h"
#include "EventClickLabel.h"
#include "GuiTestSupport.h"
#include "QtPrinters.h"
#include "SealTestSupport.h"
#include "SealVerificationUi.h"
#include "StampTipsFactory.h"
#include "StampVerifyDetailsDlg.h"
#include "StampVerifyManager.h"
#include "SvgButton.h"
#include "SvgLabel.h"
#include "TestSupport.h"
#include "Workbench.h"

using sealtest::sampleRecord;

namespace {

// A shown holder with the bar above a page area, as a document holder lays it out.
struct Holder {
    // The bar is hidden before the window is shown, or it would appear together with it. The
    // stretch below takes the spare height, so the bar keeps its own height at the top.
    Holder()
    {
        window.resize(700, 200);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        bar = new DocStampTipsWidget(&window);
        bar->hide();
        layout->addWidget(bar);
        layout->addStretch();
        window.show();
        // A constructor cannot use a fatal assertion, because that returns a value, so a failure
        // is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The bar's colour where nothing is drawn on it: left of the close button, right of the text.
    QColor freePixel() const
    {
        const QImage image = marvane::test::grabImage(*bar);
        return image.pixelColor(image.width() - 60, 3);
    }
    // Counts the icon's pixels close to a colour, which tells the icons apart without comparing
    // whole pictures.
    int iconInk(const QColor &colour) const
    {
        return sealtest::pixelsNear(marvane::test::grabImage(*bar->statusIcon()), colour);
    }
    QWidget window;
    // The window is the bar's parent and deletes it, so this pointer is not freed here.
    DocStampTipsWidget *bar = nullptr;
};

const QColor kBlueInk("#2371F3"), kGreenInk("#1FA463"), kOrangeInk("#F5A623");

}  // namespace

TEST(DocStampTips, FreshBarIsGreenButWaitsForItsOwner)
{
    Holder holder;
    EXPECT_FALSE(holder.bar->isVisible());
    EXPECT_EQ(holder.bar->status(), StampVerifyResult::Valid);
    EXPECT_TRUE(holder.bar->messageLabel()->text().contains(QStringLiteral("受签章保护的文档内容<b>未被修改</b>")));
    // The bar itself is hidden, which makes isVisible() false for its children too. isHidden()
    // asks whether the link itself was hidden.
    EXPECT_FALSE(holder.bar->detailsLink()->isHidden());
    EXPECT_EQ(holder.bar->height(), 25);
    EXPECT_EQ(holder.bar->statusIcon()->size(), QSize(16, 16));

    DocStampTipsWidget parentless;
    EXPECT_FALSE(parentless.isVisible()) << "building a bar shows nothing";
}

TEST(DocStampTips, EachOutcomeHasItsColourIconAndLink)
{
    struct Case {
        DocStampTipsWidget::Status status;
        QColor background;
        QColor ink;
        bool details;
    };
    // The last case casts the number 5 to a status and expects the same look as a failed check, so
    // an unexpected value does not pass for a good result.
    const Case cases[] = {
        {StampVerifyResult::NoSignature, QColor("#D8E7FE"), kBlueInk, false},
        {StampVerifyResult::Valid, QColor("#D3F4D6"), kGreenInk, true},
        {StampVerifyResult::Invalid, QColor("#FFF6CC"), kOrangeInk, true},
        {DocStampTipsWidget::Status(5), QColor("#FFF6CC"), kOrangeInk, true},
    };
    // Each outcome after a "no signature" one: the link must come back whenever there are records.
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.status));
        Holder holder;
        holder.bar->setStatus(StampVerifyResult::NoSignature);
        holder.bar->setMessage(QStringLiteral("文档中有<b>1</b>个数字签名验证<b>失败</b>。"));
        holder.bar->setStatus(c.status);
        EXPECT_TRUE(holder.bar->isVisible());
        // The background is compared exactly, while the icon needs more than 60 pixels of its own
        // ink and none of the other two.
        EXPECT_EQ(holder.freePixel(), c.background);
        EXPECT_GT(holder.iconInk(c.ink), 60);
        for (const QColor &other : {kBlueInk, kGreenInk, kOrangeInk})
            if (other != c.ink)
                EXPECT_EQ(holder.iconInk(other), 0);
        EXPECT_EQ(holder.bar->detailsLink()->isVisible(), c.details);
    }
}

TEST(DocStampTips, MessageIsRichTextTheMouseCannotSelect)
{
    Holder holder;
    holder.bar->setMessage(QStringLiteral("文档中有<b>2</b>个数字签名验证<b>失败</b>。"));
    QLabel *message = holder.bar->messageLabel();
    EXPECT_EQ(message->textFormat(), Qt::RichText);
    EXPECT_TRUE(message->text().contains(QStringLiteral("<b>2</b>")));
    // Mouse events pass through the label to the bar beneath, so a drag over the text cannot start
    // a selection.
    EXPECT_TRUE(message->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// A failure with several findings makes a long sentence. The bar folds it onto as many lines as its width
// needs, growing in height, and never widens its window: at every width the whole message shows, and so do
// "详情" and the close button. With room for one line the bar keeps its single 25-pixel line.
TEST(DocStampTips, NoTextIsCutOffAndTheWindowKeepsItsWidth)
{
    Holder holder;
    // Measured before the long message is set, to show afterwards that the text did not raise the
    // window's least width.
    const int leastWidthBefore = holder.window.minimumSizeHint().width();
    holder.bar->setStatus(StampVerifyResult::Invalid);
    holder.bar->setMessage(QStringLiteral("文档中有<b>1</b>个数字签名验证<b>失败</b>，<b>2</b>个验证<b>成功</b>。"
                                          "受签章保护的文档内容<b>已被修改</b>。签章值校验失败：签章者的签名不正确，"
                                          "或签章值已损坏。签章时间晚于印章有效期的结束，签章时印章已过期。"
                                          "签章时间晚于签章者证书的失效时间，签章时证书已过期。"));
    // Layout changes are carried out by posted events, so they must be handled before sizes are
    // read.
    QApplication::processEvents();
    EXPECT_LE(holder.window.minimumSizeHint().width(), std::max(leastWidthBefore, 200))
        << "the message raised the least width of the window";
    QLabel *message = holder.bar->messageLabel();
    const int oneLine = message->sizeHint().width() + 200;  // room for the icon, "详情" and the close button
    int previousHeight = 0;
    // The widths must go from wide to narrow, because each height is compared with the one before;
    // the starting 0 lets the first comparison pass.
    for (const int width : {oneLine, 1260, 700, 420, 260}) {
        SCOPED_TRACE(testing::Message() << "window width " << width << ", device-pixel ratio "
                                        << holder.window.devicePixelRatioF());
        holder.window.resize(width, 300);
        QApplication::processEvents();
        // Qt would not shrink the window below its minimum, so an equal width also shows that the
        // message did not push that minimum up.
        EXPECT_EQ(holder.window.width(), width);
        EXPECT_EQ(holder.bar->width(), width);
        if (width == oneLine)
            EXPECT_EQ(holder.bar->height(), 25) << "one line, one bar height";
        EXPECT_GE(holder.bar->height(), previousHeight) << "a narrower bar is never lower";
        previousHeight = holder.bar->height();
        for (QWidget *part : std::initializer_list<QWidget *>{message, holder.bar->detailsLink(), holder.bar->closeButton()}) {
            EXPECT_TRUE(holder.bar->rect().contains(part->geometry())) << part->metaObject()->className();
            EXPECT_TRUE(part->isVisible());
        }
        // The message ends where the link begins, so folded text does not run under it.
        EXPECT_LE(message->geometry().right(), holder.bar->detailsLink()->geometry().left());
        EXPECT_EQ(marvane::test::clippedTexts(holder.window).join(" | ").toStdString(), "");
    }
    // After the loop this is the height at width 260, which must be more than 75 pixels.
    EXPECT_GT(previousHeight, 25 * 3) << "the narrowest bar folds the message onto several lines";
}

TEST(DocStampTips, CloseHidesUntilTheNextOutcome)
{
    Holder holder;
    holder.bar->setStatus(StampVerifyResult::Valid);
    ASSERT_TRUE(holder.bar->isVisible());
    // Closing hides the bar but does not switch it off: the next setStatus shows it again, so a
    // new result is not missed.
    QTest::mouseClick(holder.bar->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(holder.bar->isVisible());
    holder.bar->setStatus(StampVerifyResult::Invalid);
    EXPECT_TRUE(holder.bar->isVisible());
}

TEST(DocStampTips, DetailsOpensTheDialogOverTheLastRecords)
{
    Holder holder;
    // The records are handed over before the click, because the dialog is filled from what the bar
    // holds at that moment.
    holder.bar->setSignatureAttributesResult({sampleRecord(0, 0, "a"), sampleRecord(0, 1, "b"), sampleRecord(1, 0, "c")});
    holder.bar->setStatus(StampVerifyResult::Invalid);
    bool seen = false;
    int entries = -1;
    // The callback is registered before the click, because the click returns only when the modal
    // dialog has closed. The callback must therefore close the dialog itself.
    sealtest::whenModalShown<StampVerifyDetailsDlg>(
        [&](StampVerifyDetailsDlg &dialog) {
            // -1 stands for a dialog without a navigation list, which keeps that case apart from
            // an empty list.
            entries = dialog.navigationList() ? dialog.navigationList()->count() : -1;
            EXPECT_EQ(dialog.parentWidget(), holder.bar);
            dialog.closeButton()->click();
        },
        &seen);
    QTest::mouseClick(holder.bar->detailsLink(), Qt::LeftButton);
    // Without this flag a dialog that did not open would be reported only as a wrong count.
    EXPECT_TRUE(seen);
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(DocStampTips, FactoryMakesHiddenBars)
{
    // Holds only while no maker is installed, so a test that installs one has to take it away
    // again, as the last line here does.
    EXPECT_EQ(createStampTips(nullptr), nullptr) << "no maker installed";
    StampTipsMaker::install([](QWidget *parent) -> QWidget * { return new DocStampTipsWidget(parent); });
    QWidget holder;
    QWidget *bar = createStampTips(&holder);
    ASSERT_TRUE(qobject_cast<DocStampTipsWidget *>(bar));
    // The maker only builds the bar; the factory's caller receives it hidden, with the given
    // parent as its owner.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->parentWidget(), &holder);
    StampTipsMaker::install({});
}

TEST(DocStampTips, EveryDocumentTabGetsItsBarFromTheProgramsMaker)
{
    installSealVerificationUi();  // as the program does at start
    Workbench first(nullptr), second(nullptr);
    // The maker is removed after both workbenches are built. Their bars are still found below, so
    // they were made during construction and not on first request.
    StampTipsMaker::install({});
    auto *bar = qobject_cast<DocStampTipsWidget *>(first.docHolder()->stampTips());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->parentWidget(), first.docHolder());
    EXPECT_NE(second.docHolder()->stampTips(), bar) << "one bar per tab";
}

// The real signed documents: the service checks each, the bar shows the outcome as the protect row hands
// it over, and "详情" opens the details over the same records.
TEST(DocStampTips, CorpusDocumentsOnTheBarAndInTheDetails)
{
    sealtest::useChinaTime();
    struct Case {
        const char *file;
        QColor background;
        const char *message;  // part of the bar's message
        // A default QSize is invalid, and the test uses that to mean no link and no dialog.
        QSize dialogSize;     // empty: no details link
        QStringList verdicts;  // per page
        const char *description;  // first page's, empty when not checked
        bool sealGroup;
        const char *sealName = "";  // every entry's name, when given
    };
    // Two signatures make the dialog 650 wide, a single one 450. The last file fails without a
    // seal: its verdict speaks of a signature and not of a stamp, and no seal group is expected.
    // In the case with two failure reasons the description joins them with a line break tag.
    const Case cases[] = {
        {"ofd/helloworld.ofd", QColor("#D8E7FE"), "该文档不包含数字签名。", QSize(), {}, "", false},
        {"ofd/seal_v4_annots_attachments.ofd", QColor("#D3F4D6"),
         "受签章保护的文档内容<b>未被修改</b>。签章者身份有效性未知。", QSize(450, 360), {"该签章有效！"}, "", true},
        {"ofd/two_seals.ofd", QColor("#FFF6CC"), "文档中有<b>1</b>个数字签名验证<b>失败</b>，<b>1</b>个验证<b>成功</b>。",
         QSize(650, 360), {"该签章无效！", "该签章有效！"}, "", true, "OFD R&W 测试用印章"},
        {"ofd/seal_v4.ofd", QColor("#FFF6CC"), "文档中有<b>1</b>个数字签名验证<b>失败</b>。", QSize(450, 360),
         {"该签章无效！"},
         "签章时间晚于印章有效期的结束，签章时印章已过期。<br>签章时间晚于签章者证书的失效时间，签章时证书已过期。", true},
        {"ofd/sign_raw_sm2.ofd", QColor("#FFF6CC"), "文档中有<b>1</b>个数字签名验证<b>失败</b>。", QSize(450, 360),
         {"该签名无效！"}, "", false},
    };
    StampVerifyManager manager;
    Holder holder;
    // The records are set before the status, because setStatus shows the bar and the details must
    // be ready by then. The message comes last but in the same call, so the wait below, which
    // looks between events, finds the three of them in place.
    QObject::connect(&manager, &StampVerifyManager::showVerificationResult, holder.bar,
                     [&holder](StampVerifyResult result, const QString &message, const SignatureRecords &records) {
                         holder.bar->setSignatureAttributesResult(records);
                         holder.bar->setStatus(result);
                         holder.bar->setMessage(message);
                     });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Hidden again for each file, because the wait takes a visible bar as the sign that this
        // file's result has arrived; a bar left from the file before would end it at once.
        holder.bar->hide();
        std::shared_ptr<Engineer> doc = Engineer::makeEngineer(marvane::test::corpusPath(c.file));
        ASSERT_TRUE(doc);
        manager.startVerification(doc.get());
        // The check finishes later through the event loop, so the test polls for up to 20 seconds.
        // The document is held by the loop body and outlives the check.
        ASSERT_TRUE(QTest::qWaitFor([&] { return holder.bar->isVisible(); }, 20000));
        EXPECT_EQ(holder.freePixel(), c.background);
        EXPECT_TRUE(holder.bar->messageLabel()->text().contains(QString::fromUtf8(c.message)))
            << holder.bar->messageLabel()->text().toStdString();
        EXPECT_EQ(holder.bar->detailsLink()->isVisible(), c.dialogSize.isValid());
        if (!c.dialogSize.isValid())
            continue;

        bool seen = false;
        sealtest::whenModalShown<StampVerifyDetailsDlg>(
            [&](StampVerifyDetailsDlg &dialog) {
                EXPECT_EQ(dialog.size(), c.dialogSize);
                const std::vector<ofd::SignatureStatusInfo> &records = holder.bar->signatureAttributes();
                QListWidget *list = dialog.navigationList();
                // One index serves the record, the dialog's page and the row of the list, so the
                // three must keep the same order.
                for (int page = 0; page < c.verdicts.size(); ++page) {
                    dialog.showRecord(page);
                    QWidget *shown = dialog.shownPage();
                    auto *verdict = shown->findChild<QLabel *>(QStringLiteral("verdict"));
                    ASSERT_NE(verdict, nullptr);
                    EXPECT_EQ(verdict->text(), c.verdicts[page]);
                    const QString name = QString::fromStdString(records[size_t(page)].sealName);
                    if (*c.sealName)
                        EXPECT_EQ(name, QString::fromUtf8(c.sealName));
                    // The list may be missing, so its row is checked only when there is one; the
                    // row's text starts with the seal name on a line of its own.
                    if (list)
                        EXPECT_TRUE(list->item(page)->text().startsWith(name + QLatin1Char('\n')))
                            << list->item(page)->text().toStdString();
                    // Looks through the labels of the page being shown, so a group on another page
                    // does not count.
                    bool groupShown = false;
                    for (QLabel *label : shown->findChildren<QLabel *>())
                        groupShown |= label->text() == QStringLiteral("印章信息");
                    EXPECT_EQ(groupShown, c.sealGroup);
                    if (c.sealGroup) {
                        bool nameShown = false;
                        // An empty seal name would match any blank label, so it is ruled out here
                        // and the check then fails.
                        for (QLabel *label : shown->findChildren<QLabel *>())
                            nameShown |= label->text() == name && !name.isEmpty();
                        EXPECT_TRUE(nameShown) << "seal name " << name.toStdString();
                    }
                }
                // Compared after the loop and only when a text is given; an empty string means the
                // description is not checked.
                if (*c.description)
                    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("description"))->text(),
                              QString::fromUtf8(c.description));
                dialog.closeButton()->click();
            },
            &seen);
        // The click runs the whole callback above before it returns, so the flag can be read
        // directly afterwards.
        QTest::mouseClick(holder.bar->detailsLink(), Qt::LeftButton);
        EXPECT_TRUE(seen);
    }
}

