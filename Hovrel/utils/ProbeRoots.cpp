/*
 * Builds the probe folders from the XDG environment variables unless an override is set. g_mutex
 * guards the override, and current() returns a copy, so a caller's roots stay the same when
 * another thread sets or resets them.
 */
#include "utils/ProbeRoots.h"

#include <QDir>
#include <mutex>
#include <optional>

namespace {
std::mutex g_mutex;
std::optional<ProbeRoots> g_override;
}  // namespace

ProbeRoots ProbeRoots::system()
{
    ProbeRoots roots;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable and an empty one look alike here, and both take the default.
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    roots.applicationDirs << dataHome + QStringLiteral("/applications");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    // Empty pieces are skipped: "/a::/b" adds /a/applications and /b/applications, in that order.
    for (const QString &dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        roots.applicationDirs << dir + QStringLiteral("/applications");
    return roots;
}

ProbeRoots ProbeRoots::current()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_override ? *g_override : system();
}

void ProbeRoots::setForTesting(const ProbeRoots &roots)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_override = roots;
}

void ProbeRoots::reset()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_override.reset();
}
