#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QVariant>
#include <QWidget>

class QHBoxLayout;
class QVariantAnimation;
class QPushButton;

// The row of tool-group buttons above the tool rows, with a coloured underline under the current button.
// A click slides the underline from the button clicked last to the new one in 100 ms; at rest it runs
// along the current button's full width.
class ToolNavBar : public QWidget
{
    Q_OBJECT
public:
    explicit ToolNavBar(QWidget *parent = nullptr);
    ~ToolNavBar() override;

    void setLineColor(const QColor &colour);
    // Appends the widget followed by a spacing of 30; a push button's click slides the underline to it.
    void addWidget(QWidget *widget);
    QList<QWidget *> getChilds() const { return m_children; }
    // Makes the button current without a slide; the slide of the next click still starts from the button
    // clicked last.
    void setCurrentButton(QPushButton *button);
    QPushButton *currentButton() const { return m_currentButton; }

    bool isMoving() const { return m_moving; }
    bool isSettled() const { return m_settled; }
    int animatedX() const { return m_animatedX; }

public slots:
    void slotUpdatePos();
    void slotAnimationChanged(const QVariant &value);
    void slotLengthAnimation(const QVariant &value);
    void slotAnimationFinshed();
    void slotEnter();
    void slotLeave();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint fullWidthPoint() const;
    QPoint textWidthPoint() const;
    void runLengthAnimation(const QPoint &from, const QPoint &to);

    QVariantAnimation *m_positionAnimation;  // values only: the bar paints the line itself
    QVariantAnimation *m_lengthAnimation;
    QPoint m_lastPos;
    int m_animatedX = 0;
    int m_lineLength = 0;
    int m_textWidth = 0;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
    int m_lineOffset = 0;
    QPushButton *m_currentButton = nullptr;
    bool m_settled = false;
    bool m_hovered = false;
    QHBoxLayout *m_layout;
    QList<QWidget *> m_children;
    QColor m_lineColor;
    bool m_moving = false;
};
