#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPushButton>
#include <QSvgRenderer>

// A checkable navigation item drawn over the ordinary push-button look (so style sheets apply): a 3-pixel
// blue bar along the left edge when checked, an SVG icon, a caption and an optional right-hand text, which
// shows only beside a caption.
class SvgRadioBox : public QPushButton
{
    Q_OBJECT

public:
    explicit SvgRadioBox(QWidget *parent = nullptr);

    void setCenterText(const QString &text);
    QString centerText() const { return m_centerText; }
    void setRightString(const QString &text);
    void setRightStringFont(const QFont &font);
    void setRightStringColor(const QColor &color);
    void setRightSpaceWidth(int width);  // extra room reserved beside the right text's own width
    void setCenterTextOffset(double x, double y);
    void setTextAlignment(long long alignment);
    void setSvgIconPath(const QString &path);
    void setSvgIconOffset(const QPoint &offset);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_centerText;
    QString m_rightText;
    QFont m_rightFont;
    QColor m_rightColor = Qt::black;
    int m_rightSpaceWidth = 30;
    double m_textOffsetX = 0;
    double m_textOffsetY = 0;
    int m_textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString m_iconPath;
    QPoint m_iconOffset;
    QSvgRenderer m_iconRenderer;
};
