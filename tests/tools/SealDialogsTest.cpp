// The seal dialogs: the details dialog's layouts, verdicts and links, the two property dialogs' rows and
// value view, the certificate frames, and document text shown as plain text throughout.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <QBuffer>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QThreadPool>

#include "EventClickLabel.h"
#include "GuiTestSupport.h"
#include "QtPrinters.h"
#include "SealCertificateDlgs.h"
#include "SealFindingText.h"
#include "SealPropertyDlg.h"
#include "SealSignaturePropertyDlg.h"
#include "SealTestSupport.h"
#include "StampVerifyDetailsDlg.h"
#include "SvgButton.h"

using sealtest::sampleRecord;

namespace {

class SealDialogs : public ::testing::Test {
protected:
    void SetUp() override { sealtest::useChinaTime(); }
};

QStringList columnTexts(const QTableWidget &table, int column)
{
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts << table.item(row, column)->text();
    return texts;
}

QString valueOf(const QTableWidget &table, const QString &label)
{
    for (int row = 0; row < table.rowCount(); ++row)
        if (table.item(row, 0)->text() == label)
            return table.item(row, 1)->text();
    return QStringLiteral("<missing>");
}

// The texts of every label on the widget, in creation order.
QStringList labelTexts(const QWidget &widget)
{
    QStringList texts;
    for (const QLabel *label : widget.findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

void clickCell(QTableWidget &table, int row, int column)
{
    const QRect rect = table.visualItemRect(table.item(row, column));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, rect.center());
}

}  // namespace

TEST_F(SealDialogs, DetailsLayoutFollowsTheNumberOfRecords)
{
    {
        StampVerifyDetailsDlg one({sampleRecord(0, 0, "only")});
        EXPECT_EQ(one.size(), QSize(450, 360));
        EXPECT_EQ(one.navigationList(), nullptr);
        ASSERT_NE(one.shownPage(), nullptr);
        EXPECT_TRUE(labelTexts(one).contains(QStringLiteral("only")));
    }
    {
        StampVerifyDetailsDlg none({});
        EXPECT_EQ(none.size(), QSize(450, 360));
        ASSERT_NE(none.navigationList(), nullptr);
        EXPECT_EQ(none.navigationList()->count(), 0);
        EXPECT_EQ(none.shownPage(), nullptr);
    }
    StampVerifyDetailsDlg two({sampleRecord(0, 1, "first seal"), sampleRecord(0, 0, "second seal")});
    two.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&two));
    EXPECT_EQ(two.size(), QSize(650, 360));
    QListWidget *list = two.navigationList();
    ASSERT_EQ(list->count(), 2);
    // Each entry: the seal's name, its signer and the signing time.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("first seal\nsigner first seal\n2020-09-13 20:26:40"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("second seal\nsigner second seal\n2020-09-13 20:26:40"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(two.shownRecord(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(two.shownRecord(), 1);
    EXPECT_TRUE(labelTexts(*two.shownPage()).contains(QStringLiteral("second seal")));
}

// A file may hold a thousand signatures: the dialog builds the page of the one shown only, so it holds as many
// widgets as the dialog of two, whichever entry is picked, and the page shown is the picked record's.
TEST_F(SealDialogs, DetailsOfAThousandRecordsBuildOnlyThePageShown)
{
    std::vector<ofd::SignatureStatusInfo> records;
    for (int index = 0; index < 1000; ++index)
        records.push_back(sampleRecord(0, index % 2, "seal " + std::to_string(index)));
    const auto widgetsOf = [](const QWidget &dialog) { return dialog.findChildren<QWidget *>().size(); };
    const StampVerifyDetailsDlg two({records[0], records[1]});
    StampVerifyDetailsDlg many(records);
    ASSERT_EQ(many.navigationList()->count(), 1000);
    EXPECT_EQ(widgetsOf(many), widgetsOf(two));
    many.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&many));
    QListWidget *list = many.navigationList();
    for (const int row : {999, 500, 1, 0}) {
        SCOPED_TRACE(row);
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        EXPECT_EQ(many.shownRecord(), row);
        EXPECT_TRUE(labelTexts(*many.shownPage()).contains(QString::fromStdString(records[size_t(row)].sealName)));
        EXPECT_EQ(many.findChildren<QLabel *>(QStringLiteral("verdict")).size(), 1);
        EXPECT_EQ(widgetsOf(many), widgetsOf(two));
    }
}

