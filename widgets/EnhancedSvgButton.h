#pragma once

#include <QColor>
#include <QFont>

#include "SvgButton.h"

// An SvgButton with a second set of four state pictures drawn as an icon at the icon offset, and a caption
// at a fixed position with a colour per state and its own font. A checked button shows its pressed state.
class EnhancedSvgButton : public SvgButton
{
    Q_OBJECT

public:
    EnhancedSvgButton(const QString &normal, const QString &hover, const QString &pressed,
                      const QString &disabled, QWidget *parent = nullptr);

    // Loads the four icon pictures; the caller repaints when it needs to.
    void setIconImages(const QString &normal, const QString &hover, const QString &pressed,
                       const QString &disabled);
    void setTextPosition(const QPoint &position);
    // An invalid colour leaves that state to the palette's ButtonText colour.
    void setTextColors(const QColor &normal, const QColor &hover, const QColor &pressed, const QColor &disabled);
    void setTextFontSize(int pointSize);
    void setTextFontFamily(const QString &family);

protected:
    void paintEvent(QPaintEvent *event) override;
    using SvgButton::paintEvent;

private:
    enum State { Normal, Hover, Pressed, Disabled, StateCount };

    QString m_iconPaths[StateCount];
    QSvgRenderer m_iconRenderers[StateCount];
    QPoint m_textPosition;
    QColor m_textColors[StateCount];
    QFont m_textFont;
};
