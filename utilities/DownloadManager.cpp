/*
 * Supplies bodies that change no task: initialize and startTask answer 0 whatever they are given,
 * startTask leaves its task argument untouched, and the timer's timeout is wired to the empty
 * updateTaskInfo.
 */
#include "DownloadManager.h"

DownloadManager::DownloadManager(QObject *parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &DownloadManager::updateTaskInfo);
}

int DownloadManager::initialize(int)
{
    return 0;
}

void DownloadManager::uninitialize()
{
}

int DownloadManager::startTask(const QString &, const QString &, DownloadTask &)
{
    return 0;
}

void DownloadManager::pauseTask(unsigned long long)
{
}

void DownloadManager::resumeTask(unsigned long long)
{
}

void DownloadManager::stopTask(unsigned long long)
{
}

void DownloadManager::updateTaskInfo()
{
}