TEST_F(SealDialogs, VerdictAndDescriptionSayWhichFailure)
{
    struct Case {
        int sigType, status;
        const char *verdict;
        const char *description;
    };
    const Case cases[] = {
        {0, 0, "该签章有效！", "受签章保护的文档内容未被修改。\n无法确定签名者身份有效性，因为其未包含在可信任证书列表中。"},
        {1, 0, "该签名有效！", "受签名保护的文档内容未被修改。\n无法确定签名者身份有效性，因为其未包含在可信任证书列表中。"},
        // Without the engine's findings a failure says no more than its status does.
        {0, 1, "该签章无效！", "受签章保护的文档内容<b>已被修改</b>。"},
        {1, 1, "该签名无效！", "受签名保护的文档内容<b>已被修改</b>。"},
        {0, 3, "该签章无效！", "签章的时间不在所要求的有效期内。"},
        {0, 5, "该签章无效！", "签章的证书有误。"},
        {1, 6, "该签名无效！", "无法校验签名：签名使用了无法读取的算法、格式或时间。"},
        {0, 4, "该签章无效！", "签章未能通过验证。"},
        {2, 7, "该签章无效！", "签章未能通过验证。"},  // an unknown kind reads as a seal
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "sigType " << c.sigType << " status " << c.status);
        StampVerifyDetailsDlg dialog({sampleRecord(c.sigType, c.status, "s")});
        auto *verdict = dialog.findChild<QLabel *>(QStringLiteral("verdict"));
        auto *description = dialog.findChild<QLabel *>(QStringLiteral("description"));
        ASSERT_TRUE(verdict && description);
        EXPECT_EQ(verdict->text(), QString::fromUtf8(c.verdict));
        EXPECT_EQ(verdict->styleSheet(), c.status == 0 ? QStringLiteral("color: #28a745;") : QStringLiteral("color: #ee544b;"));
        EXPECT_EQ(description->text(), QString::fromUtf8(c.description));
        const QStringList labels = labelTexts(dialog);
        const bool signature = c.sigType == 1;
        EXPECT_EQ(labels.contains(QStringLiteral("印章信息")), !signature);
        EXPECT_EQ(labels.contains(QStringLiteral("签名信息")), signature);
        EXPECT_EQ(labels.contains(QStringLiteral("签名人:")), signature);
        EXPECT_EQ(labels.contains(QStringLiteral("签章人:")), !signature);
        EXPECT_TRUE(labels.contains(signature ? QStringLiteral("使用默认签名插件验证") : QStringLiteral("使用默认签章插件验证")));
    }
}

// One sentence per failed check, in the words of that check: a seal made before its maker's certificate is
// never called expired, and a content digest that matches is never called a changed document.
TEST_F(SealDialogs, EachFindingHasItsOwnWords)
{
    using F = ofd::SignatureFinding;
    struct Case {
        int sigType;
        std::vector<F::Check> checks;
        const char *description;
    };
    const Case cases[] = {
        {0, {F::SignedBeforeSealValidity}, "签章时间早于印章有效期的开始，签章时印章尚未生效。"},
        {0, {F::SignedAfterSealValidity}, "签章时间晚于印章有效期的结束，签章时印章已过期。"},
        {0, {F::SignedBeforeSignerCertificate}, "签章时间早于签章者证书的生效时间。"},
        {0, {F::SignedAfterSignerCertificate}, "签章时间晚于签章者证书的失效时间，签章时证书已过期。"},
        {0, {F::SealMadeBeforeMakerCertificate}, "印章的制作日期早于制章者证书的生效时间。"},
        {0, {F::SealMadeAfterMakerCertificate}, "印章的制作日期晚于制章者证书的失效时间。"},
        {0, {F::ContentDigest}, "受签章保护的文档内容<b>已被修改</b>。"},
        {0, {F::SignedValue}, "签章值校验失败：签章者的签名不正确，或签章值已损坏。"},
        {0, {F::SignerCertificate}, "签章者证书无效，或不在印章允许的证书列表中。"},
        {0, {F::SealMakerSignature}, "制章者对印章的签名校验失败，印章可能被伪造或改动。"},
        {0, {F::Timestamp}, "签章时间或有效期无法读取，无法核对时间。"},
        {0, {F::SignatureList}, "签章后文档的签章列表被改动（通常是之后又加盖了签章）。"},
        {1, {F::SignedValue}, "签名值校验失败：签名者的签名不正确，或签名值已损坏。"},
        // Two checks: two lines; a check found twice (two changed files) once.
        {0, {F::ContentDigest, F::ContentDigest, F::SignedAfterSealValidity},
         "受签章保护的文档内容<b>已被修改</b>。<br>签章时间晚于印章有效期的结束，签章时印章已过期。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        ofd::SignatureStatusInfo record = sampleRecord(c.sigType, 3, "s");
        for (F::Check check : c.checks)
            record.findings.push_back({check, 3, "engine words"});
        StampVerifyDetailsDlg dialog({record});
        auto *description = dialog.findChild<QLabel *>(QStringLiteral("description"));
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->text(), QString::fromUtf8(c.description));
        EXPECT_FALSE(description->text().contains(QStringLiteral("签章过期")));
    }
}

