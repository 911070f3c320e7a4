#pragma once

#include <QLabel>
#include <QSvgRenderer>
#include <QVariant>

// A label that reports a left press as clicked(): on the press, so no release inside the label is needed.
class EventClickLabel : public QLabel
{
    Q_OBJECT

public:
    explicit EventClickLabel(QWidget *parent = nullptr);

    // Free for the label's creator: a slot finds it again on the label that sent clicked() (sender()).
    QVariant userData;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// A clickable tool card: the icon centred at the top, a title and a description centred below, and an
// optional badge picture in the top-right corner carrying the word "推荐".
class SVGToolbox : public EventClickLabel
{
    Q_OBJECT

public:
    SVGToolbox(const QString &iconPath, const QString &title, const QString &description, const QString &badgePath,
               QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconPath;
    QString m_title;
    QString m_description;
    QString m_badgePath;
    QSvgRenderer m_iconRenderer;
    QSvgRenderer m_badgeRenderer;
};
