#pragma once

#include <memory>

#include <QPoint>
#include <QPushButton>
#include <QSvgRenderer>

class QStyleOptionButton;

// A push button painted from four SVG pictures, one per state (normal, hover, pressed, disabled), stretched
// over the whole button; optionally an SVG icon at the left and a caption with its own offset and alignment.
// A picture that does not load is not drawn. The caption colour follows the palette's ButtonText role, so
// a style sheet's "color" sets it.
class SvgButton : public QPushButton
{
    Q_OBJECT

public:
    SvgButton(const QString &normal, const QString &hover, const QString &pressed, const QString &disabled,
              QWidget *parent = nullptr);
    explicit SvgButton(QWidget *parent = nullptr);

    void setImages(const QString &normal, const QString &hover, const QString &pressed, const QString &disabled);
    void setSvgIconPath(const QString &path);
    void setSvgIconOffset(const QPoint &offset);
    void setTextOffset(double x, double y);
    void setTextAlignment(long long alignment);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Paints background, icon and caption; the radio buttons choose their background differently.
    virtual void paintEvent(QPainter &painter, QStyleOptionButton &option);

    // The state picture for the current state: disabled, else pressed, else hover, else normal; null before
    // any picture was set.
    QSvgRenderer *stateRenderer(const QStyleOptionButton &option);
    // Stretches a valid picture over the whole button; nothing for null.
    void paintBackground(QPainter &painter, QSvgRenderer *renderer);
    // Steps shared by every button of the family: the icon at the left, then the caption.
    void paintIconAndCaption(QPainter &painter, QStyleOptionButton &option);

    QString m_normalPath;
    QString m_hoverPath;
    QString m_pressedPath;
    QString m_disabledPath;
    // The state pictures, shared with every button showing the same skin (skin::shared).
    std::shared_ptr<QSvgRenderer> m_normalRenderer;
    std::shared_ptr<QSvgRenderer> m_hoverRenderer;
    std::shared_ptr<QSvgRenderer> m_pressedRenderer;
    std::shared_ptr<QSvgRenderer> m_disabledRenderer;
    double m_textOffsetX = 0;
    double m_textOffsetY = 0;
    int m_textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString m_iconPath;
    QPoint m_iconOffset;
    QSvgRenderer m_iconRenderer;
};

// A checkable SvgButton (with the four-picture constructor); a checked button always shows its pressed
// picture, whatever its hover, pressed or enabled state.
class SvgRadioButton : public SvgButton
{
    Q_OBJECT

public:
    SvgRadioButton(const QString &normal, const QString &hover, const QString &pressed, const QString &disabled,
                   QWidget *parent = nullptr);
    explicit SvgRadioButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPainter &painter, QStyleOptionButton &option) override;
    using SvgButton::paintEvent;
};

// A radio button with a fifth picture for checked and disabled together (the hand and selection tools);
// until that picture is set such a button shows only its icon and caption.
class HandSelectionArrowRadio : public SvgRadioButton
{
    Q_OBJECT

public:
    HandSelectionArrowRadio(const QString &normal, const QString &hover, const QString &pressed,
                            const QString &disabled, QWidget *parent = nullptr);
    explicit HandSelectionArrowRadio(QWidget *parent = nullptr);

    void setCheckedDisabledImage(const QString &path);

protected:
    void paintEvent(QPainter &painter, QStyleOptionButton &option) override;
    using SvgRadioButton::paintEvent;

private:
    std::shared_ptr<QSvgRenderer> m_checkedDisabledRenderer;
};