// Every check under every verdict a finding can carry. A failure keeps the words of its check whatever kind
// of failure it is; a check the checker could not make says so and why, and never claims that anything
// failed, changed or is damaged. The engine's own reason never reaches the words.
TEST_F(SealDialogs, FindingWordsFollowTheCheckAndTheVerdict)
{
    using F = ofd::SignatureFinding;
    using V = ofd::SealVerdict;
    const QStringList blame = {QStringLiteral("失败"), QStringLiteral("已被修改"), QStringLiteral("无效"),
                               QStringLiteral("损坏"), QStringLiteral("伪造"), QStringLiteral("过期"),
                               QStringLiteral("不一致"), QStringLiteral("不正确"), QStringLiteral("未通过"),
                               QStringLiteral("改动"), QStringLiteral("有误")};
    for (int check = F::Description; check <= F::DescriptionLimit; ++check) {
        const F::Check which = static_cast<F::Check>(check);
        const QString failedWords = sealtext::findingText({which, int(V::ContentFailed), "a"}, false);
        for (const V verdict : {V::ContentFailed, V::OutsideValidity, V::CertificateFault, V::Uncheckable}) {
            SCOPED_TRACE(testing::Message() << "check " << check << " verdict " << int(verdict));
            for (const bool signature : {false, true}) {
                const QString text = sealtext::findingText({which, int(verdict), "engine words"}, signature);
                EXPECT_TRUE(text.endsWith(QStringLiteral("。"))) << text.toStdString();
                if (signature)
                    EXPECT_FALSE(text.contains(QStringLiteral("签章"))) << text.toStdString();
                if (verdict != V::Uncheckable) {
                    EXPECT_EQ(text, signature ? sealtext::findingText({which, int(V::ContentFailed), "b"}, true) : failedWords);
                    continue;
                }
                EXPECT_TRUE(text.startsWith(QStringLiteral("无法"))) << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("："))) << "says why: " << text.toStdString();
                for (const QString &word : blame)
                    EXPECT_FALSE(text.contains(word)) << text.toStdString();
                EXPECT_NE(text, failedWords);
            }
        }
    }
    // The words of some uncheckable findings, as read on real documents: a bare signature value, an unknown
    // algorithm, a time that cannot be read, files too large or too slow to check, a check stopped.
    struct Case {
        F::Check check;
        bool signature;
        const char *text;
    };
    const Case cases[] = {
        {F::SignedValue, true, "无法校验签名值：签名值的格式无法识别，或签名值中没有签名者证书。"},
        {F::SignedValue, false, "无法校验签章值：签章值的格式无法识别，或签章值中没有签章者证书。"},
        {F::Algorithm, true, "无法校验签名：签名使用了无法校验的算法或格式。"},
        {F::Timestamp, false, "无法核对签章时间：签章时间或有效期无法读取。"},
        {F::SignerCertificate, false, "无法校验签章者证书：印章的证书列表无法识别。"},
        // Too many bytes and too much time are told apart.
        {F::ContentDigest, false, "无法核对签章：签章所需读取的文件解压后过大，超出一次校验所能读取的数据量。"},
        {F::TimeLimit, false, "无法核对签章：校验签章所需的计算时间过长，超出一次校验所允许的时间。"},
        {F::TimeLimit, true, "无法核对签名：校验签名所需的计算时间过长，超出一次校验所允许的时间。"},
        {F::Stopped, false, "无法核对签章：签章的校验在完成前被中止。"},
        {F::WorkLimit, false, "无法核对签章：签章所列的文件、证书或名称过多，超出一次校验所允许的工作量。"},
        // A seal the whole check did not reach is told apart from one whose own files are too large.
        {F::DescriptionLimit, false, "无法核对签章：签章描述文件过大，超出一个签章描述所允许的大小。"},
        {F::DescriptionLimit, true, "无法核对签名：签名描述文件过大，超出一个签名描述所允许的大小。"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sealtext::findingText({c.check, int(V::Uncheckable), "x"}, c.signature), QString::fromUtf8(c.text));
    // In the details dialog an uncheckable signature beside a failed check reads both, each in its own words.
    ofd::SignatureStatusInfo record = sampleRecord(1, int(V::ContentFailed), "s");
    record.findings = {{F::ContentDigest, int(V::ContentFailed), "x"}, {F::Algorithm, int(V::Uncheckable), "x"}};
    StampVerifyDetailsDlg dialog({record});
    auto *description = dialog.findChild<QLabel *>(QStringLiteral("description"));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->text(),
              QStringLiteral("受签名保护的文档内容<b>已被修改</b>。<br>无法校验签名：签名使用了无法校验的算法或格式。"));
}

