#pragma once

#include <QCheckBox>

class QSvgRenderer;

// A check box drawn from eight SVG pictures (unchecked or checked, each normal, hover, pressed, disabled)
// stretched over the box, with its text centred on top; the platform indicator is never drawn.
class SvgCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    SvgCheckBox(const QString &uncheckedNormal, const QString &uncheckedHover, const QString &uncheckedPressed,
                const QString &uncheckedDisabled, const QString &checkedNormal, const QString &checkedHover,
                const QString &checkedPressed, const QString &checkedDisabled, QWidget *parent = nullptr);

    void setUncheckedNormalSvg(const QString &path);
    void setUncheckedHoverSvg(const QString &path);
    void setUncheckedPressedSvg(const QString &path);
    void setUncheckedDisabledSvg(const QString &path);
    void setCheckedNormalSvg(const QString &path);
    void setCheckedHoverSvg(const QString &path);
    void setCheckedPressedSvg(const QString &path);
    void setCheckedDisabledSvg(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Index into the eight pictures: unchecked 0-3, checked 4-7; normal, hover, pressed, disabled.
    void setPicture(int index, const QString &path);

    QSvgRenderer *m_renderers[8];
    QString m_paths[8];
};
