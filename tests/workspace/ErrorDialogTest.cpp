// The facade's error box: the kit's critical message box with the code's text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ErrorHandler.h"
#include "MsgBox.h"

namespace {

// The error box is modal, so showErrorDialog returns only once it is closed. The timer, started
// beforehand, inspects and dismisses it from inside that call.
TEST(ErrorDialogTest, ShowsTheCriticalBoxWithTheCodesMessage)
{
    QString title, text;
    QStringList buttons;
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto *box = qobject_cast<MsgBox *>(QApplication::activeModalWidget());
        // Ticks that come before the box is visible do nothing, and the next one tries again 10 ms
        // later.
        if (!box || !box->isVisible())
            return;
        // Stopped before the click, so that no further tick handles the box again.
        timer->stop();
        timer->deleteLater();
        title = box->windowTitle();
        text = box->titleLabel()->text();
        for (QAbstractButton *button : box->buttonBox()->buttons())
            buttons << button->text();
        QTest::mouseClick(box->buttonBox()->buttons().first(), Qt::LeftButton);
    });
    timer->start();
    ErrorHandler::showErrorDialog(ErrorHandler::InvalidFileFormat, nullptr);
    EXPECT_EQ(title.toStdString(), "Document Error");
    EXPECT_EQ(text.toStdString(), "Invalid file format.");
    EXPECT_EQ(buttons.size(), 1);
}

}  // namespace
