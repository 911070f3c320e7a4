#pragma once
// The full-screen page view and slide show. For now it only asks its delegate for a canvas and, having
// none to show, does nothing.
#include <QWidget>

class Canvas;

class FullScreenWin : public QWidget
{
    Q_OBJECT
public:
    // Whoever knows the canvas of the current tab.
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual Canvas *getCavas() const = 0;
    };

    explicit FullScreenWin(QWidget *parent = nullptr);
    void setDelegate(const Delegate *delegate) { m_delegate = delegate; }
    // Nothing without a delegate or a canvas.
    void toggleFullScreen();
    void slideOpen(bool open);
    bool isSliding() const { return m_sliding; }

private:
    const Delegate *m_delegate = nullptr;
    bool m_sliding = false;
};
