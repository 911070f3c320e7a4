#pragma once
// The program's one user of the update library libhovrel: a background check whether the update rule offers
// a newer version (answered to the main window as a Response), and the update itself (download and
// installation by the library, reported as progress and completion). Used from the GUI thread.
#include <QMetaType>
#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

#include "Singleton.h"

// The answer of one update check.
struct Response {
    QString newVersion;  // "major.minor.increment"; empty without an update
    QString updateLog;
    bool hasUpdate = false;
};
Q_DECLARE_METATYPE(Response)

namespace business::update {

class UpdateManager : public QObject, public Singleton<UpdateManager> {
    Q_OBJECT
public:
    UpdateManager();
    // Waits for a check or update thread that still runs.
    ~UpdateManager() override;

    // Starts a check unless one runs: a check asked for meanwhile is answered by the running one. The GUI
    // thread never waits for a check. Always true.
    bool runCheckUpdate();
    // Starts an update unless one runs (then the request is ignored). Always true.
    bool runUpdate(bool silent);

    // The install time the decision gets: the installation's seconds, where text that is no number and
    // negative values count as 0.
    static unsigned long installTimeForDecision();

    // The library's callbacks (plain functions it calls on its threads).
    static unsigned long progressCallback(double total, double received);
    static void finishCallback();

signals:
    void onCheckResponse(Response rp);
    void onUpdateProgress(double pos);
    void onUpdateCompleted();

private:
    void checkProcedure();
    void updateProcedure();
    void postResponse(const Response &response);

    std::thread checkThread_;
    std::thread updateThread_;
    std::mutex threadMutex_;
    std::atomic<bool> checkRunning_{false};
    std::atomic<bool> updateRunning_{false};
};

}  // namespace business::update
