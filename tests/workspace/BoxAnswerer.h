#pragma once
// Answers every message box that shows with its first button, noting what each box showed. Lives as long as
// the test needs it; a box shown while none lives stays open.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "MsgBox.h"

namespace marvane::test {

class BoxAnswerer
{
public:
    struct Seen
    {
        QString title, text;
        QStringList buttons;
    };

    BoxAnswerer()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<MsgBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == m_last)
                return;
            m_last = box;
            Seen seen{box->windowTitle(), box->titleLabel()->text(), {}};
            for (QAbstractButton *button : box->buttonBox()->buttons())
                seen.buttons << button->text();
            boxes << seen;
            QTest::mouseClick(box->buttonBox()->buttons().first(), Qt::LeftButton);
        });
        m_timer.start();
    }

    QList<Seen> boxes;

private:
    QTimer m_timer;
    QPointer<MsgBox> m_last;
};

}  // namespace marvane::test
