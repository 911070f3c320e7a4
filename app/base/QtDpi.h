#pragma once
// The primary screen's logical DPI. Qt scales by the device-pixel ratio itself, so the scaling helpers
// return their value unchanged.

#include <QPoint>
#include <QRectF>
#include <QSize>

class QtDpi {
public:
    // Logical DPI on the x axis, 72 without a primary screen; read once and kept.
    static int defaultDpi();
    // Logical DPI / 96, 1.0 without a primary screen; read once and kept.
    static double defaultDpiScale();

    static double dpiScaled(double value) { return value; }
    static int dpiScaled(int value) { return value; }
    static QSize dpiScaled(const QSize &value) { return value; }
    static QPoint dpiScaled(const QPoint &value) { return value; }
    static QRectF dpiScaled(const QRectF &value) { return value; }
};
