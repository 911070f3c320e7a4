/*
 * Shows the state of a download as a status line above a progress bar. The constructor builds both
 * inside the client area supplied by the base window and subscribes to the shared DownloadManager;
 * startDownload then passes a request to that manager and turns its answer into the status text.
 * The two getters read straight from the widgets, so no separate state has to be kept in step.
 */
#include "DownloadProgressDlg.h"

#include <QLabel>
#include <QProgressBar>

DownloadProgressDlg::DownloadProgressDlg(QWidget *parent) : UiCtrl::DraggableWindow<QWidget>(10, parent, false)
{
    setObjectName("DownloadProgressDlg");
    resize(300, 26);
    // The selector names one object, so the background does not spread to child widgets.
    m_rootWidget->setStyleSheet("#rootWidget { background-color: #FFFFFF}");
    m_clientWidget->setStyleSheet("#clientWidget { background-color: #FFFFFF; }");

    statusLabel_ = new QLabel("正在下载，请稍候...", m_clientWidget);
    statusLabel_->setObjectName("statusLabel");
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setStyleSheet("font-family:Microsoft YaHei;font-size: 10px; color: #666666;");
    progressBar_ = new QProgressBar(m_clientWidget);
    // Makes the bar's value a percentage, which is also the scale progress() returns.
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setStyleSheet(
        "QProgressBar { background: #EEEEEE; border: none; height: 10px; font-family: Microsoft YaHei; "
        "font-size: 8px; color: #000000; }"
        "QProgressBar::chunk { background: #2371F3; }");
    m_clientLayout->setContentsMargins(10, 10, 10, 10);
    m_clientLayout->setSpacing(5);
    m_clientLayout->addWidget(statusLabel_, 0, Qt::AlignCenter);
    m_clientLayout->addWidget(progressBar_);

    // With this window as receiver, Qt drops the connection when the window is destroyed.
    connect(DownloadManager::getInstance(), &DownloadManager::taskInfoUpdated, this,
            &DownloadProgressDlg::onTaskInfoUpdated);
    // No download starts here: the program carries no built-in address to fetch from.
}

void DownloadProgressDlg::startDownload(const QString &url, const QString &filePath)
{
    // An empty argument is refused here, before the manager is reached; only the status line
    // changes.
    if (url.isEmpty() || filePath.isEmpty()) {
        statusLabel_->setText("URL or file path is empty");
        return;
    }
    DownloadTask task;
    // Zero counts as failure and any other value as started. The local task ends with this call,
    // and nothing is read back from it.
    const int started = DownloadManager::getInstance()->startTask(url, filePath, task);
    statusLabel_->setText(started ? "Download started..." : "Failed to start download");
}

QString DownloadProgressDlg::statusText() const
{
    return statusLabel_->text();
}

int DownloadProgressDlg::progress() const
{
    return progressBar_->value();
}

void DownloadProgressDlg::onTaskInfoUpdated(const DownloadTask &, const int &)
{
    // The manager reports no progress for its tasks yet.
}
