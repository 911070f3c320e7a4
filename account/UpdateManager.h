#pragma once
// The program's one user of the update library libhovrel: a background check whether the update rule offers
// a newer version (answered to the main window as a Response), and the update itself (download and
// installation by the library, reported as progress and completion). Used from the GUI thread.
//
// The library keeps one shared state and must be entered by one thread at a time, so a check and an update
// never run at once: a job asked for while the other kind runs waits and starts when it has ended. The GUI
// thread never waits for either.
#include <QMetaType>
#include <QObject>
#include <QString>

#include <mutex>
#include <thread>
#include <vector>

#include "Singleton.h"
#include "UpdateLibrary.h"

// Why an update check could not be made.
enum class CheckFailure {
    None,                // the check was made (hasUpdate tells what it found)
    NoServerConfigured,  // the setting "UpdateServerUrl" is empty
    NoAnswer,            // the update server did not answer
};

// The answer of one update check.
struct Response {
    QString newVersion;  // "major.minor.increment"; empty without an update
    QString updateLog;
    bool hasUpdate = false;
    CheckFailure failure = CheckFailure::None;
};
Q_DECLARE_METATYPE(Response)

namespace business::update {

class UpdateManager : public QObject, public Singleton<UpdateManager> {
    Q_OBJECT
public:
    UpdateManager();
    // Waits for a check or update thread that still runs; a job still waiting never starts.
    ~UpdateManager() override;

    // Starts a check. While a check runs, the request is answered by it; while an update runs, the check
    // waits for it to end. Always true.
    bool runCheckUpdate();
    // Starts an update. While an update runs the request is ignored; while a check runs, the update waits
    // for it to end. Always true.
    bool runUpdate(bool silent);

    // The install time the decision gets: the installation's seconds, where text that is no number and
    // negative values count as 0.
    static unsigned long installTimeForDecision();

    // The library's callbacks (plain functions it calls on its threads).
    static unsigned long progressCallback(double total, double received);
    static void finishCallback();

    // The functions the jobs call the library through; set only while no job runs or waits.
    void setLibraryForTesting(const UpdateLibrary &library);

signals:
    void onCheckResponse(Response rp);
    void onUpdateProgress(double pos);
    void onUpdateCompleted();

    // Emitted by a job's thread as it ends, queued to the manager's thread. It carries nothing: what the job
    // hands over lies under jobMutex_, where the thread sanitizer sees the hand-over (the captures of a queued
    // functor would pass inside Qt Core, out of its sight).
    void jobEnded(QPrivateSignal);

private:
    enum class Job { None, Check, Update };

    void request(Job job);
    // Starts the job on its thread; the caller holds jobMutex_ and nothing runs.
    void start(Job job);
    // On the manager's thread after a job: delivers its answers and starts what waits.
    void takeEndedJob();
    void checkProcedure(const UpdateLibrary &library);
    void updateProcedure(const UpdateLibrary &library);
    void postResponse(const Response &response);

    std::thread checkThread_;
    std::thread updateThread_;
    std::mutex jobMutex_;  // guards the fields below and the two thread handles
    Job running_ = Job::None;
    bool checkWaiting_ = false;
    bool updateWaiting_ = false;
    std::vector<Response> responses_;  // answers of the ended check, not yet delivered
    UpdateLibrary library_;
};

}  // namespace business::update
