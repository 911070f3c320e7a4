#pragma once
// Our own frameless main-window frame: a window without the system decorations whose title-bar widget moves
// it, whose edges resize it, and where a left double click on the title bar (that the bar leaves to the frame)
// toggles maximised. The window manager does the moving and resizing where it can; where it cannot (an X server
// without one, as under Xvfb) the frame moves and resizes the window itself.
#include <QPoint>
#include <QRect>
#include <QWidget>

class QVBoxLayout;

namespace UiCtrl {

namespace FramelessHelper::Core {
// Process-wide preparation, before the application object exists. Nothing is needed here today; the call
// keeps the start-up order in one place.
void initialize();
}  // namespace FramelessHelper::Core

class FramelessMainWindow : public QWidget
{
    Q_OBJECT
public:
    // Width of the band along the edges that resizes the window.
    static constexpr int kResizeBorder = 5;

    explicit FramelessMainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~FramelessMainWindow() override;

    // The bar along the top that moves the window; the frame does not own it beyond Qt parentage.
    void setTitleBarWidget(QWidget *bar);
    QWidget *titleBarWidget() const { return m_titleBar; }
    // Adds a widget below the title bar; the content takes the remaining height.
    void addWidgetToContent(QWidget *widget);

    // The edges (Qt::Edges) a press at this point inside the window resizes; none while maximised.
    Qt::Edges edgesAt(const QPoint &localPos) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleTitleBarEvent(QEvent *event);
    bool handleEdgeEvent(QWidget *target, QEvent *event);
    void toggleMaximized();

    QVBoxLayout *m_layout;
    QWidget *m_titleBar = nullptr;
    bool m_dispatchingDoubleClick = false;

    // Self-driven move or resize, when the window manager cannot take it over.
    enum class Drag { None, Move, Resize };
    Drag m_drag = Drag::None;
    Qt::Edges m_dragEdges;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};

}  // namespace UiCtrl
