#pragma once
// The menu a right click on a document's page canvas pops up: two pointer-tool entries that only close the
// menu, then print, open the document's folder and the document's properties.
#include <QPointer>

#include "ShadowMenu.h"

class Canvas;
class QAction;

class CanvasMenuAct : public ShadowMenu
{
    Q_OBJECT
public:
    // The shadowed menu style; the canvas is lent and may go away while the menu lives.
    CanvasMenuAct(Canvas *canvas, QWidget *parent = nullptr);
    ~CanvasMenuAct() override;

    // What a right click does: builds a menu for the canvas over the parent, runs it modally with its visible
    // corner at the click's global position (the menu's shadow margin is 20 pixels) and destroys it when it
    // closes. A canvas without an opened document gets no menu: returns false at once.
    static bool popupAt(Canvas *canvas, QWidget *parent, const QPoint &globalPos);

private slots:
    void onMenuActionHandSelect();
    void onMenuActionPrint();
    void onMenuActionOpenFolder();
    void onMenuActionProperty();

private:
    void init();
    QAction *addEntry(const QString &icon, const QString &text, void (CanvasMenuAct::*slot)());

    QPointer<Canvas> m_canvas;
    QAction *m_handAction = nullptr;
    QAction *m_selectAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_openFolderAction = nullptr;
    QAction *m_propertyAction = nullptr;
};
