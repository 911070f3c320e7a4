#include "WorkerThreadEnd.h"

#include <QMetaObject>
#include <QThread>

void endWorkerThreadLater(QThread *thread, QObject *worker)
{
    // A thread object deleted with its parent while it runs would end the program.
    thread->setParent(nullptr);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QMetaObject::invokeMethod(
        worker,
        [worker, thread] {
            // Deleted as the thread finishes, not inside its own call.
            worker->deleteLater();
            thread->quit();
        },
        Qt::QueuedConnection);
}
