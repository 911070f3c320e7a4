/*
 * Passes scale factors from the primary screen to named listeners. DPI changes reach them capped
 * by the maximum factor; a change of available area only recomputes that cap and calls nobody.
 * Until an area change or setOriginalWindowSize, the cap stays at its initial 1.75.
 */
#include "DPIMonitor.h"

#include <algorithm>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

double primaryLogicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

}  // namespace

DPIMonitor *DPIMonitor::GetInstance()
{
    // A function-local static is created once even when threads race for it. The screens' signals and
    // the listeners belong on the GUI thread, whichever thread asks first.
    static DPIMonitor *const instance = [] {
        // Created without a parent because an object with one cannot be moved to another thread.
        auto *monitor = new DPIMonitor(nullptr);
        if (QCoreApplication *app = QCoreApplication::instance())
            monitor->moveToThread(app->thread());
        return monitor;
    }();
    return instance;
}

DPIMonitor::DPIMonitor(QObject *parent) : QObject(parent), m_dpiSource(&primaryLogicalDpi)
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &DPIMonitor::onLogicalDpiChanged);
        connect(screen, &QScreen::availableGeometryChanged, this, &DPIMonitor::onAvailableGeometryChanged);
    }
}

bool DPIMonitor::registMonitoredObj(const QString &name, Listener listener)
{
    if (!listener)
        return false;
    Listener &stored = m_listeners[name];
    stored = std::move(listener);
    stored(m_dpiSource() / 96.0);
    return true;
}

void DPIMonitor::unregistMonitoredObj(const QString &name)
{
    m_listeners.remove(name);
}

void DPIMonitor::setOriginalWindowSize(const QSize &size)
{
    m_originalWindowSize = size;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the empty rectangle has zero width and height, so the cap falls back to
    // 1.75.
    onAvailableGeometryChanged(screen ? screen->availableGeometry() : QRect());
}

void DPIMonitor::onLogicalDpiChanged(double dpi)
{
    // With the cap at 1.75, 144 DPI gives 1.5, while 192 DPI gives 2.0 and is cut to 1.75.
    const double factor = std::min(dpi / 96.0, m_maxScalingFactor);
    // A listener may register or remove listeners: call a copy.
    const QHash<QString, Listener> listeners = m_listeners;
    for (const Listener &listener : listeners)
        listener(factor);
}

void DPIMonitor::onAvailableGeometryChanged(const QRect &available)
{
    const int baseWidth = m_originalWindowSize.width();
    const int baseHeight = m_originalWindowSize.height();
    // Integer division counts whole fits: a 1200 x 800 base on 3840 x 2160 gives 3 and 2, so the
    // cap is 2.0. A zero base side counts as 0, which avoids dividing by zero and leaves the 1.75
    // minimum.
    const int fx = baseWidth != 0 ? available.width() / baseWidth : 0;
    const int fy = baseHeight != 0 ? available.height() / baseHeight : 0;
    m_maxScalingFactor = std::max<double>(std::min(fx, fy), kMinimumMaxScaling);
}
