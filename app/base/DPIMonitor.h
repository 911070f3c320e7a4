#pragma once
// Tells named listeners the screen's scale factor (logical DPI / 96) and keeps the largest factor a window
// of the base size may grow to on the available screen area.

#include <functional>

#include <QHash>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class DPIMonitor : public QObject {
public:
    using Listener = std::function<void(double)>;

    // The process-wide monitor, created on first use (from any thread) and kept until the process ends.
    static DPIMonitor *GetInstance();

    // Follows the DPI and the available area of the primary screen of this moment.
    explicit DPIMonitor(QObject *parent = nullptr);

    // Stores the listener under its name (replacing one of the same name) and calls it at once with the
    // primary screen's logical DPI / 96, not capped. An empty listener is refused (false): it could never
    // be called.
    bool registMonitoredObj(const QString &name, Listener listener);
    void unregistMonitoredObj(const QString &name);

    QSize getOriginalWindowSize() const { return m_originalWindowSize; }
    // Stores the base size and recomputes the maximum factor from the primary screen's available area.
    void setOriginalWindowSize(const QSize &size);

    double getMaxScalingFactor() const { return m_maxScalingFactor; }
    void setMaxScalingFactor(double factor) { m_maxScalingFactor = factor; }

    // The screen's handlers, connected by the constructor. A DPI change calls every listener with
    // min(dpi / 96, maximum factor); a new available area sets the maximum factor to the larger of 1.75 and
    // the whole number of times the base size fits into it (the smaller of the two directions).
    void onLogicalDpiChanged(double dpi);
    void onAvailableGeometryChanged(const QRect &available);

    // Where the primary screen's logical DPI comes from (tests set their own).
    void setDpiSource(std::function<double()> source) { m_dpiSource = std::move(source); }

private:
    static constexpr double kMinimumMaxScaling = 1.75;

    QHash<QString, Listener> m_listeners;
    QSize m_originalWindowSize{0, 0};
    double m_maxScalingFactor = kMinimumMaxScaling;
    std::function<double()> m_dpiSource;
};