// A signature list of a seal and a signature: every entry names its signature (a signature has no seal name)
// with the signer and the time; none is blank.
TEST_F(SealDialogs, ListEntriesNameEachSignature)
{
    ofd::SignatureStatusInfo seal = sampleRecord(0, 0, "公章");
    ofd::SignatureStatusInfo signature = sampleRecord(1, 1, "");
    signature.sealName.clear();
    signature.signer = "张三";
    ofd::SignatureStatusInfo anonymous = sampleRecord(1, 1, "");
    anonymous.sealName.clear();
    anonymous.signer.clear();
    anonymous.signTime = 0;
    StampVerifyDetailsDlg dialog({seal, signature, anonymous});
    QListWidget *list = dialog.navigationList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("公章\nsigner 公章\n2020-09-13 20:26:40"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("张三\n2020-09-13 20:26:40"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("签名 3"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Every entry draws its lines: ink in the upper and the lower half of the first two rows.
    const QImage image = marvane::test::grabImage(*list->viewport());
    for (int row : {0, 1}) {
        const QRect rect = list->visualItemRect(list->item(row));
        EXPECT_GT(marvane::test::inkPixels(image, rect.adjusted(0, 0, 0, -rect.height() / 2)), 20) << row;
        EXPECT_GT(marvane::test::inkPixels(image, rect.adjusted(0, rect.height() / 2, 0, 0)), 20) << row;
    }
}

// The details (one and several records, a failure with two findings), both property dialogs' pages: every
// text shows whole.
TEST_F(SealDialogs, NoTextIsCutOff)
{
    ofd::SignatureStatusInfo failed = sampleRecord(0, 3, "某某市税务局发票专用章");
    failed.findings = {{ofd::SignatureFinding::SealMadeBeforeMakerCertificate, 3, "x"},
                       {ofd::SignatureFinding::SignedAfterSignerCertificate, 3, "x"}};
    StampVerifyDetailsDlg one({failed});
    StampVerifyDetailsDlg two({failed, sampleRecord(1, 0, "")});
    SealPropertyDlg property(failed);
    SealSignaturePropertyDlg signature(failed);
    for (QDialog *dialog : std::initializer_list<QDialog *>{&one, &two, &property, &signature}) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QApplication::processEvents();
        EXPECT_EQ(marvane::test::clippedTexts(*dialog).join(" | ").toStdString(), "")
            << dialog->metaObject()->className() << " at device-pixel ratio " << dialog->devicePixelRatioF();
    }
    property.pageButtons()->button(1)->click();
    QApplication::processEvents();
    EXPECT_EQ(marvane::test::clippedTexts(property).join(" | ").toStdString(), "") << "details page";
}

TEST_F(SealDialogs, DetailsShowLocalTimesAndTheSealsValidity)
{
    StampVerifyDetailsDlg dialog({sampleRecord(0, 0, "s")});
    const QStringList labels = labelTexts(dialog);
    EXPECT_TRUE(labels.contains(QStringLiteral("2020-09-13 20:26:40"))) << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("从 2020-01-01 00:00:00 到 2030-01-01 00:00:00"))) << labels.join(" | ").toStdString();
}

// The label of the details dialog's grid row that the row label names, or null.
QLabel *detailsValueOf(const QWidget &dialog, const QString &rowLabel)
{
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->text() != rowLabel)
            continue;
        auto *grid = label->parentWidget()->findChild<QGridLayout *>();
        if (!grid)
            return nullptr;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        QLayoutItem *value = grid->itemAtPosition(row, 1);
        return value ? qobject_cast<QLabel *>(value->widget()) : nullptr;
    }
    return nullptr;
}

// A signature or seal that carries no signing time (0) shows that field empty in the details and the
// property dialog, as a missing signer is shown, not the epoch.
TEST_F(SealDialogs, AbsentSigningTimeIsAnEmptyField)
{
    for (int sigType : {0, 1}) {
        SCOPED_TRACE(sigType);
        ofd::SignatureStatusInfo record = sampleRecord(sigType, 0, "s");
        record.signTime = 0;
        StampVerifyDetailsDlg details({record});
        details.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&details));
        QLabel *time = detailsValueOf(details, sigType == 1 ? QStringLiteral("签名时间:") : QStringLiteral("签章时间:"));
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->text(), QString());
        const QImage shot = marvane::test::grabImage(*time);
        EXPECT_EQ(marvane::test::inkPixels(shot, shot.rect()), 0) << "the field shows nothing";
        EXPECT_EQ(detailsValueOf(details, sigType == 1 ? QStringLiteral("签名人:") : QStringLiteral("签章人:"))->text(),
                  QStringLiteral("signer s"));

        SealSignaturePropertyDlg property(record);
        EXPECT_EQ(valueOf(*property.table(), "签章时间:"), QString());
    }
}

