// The password prompt alone, and as the document facade's prompt opening encrypted PDFs.
#include <functional>

#include <gtest/gtest.h>

#include <memory>

#include <QLabel>

#include <QApplication>
#include <QInputMethodEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "Engineer.h"
#include "PasswordInputDlg.h"
#include "SvgButton.h"
#include "SvgLineEdit.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"

namespace {

// Waits for the modal password dialog to show, then acts on it.
void whenShown(std::function<void(PasswordInputDlg &)> action)
{
    // No dialog is passed in, because the prompt opened during load() is out of the caller's
    // reach; each tick looks up the active modal window instead.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // The cast gives null both when no modal window is up and when it is of another class;
        // either way the next tick tries again.
        auto *dialog = qobject_cast<PasswordInputDlg *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // The timer must stop before the action runs: the action may arm a new wait for a
        // following prompt, and this timer must not answer that one too.
        timer->stop();
        timer->deleteLater();
        action(*dialog);
    });
    timer->start();
}

// Types text the way an input method does (Chinese text comes this way, not as key presses).
void typeThroughInputMethod(QWidget *field, const QString &text)
{
    field->setFocus();
    // The preedit shows only the first character as unfinished input, and the commit then replaces
    // it with the whole text. For 密码 the preedit is 密 and the field ends up with 密码, not 密密码.
    QInputMethodEvent preedit(text.left(1), {});
    QApplication::sendEvent(field, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}

TEST(PasswordInputDlgTest, ConfirmCancelAndCloseEndTheDialog)
{
    // Each row is one way to end the dialog, with the code exec() must return. The password is
    // expected empty in every row: nothing is typed in the first, and the other two reject what
    // was typed.
    struct Case {
        const char *name;
        std::function<void(PasswordInputDlg &)> act;
        int result;
    };
    const std::vector<Case> cases{
        {"confirm with an empty field", [](PasswordInputDlg &d) { QTest::mouseClick(d.confirmButton(), Qt::LeftButton); },
         QDialog::Accepted},
        {"cancel after typing",
         [](PasswordInputDlg &d) {
             QTest::keyClicks(d.passwordField(), "typed");
             QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
         },
         QDialog::Rejected},
        {"title bar close after typing",
         [](PasswordInputDlg &d) {
             QTest::keyClicks(d.passwordField(), "typed");
             QTest::mouseClick(d.closeButton(), Qt::LeftButton);
         },
         QDialog::Rejected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PasswordInputDlg dialog;
        // Armed first, because exec() does not return until the action has ended the dialog.
        whenShown(c.act);
        EXPECT_EQ(dialog.exec(), c.result);
        EXPECT_EQ(dialog.getPassword(), QString());
    }
}

TEST(PasswordInputDlgTest, TypedTextIsMaskedAndKeptWhenConfirmed)
{
    PasswordInputDlg dialog;
    whenShown([](PasswordInputDlg &d) {
        QTest::keyClicks(d.passwordField(), "s3cret");
        EXPECT_EQ(d.passwordField()->echoMode(), QLineEdit::Password);
        // One mask character stands for each of the six typed, so the length shows while the text
        // does not.
        EXPECT_EQ(d.passwordField()->displayText().size(), 6);
        EXPECT_FALSE(d.passwordField()->displayText().contains("s3cret"));
        QTest::mouseClick(d.confirmButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.getPassword(), "s3cret");
    EXPECT_EQ(dialog.size(), QSize(450, 220));
    EXPECT_EQ(dialog.findChild<QWidget *>("titleBar")->height(), 30);
}

// What a person sees: a white dialog whose confirm button is blue and cancel button white.
TEST(PasswordInputDlgTest, LooksLikeAWhiteDialogWithABlueConfirmButton)
{
    PasswordInputDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shown = marvane::test::grabImage(dialog);
    // Takes a point relative to a widget and reads the grabbed image at the matching place in the
    // dialog.
    const auto colourAt = [&](QWidget *widget, QPoint offset) {
        return shown.pixelColor(widget->mapTo(&dialog, offset));
    };
    const QColor confirm = colourAt(dialog.confirmButton(), QPoint(8, 16));
    EXPECT_GT(confirm.blue(), confirm.red() + 60) << confirm.name().toStdString();
    const QColor cancel = colourAt(dialog.cancelButton(), QPoint(8, 16));
    EXPECT_GT(cancel.lightness(), 200) << cancel.name().toStdString();
    // The negative offset lands 20 pixels left of the field, on the dialog's own background.
    const QColor background = colourAt(dialog.passwordField(), QPoint(-20, 12));
    EXPECT_EQ(background, QColor(Qt::white));
}

// The prompt is set through a static function, so it outlasts any one Engineer. Each test installs
// it and then replaces it with an empty one, so that later tests do not open a dialog that nobody
// answers.
class PasswordPromptTest : public testing::Test {
protected:
    void SetUp() override { installPasswordPrompt(); }
    void TearDown() override { Engineer::setPasswordPrompt({}); }
};

TEST_F(PasswordPromptTest, ChinesePasswordTypedThroughTheInputMethodOpensThePdf)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath("chinese_password.pdf");
    // qpdf takes the user password, the owner password and the key length in that order. An exit
    // code other than 0, or a negative value when the program cannot be started, ends the test
    // here, as there would be no file to open.
    ASSERT_EQ(QProcess::execute("qpdf", {"--encrypt", QStringLiteral("密码测试"), "owner-secret", "256", "--",
                                         marvane::test::corpusPath("pdf/four_pages.pdf"), pdf}),
              0);

    // What is typed at each prompt, in order; an empty text cancels that prompt.
    struct Case {
        // The length of this list is also the number of prompts expected. In the second case 密码 is
        // refused, the next prompt reports it, and 密码测试 then opens the file: two prompts, no
        // error, not cancelled.
        QStringList typed;
        ErrorHandler::DocumentError result;
        bool cancelled;
    };
    for (const Case &c : {Case{{QStringLiteral("密码测试")}, ErrorHandler::NoError, false},
                          Case{{QStringLiteral("密码"), QStringLiteral("密码测试")}, ErrorHandler::NoError, false},
                          Case{{QStringLiteral("密码"), QString()}, ErrorHandler::IncorrectPassword, true},
                          Case{{QString()}, ErrorHandler::IncorrectPassword, true}}) {
        SCOPED_TRACE(c.typed.join(',').toStdString());
        QStringList prompts;
        // Answers each prompt in turn, waiting for the next one while answers are left.
        auto answer = std::make_shared<std::function<void(PasswordInputDlg &)>>();
        *answer = [&prompts, c, next = std::weak_ptr(answer)](PasswordInputDlg &d) {
            // The text is recorded first, so that size() - 1 is the index of the answer for this
            // prompt: 0 at the first, 1 at the second.
            prompts << d.promptLabel()->text();
            const QString typed = c.typed.value(prompts.size() - 1);
            if (typed.isEmpty()) {
                QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
            } else {
                typeThroughInputMethod(d.passwordField(), typed);
                EXPECT_EQ(d.passwordField()->text(), typed);
                QTest::mouseClick(d.confirmButton(), Qt::LeftButton);
            }
            // The next wait is armed after the click has closed this dialog, so it finds the
            // following prompt and not this one. The function refers to itself through a weak
            // pointer, because a shared one would form a cycle and never be freed.
            if (prompts.size() < c.typed.size())
                if (auto again = next.lock())
                    whenShown(*again);
        };
        // The timer gets a copy of the function, but later prompts lock the original, so answer
        // has to stay alive until load() returns.
        whenShown(*answer);
        std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
        // load() shows the prompts from within this call and returns once a password fits or a
        // prompt is cancelled.
        EXPECT_EQ(engineer->load(pdf), c.result);
        // The first prompt asks; every later one says that the last password was wrong.
        ASSERT_EQ(prompts.size(), c.typed.size());
        for (int i = 0; i < prompts.size(); ++i)
            EXPECT_EQ(prompts[i], i == 0 ? QStringLiteral("请输入文档密码：") : QStringLiteral("密码不正确，请重新输入文档密码："));
        EXPECT_EQ(engineer->passwordCancelled(), c.cancelled);
        // Pages are counted only after a successful load; four is the count of the source PDF,
        // which encryption leaves unchanged.
        if (c.result == ErrorHandler::NoError) {
            EXPECT_EQ(engineer->pageCount(), 4);
        }
    }
}

TEST_F(PasswordPromptTest, CorpusPdfWithAUserPassword)
{
    whenShown([](PasswordInputDlg &d) {
        QTest::keyClicks(d.passwordField(), "usersecret");
        QTest::keyClick(d.passwordField(), Qt::Key_Return);  // the confirm button is the default
        // If the Return key left the dialog open, the click ends it, since load() would otherwise
        // go on waiting for an answer.
        if (d.isVisible())
            QTest::mouseClick(d.confirmButton(), Qt::LeftButton);
    });
    std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
    EXPECT_EQ(engineer->load(marvane::test::corpusPath("pdf/aes256_user_password.pdf")), ErrorHandler::NoError);
}

}  // namespace
