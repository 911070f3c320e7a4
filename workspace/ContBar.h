#pragma once
// The common base of the side panels (bookmarks, thumbnails, comments, search, attachments). A panel builds
// its own layout, title bar and close button into the members below and connects the close button's clicked
// to closeSiderbar; the panel column hides itself on that signal.
#include <QFrame>
#include <QPointer>

class Canvas;
class QVBoxLayout;
class SvgButton;

class ContBar : public QFrame
{
    Q_OBJECT
public:
    explicit ContBar(QWidget *parent = nullptr);

    // The tab's canvas, whose document the panel shows; null until set. Panels that follow the canvas's
    // document (to drop what they show of an earlier one) extend it.
    virtual void setCanvas(Canvas *canvas);
    Canvas *canvas() const;

    // Fills the panel from the canvas's document; panels with nothing to load keep this empty one.
    virtual void load();

signals:
    void closeSiderbar();

protected:
    QPointer<Canvas> m_canvas;
    QVBoxLayout *m_mainLayout = nullptr;
    QWidget *m_titleBar = nullptr;
    SvgButton *m_btnClose = nullptr;
};
