#include "StartupTrace.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

bool enabled()
{
    static const bool on = qEnvironmentVariableIsSet("MARVANE_STARTUP_TRACE");
    return on;
}

double secondsSinceBoot()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// When the process was created, in seconds since boot (field 22 of /proc/self/stat, in clock ticks); the
// first mark's time when that cannot be read.
double processStart()
{
    static const double start = [] {
        QFile stat(QStringLiteral("/proc/self/stat"));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            // The command name in parentheses may hold blanks: count fields after its closing one.
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            // Fields from the state (field 3) on: the start time is field 22.
            if (fields.size() > 19) {
                bool ok = false;
                const double ticks = fields.at(19).toDouble(&ok);
                if (ok)
                    return ticks / double(sysconf(_SC_CLK_TCK));
            }
        }
        return secondsSinceBoot();
    }();
    return start;
}

class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget *window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // The paint event comes before the picture reaches the screen: mark once the loop is back.
            QTimer::singleShot(0, this, [this, watched] {
                startup::mark("first paint of the main window");
                watched->removeEventFilter(this);
                deleteLater();
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

}  // namespace

namespace startup {

void mark(const char *what)
{
    if (!enabled())
        return;
    std::fprintf(stderr, "startup %.1f ms: %s\n", (secondsSinceBoot() - processStart()) * 1000.0, what);
}

void markFirstPaint(QWidget *window)
{
    if (enabled() && window)
        new FirstPaintWatch(window);
}

}  // namespace startup