TEST_F(SealDialogs, VerdictColourAndIconShowInTheGrab)
{
    for (int status : {0, 1}) {
        StampVerifyDetailsDlg dialog({sampleRecord(0, status, "s")});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto *verdict = dialog.findChild<QLabel *>(QStringLiteral("verdict"));
        auto *icon = dialog.findChild<QLabel *>(QStringLiteral("statusIcon"));
        const QImage verdictInk = marvane::test::grabImage(*verdict);
        const QImage iconInk = marvane::test::grabImage(*icon);
        const QColor text = status == 0 ? QColor("#28a745") : QColor("#ee544b");
        const QColor other = status == 0 ? QColor("#ee544b") : QColor("#28a745");
        EXPECT_GT(sealtest::pixelsNear(verdictInk, text, 12), 20) << "status " << status;
        EXPECT_EQ(sealtest::pixelsNear(verdictInk, other, 12), 0) << "status " << status;
        // The green seal for a valid record, the yellow one for a failed record.
        const QColor seal = status == 0 ? QColor("#1FA463") : QColor("#F5A623");
        EXPECT_GT(sealtest::pixelsNear(iconInk, seal), 200) << "status " << status;
    }
}

TEST_F(SealDialogs, CloseButtonsReject)
{
    for (bool titleBarButton : {true, false}) {
        StampVerifyDetailsDlg dialog({sampleRecord(0, 0, "s")});
        dialog.show();
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        if (titleBarButton)
            dialog.closeButton()->click();
        else
            dialog.findChild<QPushButton *>(QStringLiteral("closePageButton"))->click();
        EXPECT_EQ(rejected.count(), 1);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(SealDialogs, LinksOfTheSecondPageOpenTheSecondRecordsDialogs)
{
    StampVerifyDetailsDlg dialog({sampleRecord(0, 0, "first"), sampleRecord(0, 1, "second")});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.navigationList()->setCurrentRow(1);
    dialog.onNavItemClicked(dialog.navigationList()->item(1));
    QWidget *page = dialog.shownPage();
    auto *info = page->findChild<EventClickLabel *>(QStringLiteral("action0"));
    auto *attributes = page->findChild<EventClickLabel *>(QStringLiteral("action2"));
    ASSERT_TRUE(info && attributes);
    EXPECT_EQ(info->text(), QStringLiteral("签章信息"));
    EXPECT_EQ(attributes->text(), QStringLiteral("印章属性"));
    // Clicked where a person would click them: they must be shown and big enough to hold their text.
    for (EventClickLabel *link : {info, attributes}) {
        EXPECT_TRUE(link->isVisible());
        EXPECT_GE(link->height(), link->fontMetrics().height());
    }

    bool seen = false;
    std::string signer;
    QString title;
    sealtest::whenModalShown<SealSignaturePropertyDlg>(
        [&](SealSignaturePropertyDlg &d) {
            signer = d.record().signer;
            title = d.titleLabel()->text();
            EXPECT_EQ(d.parentWidget(), nullptr);
            d.closeButton()->click();
        },
        &seen);
    QTest::mouseClick(info, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(signer, "signer second");
    EXPECT_EQ(title, QStringLiteral("签章属性"));

    std::string sealName;
    sealtest::whenModalShown<SealPropertyDlg>(
        [&](SealPropertyDlg &d) {
            sealName = d.record().sealName;
            d.closeButton()->click();
        },
        &seen);
    QTest::mouseClick(attributes, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(sealName, "second");
}

TEST_F(SealDialogs, SealPropertyRowsInLabelOrder)
{
    SealPropertyDlg dialog(sampleRecord(0, 0, "s"));
    EXPECT_EQ(dialog.size(), QSize(530, 420));
    EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("印章属性"));
    EXPECT_EQ(columnTexts(*dialog.basicTable(), 0),
              (QStringList{"制章日期:", "印章名称:", "印章标识:", "印章类型:", "有效时间:"}));
    EXPECT_EQ(columnTexts(*dialog.detailsTable(), 0),
              (QStringList{"印章签名值:", "印章类型:", "厂商标识:", "版本号:", "签名算法:"}));
    // The two "印章类型:" rows show different fields; a type without a name shows its number.
    EXPECT_EQ(valueOf(*dialog.basicTable(), "印章类型:"), QStringLiteral("7"));
    EXPECT_EQ(valueOf(*dialog.detailsTable(), "印章类型:"), QStringLiteral("9"));
    EXPECT_EQ(valueOf(*dialog.basicTable(), "有效时间:"), QStringLiteral("2020-01-01 00:00:00 到 2030-01-01 00:00:00"));
    EXPECT_EQ(valueOf(*dialog.basicTable(), "制章日期:"), QStringLiteral("2020-01-02 00:00:00"));
    EXPECT_EQ(valueOf(*dialog.detailsTable(), "版本号:"), QStringLiteral("3"));
    EXPECT_EQ(dialog.pictureLabel()->text(), QStringLiteral("暂无印章图片"));
}

TEST_F(SealDialogs, SealTypeShowsItsName)
{
    const std::pair<std::uint32_t, const char *> cases[] = {
        {1, "单位公章（1）"}, {2, "财务专用章（2）"}, {3, "发票专用章（3）"}, {4, "合同专用章（4）"},
        {5, "个人名章（5）"}, {0, "0"}, {42, "42"}};
    for (const auto &[type, text] : cases) {
        ofd::SignatureStatusInfo record = sampleRecord(0, 0, "s");
        record.sealType = type;
        record.sealInfoType = type;
        SealPropertyDlg dialog(record);
        EXPECT_EQ(valueOf(*dialog.basicTable(), "印章类型:"), QString::fromUtf8(text));
        EXPECT_EQ(valueOf(*dialog.detailsTable(), "印章类型:"), QString::fromUtf8(text));
    }
}

// The record's picture shows in the picture area (drawn, not the "no picture" words); bytes no image
// reader takes leave the words.
TEST_F(SealDialogs, SealPictureShowsInThePictureArea)
{
    QImage seal(120, 120, QImage::Format_ARGB32);
    seal.fill(Qt::transparent);
    {
        QPainter painter(&seal);
        painter.setPen(QPen(QColor(220, 0, 0), 10));
        painter.drawEllipse(QRect(10, 10, 100, 100));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(seal.save(&buffer, "PNG"));

    ofd::SignatureStatusInfo record = sampleRecord(0, 0, "s");
    record.sealPicture = std::make_shared<const ofd::SealPicture>(std::vector<unsigned char>(png.begin(), png.end()),
                                                                  "PNG", QSize(40, 40), nullptr);
    SealPropertyDlg dialog(record);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.pictureLabel()->pixmap().isNull(); }, 10000));
    EXPECT_TRUE(dialog.pictureLabel()->text().isEmpty());
    const QImage shown = marvane::test::grabImage(*dialog.pictureLabel());
    EXPECT_GT(sealtest::pixelsNear(shown, QColor(220, 0, 0), 30), 100);

    record.sealPicture = std::make_shared<const ofd::SealPicture>(std::vector<unsigned char>{'n', 'o', 't'}, "PNG",
                                                                  QSize(), nullptr);
    SealPropertyDlg broken(record);
    EXPECT_TRUE(QTest::qWaitFor([&] { return broken.pictureLabel()->text() == QStringLiteral("暂无印章图片"); }, 10000));
}

// A seal picture that is an OFD package is drawn off the GUI thread when the dialog first shows it (the
// dialog opens without waiting for it), and once only: the next dialog over the same seal shows the kept
// picture at once.
TEST_F(SealDialogs, SealPackagePictureIsDrawnOnceAwayFromTheDialog)
{
    QSemaphore mayDraw;
    std::atomic<int> draws{0};
    std::atomic<bool> waitedInVain{false};
    QSize asked;
    const auto drawer = [&](const std::vector<unsigned char> &, const QSize &size, ofd::RenderControl &) {
        // Drawing may start only after the dialog was built: a dialog that waited for it would never be.
        waitedInVain = !mayDraw.tryAcquire(1, 10000);
        ++draws;
        asked = size;
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(220, 0, 0));
        return image;
    };
    ofd::SignatureStatusInfo record = sampleRecord(0, 0, "s");
    record.sealPicture = std::make_shared<const ofd::SealPicture>(std::vector<unsigned char>{'P', 'K'}, "OFD",
                                                                  QSize(80, 40), drawer);
    {
        SealPropertyDlg first(record);
        EXPECT_EQ(draws, 0);
        mayDraw.release();
        first.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first.pictureLabel()->pixmap().isNull(); }, 10000));
        EXPECT_FALSE(waitedInVain);
        EXPECT_EQ(asked, QSize(256, 128)) << "the seal's own shape, 256 pixels on the longer side";
        EXPECT_GT(sealtest::pixelsNear(marvane::test::grabImage(*first.pictureLabel()), QColor(220, 0, 0), 30), 100);
    }
    SealPropertyDlg second(record);
    EXPECT_FALSE(second.pictureLabel()->pixmap().isNull()) << "the kept picture shows at once";
    EXPECT_EQ(draws, 1);
}

