#pragma once

#include <QScrollArea>

class QHBoxLayout;
class QPropertyAnimation;
class SvgButton;

// A horizontal strip of tool controls without a scroll bar. When the controls do not fit, arrow buttons
// appear over the strip's ends and scroll it in animated steps of nearly a strip's width.
class ScrollableToolBar : public QScrollArea
{
    Q_OBJECT
public:
    explicit ScrollableToolBar(QWidget *parent = nullptr);

    // Adds the widget at the end, followed by a spacing of 10.
    void addWidget(QWidget *widget);
    QHBoxLayout *scrollableLayout() const { return m_layout; }
    // Each arrow shows exactly while there is something to scroll to on its side.
    void updateButtonVisibility();

    SvgButton *leftButton() const { return m_leftButton; }
    SvgButton *rightButton() const { return m_rightButton; }

public slots:
    void scrollRight();
    void scrollLeft();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scrollTo(int target);

    QWidget *m_content;
    QHBoxLayout *m_layout;
    SvgButton *m_leftButton;
    SvgButton *m_rightButton;
    QPropertyAnimation *m_scrollAnimation;
};
