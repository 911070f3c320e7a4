#include "WorkerThreadEnd.h"

#include <QThread>

void endWorkerThreadLater(QThread *thread, QObject *worker)
{
    // A thread object deleted with its parent while it runs would end the program.
    thread->setParent(nullptr);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The worker is deleted on its thread once what it does now and what was queued to it before is done, and
    // its thread then stops. Both are asked through Qt's own thread-safe calls: nothing of ours is built here
    // for the other thread to read.
    QObject::connect(worker, &QObject::destroyed, thread, &QThread::quit, Qt::DirectConnection);
    worker->deleteLater();
}