// A dialog closed before its picture is drawn tells the drawing to stop (the program's quit closes it the same
// way, and waits for no drawing past a short limit), and what the stopped drawing left is not kept: the next
// dialog draws the picture again, whole.
TEST_F(SealDialogs, SealDialogClosedBeforeItsPictureIsDrawn)
{
    QSemaphore started;
    QSemaphore mayFinish;
    QSemaphore drawn;
    std::atomic<int> draws{0};
    std::atomic<bool> heardTheStop{false};
    const auto drawer = [&](const std::vector<unsigned char> &, const QSize &size, ofd::RenderControl &control) {
        const bool first = ++draws == 1;
        if (first) {
            started.release();
            mayFinish.acquire();
            heardTheStop = control.isAborted();
        }
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        drawn.release();
        return image;
    };
    ofd::SignatureStatusInfo record = sampleRecord(0, 0, "s");
    record.sealPicture = std::make_shared<const ofd::SealPicture>(std::vector<unsigned char>{'P', 'K'}, "ofd",
                                                                  QSize(), drawer);
    auto dialog = std::make_unique<SealPropertyDlg>(record);
    ASSERT_TRUE(started.tryAcquire(1, 10000));
    dialog.reset();
    mayFinish.release();
    ASSERT_TRUE(drawn.tryAcquire(1, 10000));
    EXPECT_TRUE(heardTheStop) << "the closed dialog's drawing was told to stop";
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    EXPECT_FALSE(record.sealPicture->isMade()) << "a stopped drawing is not kept";

    SealPropertyDlg again(record);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again.pictureLabel()->pixmap().isNull(); }, 10000));
    EXPECT_EQ(draws, 2);
    EXPECT_TRUE(record.sealPicture->isMade());
}

