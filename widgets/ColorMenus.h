#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include "PopupMenuBase.h"

class QPushButton;

// The page backgrounds of the reading tool row: a list of five named colours.
class BackgroundColorMenuBar : public PopupMenuBase
{
    Q_OBJECT
public:
    struct Entry
    {
        QString name;
        QColor colour;
        int mode;  // the entry's position
    };

    explicit BackgroundColorMenuBar(QWidget *parent = nullptr);
    ~BackgroundColorMenuBar() override;

    const QList<QPushButton *> &buttons() const { return m_buttons; }

signals:
    void backgroundColorSelected(const QString &name, const QColor &colour, int mode);

public slots:
    void handleButtonClicked();

private:
    QList<Entry> m_entries;
    QList<QPushButton *> m_buttons;
};

// One 14 x 14 colour square of the highlight menu; outlined in red while the mouse is over it.
class ColorTile : public QWidget
{
    Q_OBJECT
public:
    explicit ColorTile(const QColor &colour, QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }

signals:
    void colorClicked(const QColor &colour);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    bool m_hovered = false;
};

// The highlight colours: eight tiles in two rows of four, above the text- and area-highlight buttons.
class HighlightColorMenuBar : public PopupMenuBase
{
    Q_OBJECT
public:
    explicit HighlightColorMenuBar(QWidget *parent = nullptr);
    ~HighlightColorMenuBar() override;

    const QList<ColorTile *> &tiles() const { return m_tiles; }

signals:
    void colorSelected(const QColor &colour);

public slots:
    void handleColorClicked(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_tileArea;
    QList<QColor> m_colours;
    QList<ColorTile *> m_tiles;
    QPushButton *m_textHighlightButton;
    QPushButton *m_areaHighlightButton;
};
