#pragma once

#include <QLineEdit>
#include <QSvgRenderer>

// A line edit with an SVG icon inside its left edge (search and password fields). The icon does not move
// the text: the owner sets text margins that clear it.
class SvgLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit SvgLineEdit(const QString &iconPath, QWidget *parent = nullptr);

    void setLeftMargin(int margin);  // the icon's x position
    // Top or bottom only for exactly Qt::AlignTop or Qt::AlignBottom; anything else centres the icon.
    void setIconVerticalAlignment(Qt::Alignment alignment);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer m_renderer;
    QString m_iconPath;
    int m_leftMargin = 10;
    int m_iconAlignment = Qt::AlignVCenter;
};