TEST_F(SealDialogs, SealPropertyPageButtons)
{
    SealPropertyDlg dialog(sampleRecord(0, 0, "s"));
    dialog.show();
    QAbstractButton *basic = dialog.pageButtons()->button(0);
    QAbstractButton *details = dialog.pageButtons()->button(1);
    EXPECT_EQ(basic->text(), QStringLiteral("基本信息"));
    EXPECT_TRUE(basic->isChecked());
    EXPECT_EQ(dialog.pages()->currentIndex(), 0);
    QTest::mouseClick(details, Qt::LeftButton);
    EXPECT_EQ(dialog.pages()->currentIndex(), 1);
    EXPECT_FALSE(basic->isChecked());
    QTest::mouseClick(details, Qt::LeftButton);  // already on: nothing changes
    EXPECT_TRUE(details->isChecked());
    EXPECT_EQ(dialog.pages()->currentIndex(), 1);
    QTest::mouseClick(basic, Qt::LeftButton);
    EXPECT_EQ(dialog.pages()->currentIndex(), 0);
}

TEST_F(SealDialogs, SignaturePropertyRowsAndValueView)
{
    for (int sigType : {0, 1}) {
        SealSignaturePropertyDlg dialog(sampleRecord(sigType, 0, "s"));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.size(), QSize(530, 420));
        EXPECT_EQ(dialog.titleLabel()->text(), sigType == 1 ? QStringLiteral("签名属性") : QStringLiteral("签章属性"));
        QTableWidget &table = *dialog.table();
        EXPECT_EQ(columnTexts(table, 0), (QStringList{"原文属性:", "原文摘要:", "版本号:", "签名值:", "签名算法:",
                                                      "签章人:", "签章提供者:", "签章时间:"}));
        EXPECT_EQ(valueOf(table, "签章时间:"), QStringLiteral("2020-09-13 20:26:40"));
        EXPECT_EQ(valueOf(table, "版本号:"), QStringLiteral("4"));

        const int valueRow = int(columnTexts(table, 0).indexOf(QStringLiteral("签名值:")));
        const QString whole = QString::fromStdString(std::string(300, 'F') + "END");
        EXPECT_TRUE(dialog.valueView()->toPlainText().isEmpty());
        table.scrollToItem(table.item(valueRow, 0));
        clickCell(table, valueRow, 0);
        EXPECT_EQ(dialog.valueView()->toPlainText(), whole) << "label cell";
        const int signerRow = int(columnTexts(table, 0).indexOf(QStringLiteral("签章人:")));
        table.scrollToItem(table.item(signerRow, 1));
        clickCell(table, signerRow, 1);
        EXPECT_EQ(dialog.valueView()->toPlainText(), QStringLiteral("signer s")) << "value cell";
        table.scrollToItem(table.item(valueRow, 1));
        clickCell(table, valueRow, 1);
        EXPECT_EQ(dialog.valueView()->toPlainText(), whole) << "value cell";
        EXPECT_TRUE(dialog.valueView()->isReadOnly());
    }
}

