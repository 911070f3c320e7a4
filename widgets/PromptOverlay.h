#pragma once

#include <QString>

class QAbstractScrollArea;
class QLabel;
class QVBoxLayout;
class QWidget;

// The centred image and grey text that an item view shows in place of its content while it has no rows.
// The overlay is a hidden child of the view (object name "promptOverlay") and dies with it.
class PromptOverlay
{
public:
    explicit PromptOverlay(QAbstractScrollArea *view);

    void setImage(const QString &path);
    void setText(const QString &text);

    // Run at every paint of the view's viewport: with no rows the overlay covers the whole view and the
    // view must not paint its empty content (true); otherwise the overlay hides (false).
    bool coverWhenEmpty(int rows);

private:
    QAbstractScrollArea *m_view;
    QLabel *m_imageLabel;
    QLabel *m_textLabel;
    QWidget *m_overlay;
    QVBoxLayout *m_layout;
};
