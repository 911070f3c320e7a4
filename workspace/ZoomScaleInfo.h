#pragma once
// The ten preset zoom steps shared by the reading row, the status bar and the zoom entry, and the rules for
// stepping one step in or out from any factor.
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include "Singleton.h"

struct ZoomScaleItem
{
    int zoomMode = 0;    // the canvas zoom mode a chosen step reports; 0 (free factor) for every preset
    double scale = 1.0;  // 1.0 = 100 %
    QString label;
};
Q_DECLARE_METATYPE(ZoomScaleItem)

class ZoomScaleInfo : public QObject, public Singleton<ZoomScaleInfo>
{
    Q_OBJECT
public:
    ZoomScaleInfo();

    // Ascending: 12 % to 400 %.
    const QList<ZoomScaleItem> &getZoomScales() const { return m_scales; }
    // The scale of the step after (before) the step equal to the factor, or else nearest to it (the lower of
    // two equally near); the last (first) step stays where it is, and so does a factor past it.
    double zoominScale(double factor) const;
    double zoomoutScale(double factor) const;

    // The text a zoom factor shows as: 1.0 is "100%", 0.66 "66%" (six significant digits, so a factor made
    // by arithmetic does not show its rounding noise).
    static QString zoomText(double factor);

private:
    int matchingStep(double factor) const;

    QList<ZoomScaleItem> m_scales;
};
