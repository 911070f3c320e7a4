#pragma once

#include <QLabel>
#include <QSvgRenderer>

// A label showing one SVG picture, stretched over the label or, with auto-scale, fitted and centred.
// A valid picture fixes the label to the picture's own size; without one it is an ordinary label.
class SvgLabel : public QLabel
{
    Q_OBJECT

public:
    explicit SvgLabel(const QString &path, QWidget *parent = nullptr);
    explicit SvgLabel(QWidget *parent = nullptr);

    // A picture that does not load leaves the label as it was (size and picture).
    void setSvgFilePath(const QString &path);
    void setAutoScaleEnabled(bool enabled);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer m_renderer;
    bool m_autoScale = false;
};
