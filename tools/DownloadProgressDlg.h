#pragma once
// A small frameless window with a status line and a progress bar for one download handed to the download
// manager. It starts nothing by itself: a caller hands it an address and a target path with startDownload.
#include <QWidget>

#include "DownloadManager.h"
#include "DraggableWindow.h"

class QLabel;
class QProgressBar;

class DownloadProgressDlg : public UiCtrl::DraggableWindow<QWidget> {
    Q_OBJECT
public:
    explicit DownloadProgressDlg(QWidget *parent = nullptr);

    // Hands one download to the manager and says in the status line whether it started.
    void startDownload(const QString &url, const QString &filePath);

    QString statusText() const;
    int progress() const;

public slots:
    void onTaskInfoUpdated(const DownloadTask &task, const int &sdkTaskInfo);

private:
    QLabel *statusLabel_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
};
