/*
 * Freezes each value at its function's first call, so calling before a screen exists keeps the
 * fallback for the whole run, and later DPI changes go unnoticed.
 */
#include "QtDpi.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

int QtDpi::defaultDpi()
{
    static const int dpi = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchX())) : 72;
    }();
    return dpi;
}

double QtDpi::defaultDpiScale()
{
    static const double scale = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
    }();
    return scale;
}
