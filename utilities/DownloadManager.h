#pragma once
// The download task manager's interface. Nothing in the program starts or reports a task through it: its
// operations do nothing and its signals are never emitted.

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include "Singleton.h"

using NetworkSDK_TaskInfo = int;

struct DownloadTask {
    unsigned long long id = 0;
    QString url;
    QString savePath;
};

Q_DECLARE_METATYPE(DownloadTask)

class DownloadManager : public QObject, public Singleton<DownloadManager> {
    Q_OBJECT
public:
    explicit DownloadManager(QObject *parent = nullptr);

    int initialize(int maxTasks);
    void uninitialize();
    int startTask(const QString &url, const QString &savePath, DownloadTask &task);
    void pauseTask(unsigned long long id);
    void resumeTask(unsigned long long id);
    void stopTask(unsigned long long id);

signals:
    void taskInfoUpdated(const DownloadTask &taskInfo, const NetworkSDK_TaskInfo &sdkTaskInfo);
    void taskFinish(const DownloadTask &taskInfo);

public slots:
    void updateTaskInfo();

private:
    QList<DownloadTask> tasks_;
    QTimer timer_;
};
