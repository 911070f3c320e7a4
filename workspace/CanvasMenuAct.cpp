/*
 * Builds the right-click menu of a document canvas and runs it modally, with a new menu object for
 * each click. popupAt tests that a document is open and creates the menu; the constructor fills it
 * through init, and each entry's triggered signal leads to a slot. Print, folder and properties
 * reach the document through the guarded canvas pointer, so they test it again when they run.
 */
#include "CanvasMenuAct.h"

#include <QAction>
#include <QIcon>

#include "Canvas.h"
#include "Comm.h"
#include "DialogHooks.h"
#include "Engineer.h"
#include "PrintEntry.h"

namespace {
// The shadowed menu draws its body this far inside its own rectangle.
constexpr int kShadowMargin = 20;
}  // namespace

CanvasMenuAct::CanvasMenuAct(Canvas *canvas, QWidget *parent) : ShadowMenu(parent, false), m_canvas(canvas)
{
    init();
}

CanvasMenuAct::~CanvasMenuAct() = default;

bool CanvasMenuAct::popupAt(Canvas *canvas, QWidget *parent, const QPoint &globalPos)
{
    // The order matters: document() is called only on a non-null canvas, and isOpened() only on a
    // non-null document.
    if (!canvas || !canvas->document() || !canvas->document()->isOpened())
        return false;
    CanvasMenuAct menu(canvas, parent);
    // exec returns only when the menu has closed, so the menu can live on the stack. A click at
    // (300, 200) puts the window at (280, 180), and its body starts at the click.
    menu.exec(globalPos - QPoint(kShadowMargin, kShadowMargin));
    return true;
}

void CanvasMenuAct::init()
{
    m_handAction = addEntry(QStringLiteral(":/Skin/themes/menu/menu_icon_item_canvas_hander.svg"),
                            QStringLiteral("手型"), &CanvasMenuAct::onMenuActionHandSelect);
    m_selectAction = addEntry(QStringLiteral(":/Skin/themes/menu/menu_icon_item_canvas_selarrow.svg"),
                              QStringLiteral("选择"), &CanvasMenuAct::onMenuActionHandSelect);
    addSeparator();
    m_printAction = addEntry(QStringLiteral(":/Skin/themes/menu/menu_icon_item_canvas_print.svg"),
                             QStringLiteral("打印"), &CanvasMenuAct::onMenuActionPrint);
    m_openFolderAction = addEntry(QStringLiteral(":/Skin/themes/menu/menu_icon_item_canvas_openfolder.svg"),
                                  QStringLiteral("打开文件目录"), &CanvasMenuAct::onMenuActionOpenFolder);
    m_propertyAction = addEntry(QStringLiteral(":/Skin/themes/menu/menu_icon_item_canvas_fileproterty.svg"),
                                QStringLiteral("属性"), &CanvasMenuAct::onMenuActionProperty);
}

QAction *CanvasMenuAct::addEntry(const QString &icon, const QString &text, void (CanvasMenuAct::*slot)())
{
    QAction *action = addAction(QIcon(icon), text);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

// The pointer tools are chosen on the reading row; here the entries only close the menu.
void CanvasMenuAct::onMenuActionHandSelect() {}

void CanvasMenuAct::onMenuActionPrint()
{
    if (m_canvas)
        printEntry::popupPrintDialog(m_canvas, this);
}

void CanvasMenuAct::onMenuActionOpenFolder()
{
    // m_canvas turns null by itself when the canvas is destroyed, so a late click does nothing.
    Engineer *document = m_canvas ? m_canvas->document() : nullptr;
    if (document)
        Comm::openDirectory(document->getCurOpenFile());
}

void CanvasMenuAct::onMenuActionProperty()
{
    Engineer *document = m_canvas ? m_canvas->document() : nullptr;
    if (document)
        workspace::showDocProperties(document, nullptr);
}
