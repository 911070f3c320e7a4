#pragma once

#include <QEventLoop>
#include <QFrame>

class QVBoxLayout;

// A frameless pop-up that blocks its caller in a local event loop until it closes. A mouse press anywhere
// outside it, on any window of the program, closes it and is used up by that.
//
// The frame deletes itself on close, yet callers usually keep it in their own scope: destroying it there
// when exec() returns, before events are handled again, cancels the pending deletion. A deletion that
// falls due while exec() still runs waits until exec() has returned, so the loop never runs inside a
// destroyed object.
class PopupMenuBase : public QFrame
{
    Q_OBJECT
public:
    explicit PopupMenuBase(QWidget *parent = nullptr);
    ~PopupMenuBase() override;

    // Shows the frame with its top-left corner at the global position and returns once it has closed.
    void exec(const QPoint &globalPos);

public slots:
    void closeMenu();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

    QVBoxLayout *m_layout;

private:
    QEventLoop m_loop;
    bool m_inExec = false;
    bool m_deleteAfterExec = false;
};
