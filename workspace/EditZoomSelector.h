#pragma once
// The zoom entry of the reading row: takes a percentage typed by the user ("150" or "150%") or a step picked
// from its drop-down list, and reports it as a canvas zoom mode and factor.
#include <QLineEdit>

#include "Canvas.h"
#include "Engineer.h"  // Canvas.h holds the engineer by a guarded pointer, which needs the whole class

class QMenu;

class EditZoomSelector : public QLineEdit
{
    Q_OBJECT
public:
    explicit EditZoomSelector(QWidget *parent = nullptr);

    // Pops the list of zoom steps under the entry and waits until it closes.
    void showDrop();
    void reset();
    // The typed percentage without its "%" signs, or -1 when it is no int.
    static int parseInput(const QString &text);

signals:
    void zoomModeChanged(Canvas::ZoomMode zoomMode);
    void zoomFactorChanged(double zoomFactor);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void setZoomFactor();
};
