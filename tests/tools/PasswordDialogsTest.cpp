// The further password dialogs: the three with a field answer like the password prompt, the signing frame
// only closes; each shows its title, buttons and skins.
#include "PasswordDialogs.h"

#include "GuiTestSupport.h"
#include "SvgButton.h"
#include "SvgLineEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using MakeDialog = std::function<std::unique_ptr<PasswordFieldDlg>()>;

// One row of the dialog table: a name for failure traces and a factory, because the tests build a
// new dialog for each run instead of reusing one.
struct Kind {
    const char *name;
    MakeDialog make;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Each lambda's derived pointer converts to a pointer to the shared base, which lets
// the tests drive all three dialogs alike.
const std::vector<Kind> &fieldDialogs()
{
    static const std::vector<Kind> kinds{
        {"DocDRMEncryptDlg", [] { return std::make_unique<DocDRMEncryptDlg>(); }},
        {"DocEncryptDlg", [] { return std::make_unique<DocEncryptDlg>(); }},
        {"UnlockDocPasswordDlg", [] { return std::make_unique<UnlockDocPasswordDlg>(); }},
    };
    return kinds;
}

// Runs the action once the dialog shows as the modal window.
void whenShown(QDialog &dialog, std::function<void()> action)
{
    // The timer lives on the heap because this function returns before exec() begins; the dialog's
    // own event loop then delivers the ticks. The dialog is held by reference, so it must outlive
    // the wait.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &dialog, action] {
        if (QApplication::activeModalWidget() != &dialog || !dialog.isVisible())
            return;
        // Stopping comes before the action, since an action that runs the event loop could
        // otherwise be started again by a later tick. deleteLater is needed because the timer is
        // still emitting its signal here.
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

// Counts the pixels whose grey value is below 200. QRect's bottom and right are inclusive, hence
// the <= in both loops: a 20 by 20 area visits 400 pixels. The area must lie within the image.
int inkIn(const QImage &image, QRect area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 200;
    return ink;
}

}  // namespace

TEST(PasswordDialogsTest, ConfirmGivesTheTypedTextCancelAndCloseGiveNothing)
{
    enum Way { Confirm, Cancel, Close };
    for (const Kind &kind : fieldDialogs()) {
        for (Way way : {Confirm, Cancel, Close}) {
            SCOPED_TRACE(std::string(kind.name) + " way " + std::to_string(way));
            // A new dialog for each kind and way, nine runs in all, so that text kept by one run
            // cannot satisfy the next.
            auto dialog = kind.make();
            // This has to be armed before exec(), which blocks until the click inside the action
            // ends the dialog.
            whenShown(*dialog, [&] {
                QTest::keyClicks(dialog->passwordField(), "pa55 word");
                EXPECT_EQ(dialog->passwordField()->echoMode(), QLineEdit::Password);
                EXPECT_FALSE(dialog->passwordField()->displayText().contains("pa55"));
                SvgButton *button = way == Confirm  ? dialog->confirmButton()
                                    : way == Cancel ? dialog->cancelButton()
                                                    : dialog->closeButton();
                QTest::mouseClick(button, Qt::LeftButton);
            });
            EXPECT_EQ(dialog->exec(), way == Confirm ? 1 : 0);
            // The same text is typed in all three ways, so an empty result after cancel or close
            // shows that typed text is withheld, not that the field was empty.
            EXPECT_EQ(dialog->getPassword(), way == Confirm ? QString("pa55 word") : QString());
        }
    }
}

TEST(PasswordDialogsTest, SigningFrameHasAnEmptyClientAreaAndClosesRejected)
{
    UserManuallySignsDlg dialog;
    auto *client = dialog.findChild<QWidget *>("clientWidget");
    ASSERT_NE(client, nullptr);
    // The search is recursive by default, so an empty list rules out widgets at any depth below
    // the client area.
    EXPECT_TRUE(client->findChildren<QWidget *>().isEmpty());
    whenShown(dialog, [&] { QTest::mouseClick(dialog.closeButton(), Qt::LeftButton); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);

    UserManuallySignsDlg other;
    // The second frame calls the slot directly instead of clicking, but still from within exec(),
    // so that there is a running modal loop for it to end.
    whenShown(other, [&] { other.onCancelClicked(); });
    EXPECT_EQ(other.exec(), QDialog::Rejected);
}

// What a person sees: "输入密码" in the title bar, the close button, a blue 确定 and a white 取消.
TEST(PasswordDialogsTest, EachShowsItsTitleAndButtons)
{
    for (const Kind &kind : fieldDialogs()) {
        SCOPED_TRACE(kind.name);
        auto dialog = kind.make();
        // show() returns at once, unlike exec(), so the test itself can wait for the window to be
        // exposed and then grab its pixels.
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const QImage shown = marvane::test::grabImage(*dialog);
        auto *titleBar = dialog->findChild<QWidget *>("titleBar");
        EXPECT_EQ(titleBar->height(), 30);
        // mapTo turns the title bar's own coordinates into those of the dialog, which the grabbed
        // image uses.
        EXPECT_GT(inkIn(shown, QRect(titleBar->mapTo(dialog.get(), QPoint(28, 5)), QSize(60, 20))), 20);
        EXPECT_GT(inkIn(shown, QRect(dialog->closeButton()->mapTo(dialog.get(), QPoint(0, 0)), QSize(20, 20))), 0);
        const QColor confirm = shown.pixelColor(dialog->confirmButton()->mapTo(dialog.get(), QPoint(6, 16)));
        // White or grey has equal red and blue, a difference of 0, so only a clearly blue fill
        // passes.
        EXPECT_GT(confirm.blue(), confirm.red() + 60) << confirm.name().toStdString();
        const QColor cancel = shown.pixelColor(dialog->cancelButton()->mapTo(dialog.get(), QPoint(6, 16)));
        EXPECT_GT(cancel.lightness(), 200);
    }
    UserManuallySignsDlg signing;
    signing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&signing));
    const QImage shown = marvane::test::grabImage(signing);
    auto *titleBar = signing.findChild<QWidget *>("titleBar");
    EXPECT_GT(inkIn(shown, QRect(titleBar->mapTo(&signing, QPoint(28, 5)), QSize(60, 20))), 20);
    auto *client = signing.findChild<QWidget *>("clientWidget");
    // No pixel darker than the ink limit may appear, so the client area must look blank as well as
    // hold no widgets.
    EXPECT_EQ(inkIn(shown, QRect(client->mapTo(&signing, QPoint(0, 0)), client->size())), 0);
}
