/*
 * Tells whether translucent windows will show as such. Only Qt's xcb platform is examined, by
 * asking the X server who owns the compositing selection of screen 0; without a connection or an
 * atom reply the answer is yes.
 */
#include "DraggableWindow.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#ifdef MARVANE_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace UiCtrl {

bool translucentWindowsShow()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
#ifdef MARVANE_HAVE_XCB
    // A compositing manager owns the selection "_NET_WM_CM_S<screen number>" while it runs.
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    const QByteArray name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return true;
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    // A missing owner reply counts as no compositor.
    const bool composited = owner && owner->owner != XCB_NONE;
    // XCB replies belong to the caller, and free accepts a null owner.
    free(owner);
    free(atom);
    return composited;
#else
    return true;
#endif
}

}  // namespace UiCtrl