TEST_F(SealDialogs, CertificateDialogsAreEmptyFrames)
{
    const ofd::SignatureStatusInfo seal = sampleRecord(0, 0, "s");
    const ofd::SignatureStatusInfo signature = sampleRecord(1, 0, "s");
    SealSignCertificateDlg signSeal(seal), signSignature(signature);
    SealMakerCertificateDlg makerSeal(seal), makerSignature(signature);
    for (SealDialog *dialog : std::initializer_list<SealDialog *>{&signSeal, &signSignature, &makerSeal, &makerSignature}) {
        dialog->show();
        EXPECT_EQ(dialog->size(), QSize(530, 420));
        auto *client = dialog->findChild<QWidget *>(QStringLiteral("clientWidget"));
        ASSERT_NE(client, nullptr);
        EXPECT_TRUE(client->findChildren<QWidget *>().isEmpty());
        QSignalSpy rejected(dialog, &QDialog::rejected);
        dialog->closeButton()->click();
        EXPECT_EQ(rejected.count(), 1);
    }
    EXPECT_EQ(signSeal.titleLabel()->text(), QStringLiteral("签章属性"));
    EXPECT_EQ(signSignature.titleLabel()->text(), QStringLiteral("签名属性"));
    EXPECT_EQ(makerSeal.titleLabel()->text(), QStringLiteral("签章属性"));
    EXPECT_EQ(makerSignature.titleLabel()->text(), QStringLiteral("签名属性"));
}

TEST_F(SealDialogs, SealTitleRowLayout)
{
    StampVerifyDetailsDlg dialog({sampleRecord(0, 0, "s")});
    auto *row = qobject_cast<QHBoxLayout *>(dialog.findChild<QWidget *>(QStringLiteral("titleBar"))->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->contentsMargins(), QMargins(10, 0, 10, 0));
    EXPECT_EQ(row->spacing(), 1);
    ASSERT_NE(row->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(row->itemAt(0)->sizeHint().width(), 10);
    EXPECT_EQ(row->itemAt(1)->widget(), dialog.titleLabel());
    EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("查验详情"));
    EXPECT_EQ(row->itemAt(3)->widget(), dialog.closeButton());
    EXPECT_EQ(dialog.closeButton()->size(), QSize(20, 20));
}

// Seal and certificate texts come from the document: they must read exactly as written, never as markup.
TEST_F(SealDialogs, DocumentTextIsShownAsPlainText)
{
    const std::string hostile = "<img src=x><b>a</b>";
    ofd::SignatureStatusInfo record = sampleRecord(0, 0, "s");
    record.signer = hostile;
    record.provider = hostile;
    record.sealName = hostile;
    record.sealId = hostile;
    record.signatureValue = hostile;
    const QString text = QString::fromStdString(hostile);

    StampVerifyDetailsDlg details({record, record});
    details.show();
    // The signer is the seal's name here, so the entry names it once, above the time.
    EXPECT_EQ(details.navigationList()->item(0)->text(), text + QStringLiteral("\n2020-09-13 20:26:40"));
    const QString tip = details.navigationList()->item(0)->toolTip();
    EXPECT_TRUE(Qt::mightBeRichText(tip));  // wrapped so that the tip shows the escaped text
    EXPECT_TRUE(tip.contains(text.toHtmlEscaped()));
    int plainValues = 0;
    for (const int page : {0, 1}) {
        details.showRecord(page);
        for (QLabel *label : details.shownPage()->findChildren<QLabel *>())
            if (label->text() == text) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
                ++plainValues;
            }
    }
    EXPECT_EQ(plainValues, 4) << "signer and seal name on each of the two pages";

    SealSignaturePropertyDlg signature(record);
    signature.show();
    QTableWidget &table = *signature.table();
    EXPECT_EQ(valueOf(table, "签章人:"), text);
    const int valueRow = int(columnTexts(table, 0).indexOf(QStringLiteral("签名值:")));
    clickCell(table, valueRow, 1);
    EXPECT_EQ(signature.valueView()->toPlainText(), text);

    SealPropertyDlg seal(record);
    EXPECT_EQ(valueOf(*seal.basicTable(), "印章名称:"), text);
    EXPECT_EQ(valueOf(*seal.basicTable(), "印章标识:"), text);
}
