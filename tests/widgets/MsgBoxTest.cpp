/*
 * Drives message boxes through their blocking show functions and also inspects boxes built
 * directly. For a blocking call a test first hands answerWhenShown() a callback and only then
 * calls the show function: the callback works on the box while the call waits, and the returned
 * button is compared afterwards. Small helpers find a button by its caption or close the box from
 * its title bar. Other tests read captions, roles, link handling and rendered pixels. The moc
 * include at the end is needed because a Q_OBJECT class is defined in this source file.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "GuiTestSupport.h"
#include "MsgBox.h"
#include "SvgButton.h"
#include "SvgLabel.h"

using namespace marvane::test;

namespace {

// Receives URLs in place of the desktop. QDesktopServices calls the handler by slot name, which is
// why this is a QObject with a public slot.
class LinkRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// Compares the whole caption, case included. When nothing matches it records a failure without
// stopping the test and returns null, which click() checks for.
QAbstractButton *buttonWithCaption(MsgBox &box, const QString &caption)
{
    for (QAbstractButton *button : box.buttonBox()->buttons())
        if (button->text() == caption)
            return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

void click(MsgBox &box, const QString &caption)
{
    if (QAbstractButton *button = buttonWithCaption(box, caption))
        QTest::mouseClick(button, Qt::LeftButton);
}

void closeByTitleButton(MsgBox &box)
{
    // Relies on the object name "titleBar" and on the close button being the SvgButton found
    // inside it.
    auto *close = box.findChild<QWidget *>("titleBar")->findChild<SvgButton *>();
    QTest::mouseClick(close, Qt::LeftButton);
}

TEST(MsgBox, AnswersWithTheClickedButton)
{
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    answerWhenShown([](MsgBox &box) { click(box, "Yes"); });
    EXPECT_EQ(MsgBox::showQuestion(nullptr, "Question", "Delete?", yesNo), QMessageBox::Yes);
    answerWhenShown([](MsgBox &box) { click(box, "No"); });
    EXPECT_EQ(MsgBox::showQuestion(nullptr, "Question", "Delete?", yesNo), QMessageBox::No);
    answerWhenShown([](MsgBox &box) { click(box, "Cancel"); });
    EXPECT_EQ(MsgBox::showWarning(nullptr, "Warning", "Sure?", QMessageBox::Ok | QMessageBox::Cancel),
              QMessageBox::Cancel);

    // Closing without a button answers NoButton.
    answerWhenShown(closeByTitleButton);
    EXPECT_EQ(MsgBox::showQuestion(nullptr, "Question", "Delete?", yesNo), QMessageBox::NoButton);
    answerWhenShown([](MsgBox &box) { QTest::keyClick(&box, Qt::Key_Escape); });
    // No button was chosen, so the answer is NoButton even though the caller named no buttons
    // either.
    EXPECT_EQ(MsgBox::showError(nullptr, "Error", "Broken"), QMessageBox::NoButton);

    // showInformation makes Ok the default: Return answers Ok.
    answerWhenShown([](MsgBox &box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(MsgBox::showInformation(nullptr, "Info", "Done"), QMessageBox::Ok);
}

// The check box matters only together with Yes: checked gives Yes, unchecked gives No. Answering
// No or closing the box gives Cancel whatever the check box says.
TEST(MsgBox, CheckBoxQuestionTable)
{
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    const struct {
        const char *answer;  // nullptr: closed by the title bar's button
        bool checked;
        QMessageBox::StandardButton expected;
    } cases[] = {{"Yes", true, QMessageBox::Yes},
                 {"Yes", false, QMessageBox::No},
                 {"No", true, QMessageBox::Cancel},
                 {"No", false, QMessageBox::Cancel},
                 {nullptr, true, QMessageBox::Cancel}};
    for (const auto &c : cases) {
        // The case is captured by value, so the callback holds its own copy of the row.
        answerWhenShown([c](MsgBox &box) {
            auto *check = box.findChild<QCheckBox *>();
            ASSERT_TRUE(check);
            EXPECT_EQ(check->text(), "Do not ask again");
            // titleLabel() is the label of the message text, not of the title bar. The box is on
            // screen at this point, so an invisible label has been hidden on purpose.
            EXPECT_FALSE(box.titleLabel()->isVisible());
            check->setChecked(c.checked);
            c.answer ? click(box, c.answer) : closeByTitleButton(box);
        });
        EXPECT_EQ(MsgBox::showCheckBoxQuestion(nullptr, "Question", "Do not ask again", yesNo), c.expected)
            << (c.answer ? c.answer : "closed") << " checked " << c.checked;
    }
}

// Button flags carry no order, so the shuffled list passed here must still come out as Ok, Cancel,
// Yes, No.
TEST(MsgBox, ButtonsInFixedOrderWithRolesAndCaptions)
{
    MsgBox box(nullptr, "Title", "Text",
               QMessageBox::No | QMessageBox::Help | QMessageBox::Yes | QMessageBox::Cancel | QMessageBox::Ok,
               QMessageBox::Yes);
    const QList<SvgButton *> buttons = box.buttonBox()->findChildren<SvgButton *>();
    // Five flags less Help make four. The assertion also guards the indexing in the loop.
    ASSERT_EQ(buttons.size(), 4);  // Help builds nothing
    const struct {
        const char *caption;
        QDialogButtonBox::ButtonRole role;
        QMessageBox::StandardButton standard;
    } expected[] = {{"Ok", QDialogButtonBox::AcceptRole, QMessageBox::Ok},
                    {"Cancel", QDialogButtonBox::RejectRole, QMessageBox::Cancel},
                    {"Yes", QDialogButtonBox::YesRole, QMessageBox::Yes},
                    {"No", QDialogButtonBox::NoRole, QMessageBox::No}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i]->text(), expected[i].caption);
        EXPECT_EQ(box.buttonBox()->buttonRole(buttons[i]), expected[i].role);
        EXPECT_EQ(box.standardButton(buttons[i]), expected[i].standard);
        EXPECT_EQ(buttons[i]->size(), QSize(90, 32));
        // Index 2 is Yes, the default given to the constructor; the other three must not claim to
        // be default.
        EXPECT_EQ(buttons[i]->isDefault(), i == 2);
    }
    // A null button is a valid question and answers NoButton.
    EXPECT_EQ(box.standardButton(nullptr), QMessageBox::NoButton);
    EXPECT_EQ(box.titleLabel()->objectName(), "messageTextLabel");

    // A default the box does not hold leaves it without one.
    MsgBox single(nullptr, "Title", "Text", QMessageBox::Ok, QMessageBox::No);
    EXPECT_FALSE(single.buttonBox()->findChild<SvgButton *>()->isDefault());
}

TEST(MsgBox, LinksOpenOnlyThroughTheGuardedOpener)
{
    LinkRecorder recorder;
    // Both schemes are redirected: the permitted link then starts no browser, and a file link that
    // got through would be recorded.
    for (const char *scheme : {"https", "file"})
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");

    MsgBox box(nullptr, "Title", "<a href='https://example.com/help'>help</a> <a href='file:///etc/passwd'>x</a>");
    QLabel *text = box.titleLabel();
    // With this off, QLabel emits linkActivated instead of opening the link itself, which leaves
    // the decision to the box.
    EXPECT_FALSE(text->openExternalLinks());
    emit text->linkActivated("https://example.com/help");
    emit text->linkActivated("file:///etc/passwd");
    // The whole list is compared, so a file URL let through would show up as a second entry.
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl("https://example.com/help")});

    // Handlers are registered for the whole process, so they are removed before other tests run.
    for (const char *scheme : {"https", "file"})
        QDesktopServices::unsetUrlHandler(scheme);
}

// Shows a box through `show`, grabs its 48 by 48 SvgLabel and closes it. The image may be captured
// by reference because `show` returns only after the box has closed. If no label has that size,
// the result is a null image.
QImage messageIcon(std::function<QMessageBox::StandardButton()> show)
{
    QImage icon;
    answerWhenShown([&icon](MsgBox &box) {
        for (SvgLabel *label : box.findChildren<SvgLabel *>())
            if (label->size() == QSize(48, 48))
                icon = grabImage(*label);
        box.close();
    });
    show();
    return icon;
}

TEST(MsgBox, CriticalShowsTheWarningIcon)
{
    const QImage critical = messageIcon([] { return MsgBox::showCritical(nullptr, "t", "x"); });
    const QImage warning = messageIcon([] { return MsgBox::showWarning(nullptr, "t", "x"); });
    const QImage error = messageIcon([] { return MsgBox::showError(nullptr, "t", "x"); });
    // Needed before the comparison: two null images are equal, so a box without an icon would
    // otherwise pass.
    ASSERT_FALSE(critical.isNull());
    EXPECT_EQ(critical, warning);
    EXPECT_NE(critical, error);
}

TEST(MsgBox, YesNoBoxLooksLikeTheKit)
{
    QImage shot;
    answerWhenShown([&shot](MsgBox &box) {
        // The picture must be taken before the click, which ends the box.
        shot = grabImage(box);
        click(box, "No");
    });
    MsgBox::showQuestion(nullptr, "提示", "确定要清空历史记录吗?", QMessageBox::Yes | QMessageBox::No);
    ASSERT_FALSE(shot.isNull());
    // Shadow outside, white inside.
    EXPECT_EQ(qAlpha(shot.pixel(0, shot.height() / 2)), 0);
    // Twelve pixels below the top edge in the middle column is already inside the white body.
    EXPECT_EQ(shot.pixel(shot.width() / 2, 12), qRgb(255, 255, 255));
    // MARVANE_GRAB_DIR keeps the picture for a person to look at.
    const QString folder = qEnvironmentVariable("MARVANE_GRAB_DIR");
    // An unset variable reads as an empty string, so an ordinary run writes no file.
    if (!folder.isEmpty())
        shot.save(folder + "/msgbox_yes_no.png");
}

// Every kind of box shows its title, text, check box and buttons whole: a short text, a long one, a text
// with markup, the question with a check box. The same test runs at a device-pixel ratio of 2.
TEST(MsgBox, NoTextIsCutOff)
{
    const QString longText = QStringLiteral("文件“年度报告（定稿）.ofd”已被其他程序修改。是否重新打开它？重新打开会丢弃"
                                            "当前未保存的批注和书签，这一操作无法撤销。");
    const struct {
        const char *title;
        QString text;
        QMessageBox::StandardButtons buttons;
    } cases[] = {
        {"提示", QStringLiteral("确定要清空历史记录吗?"), QMessageBox::Yes | QMessageBox::No},
        {"警告", longText, QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No},
        {"错误", QStringLiteral("无法打开文件：<b>文件已损坏</b>。<br>请换一个文件再试。"), QMessageBox::Ok},
    };
    for (const auto &c : cases) {
        MsgBox box(nullptr, QString::fromUtf8(c.title), c.text, c.buttons);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        // Lets pending layout work finish, so that the texts are measured at their final sizes.
        QApplication::processEvents();
        // Joining the list makes a failure print the texts that were cut; an empty list joins to
        // an empty string.
        EXPECT_EQ(clippedTexts(box).join(" | ").toStdString(), "")
            << c.title << " at device-pixel ratio " << box.devicePixelRatioF();
    }
    // Starts with an entry so that the check at the end fails if the callback never runs.
    QStringList clipped{QStringLiteral("never shown")};
    answerWhenShown([&clipped](MsgBox &box) {
        QApplication::processEvents();
        clipped = clippedTexts(box);
        click(box, "No");
    });
    MsgBox::showCheckBoxQuestion(nullptr, "提示", "以后不再询问，直接使用这次的选择", QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(clipped.join(" | ").toStdString(), "") << "question with a check box";
}

}  // namespace

#include "MsgBoxTest.moc"
