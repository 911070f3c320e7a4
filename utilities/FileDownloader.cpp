#include "FileDownloader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThread>

void downloadFileAsync(const QUrl &url, const QString &savePath, std::function<void(bool)> callback)
{
    auto *thread = new QThread;
    auto *downloader = new FileDownloader(url, savePath);
    downloader->moveToThread(thread);
    QObject::connect(thread, &QThread::started, downloader, &FileDownloader::start);
    QObject::connect(
        downloader, &FileDownloader::downloadFinished, downloader,
        [thread, downloader, callback](bool success) {
            if (callback)
                callback(success);
            thread->quit();
            // Deferred deletions still pending when the thread's loop ends are run as the thread finishes.
            downloader->deleteLater();
        },
        Qt::DirectConnection);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

FileDownloader::FileDownloader(const QUrl &url, const QString &savePath, QObject *parent)
    : QObject(parent), url_(url), savePath_(savePath), manager_(new QNetworkAccessManager(this))
{
}

void FileDownloader::start()
{
    reply_ = manager_->get(QNetworkRequest(url_));
    connect(reply_, &QNetworkReply::downloadProgress, this, &FileDownloader::onDownloadProgress);
    connect(reply_, &QNetworkReply::finished, this, &FileDownloader::onDownloadFinished);
}

void FileDownloader::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    emit downloadProgress(bytesReceived, bytesTotal);
}

void FileDownloader::onDownloadFinished()
{
    bool success = false;
    if (reply_->error() == QNetworkReply::NoError) {
        // The body goes to a temporary file beside the target, which replaces the target only once the
        // whole body is written: a short write or a full disk keeps the old file.
        QSaveFile file(savePath_);
        if (file.open(QIODevice::WriteOnly)) {
            QByteArray body = reply_->readAll();
            success = file.write(body) == body.size() && file.commit();
        }
    }
    reply_->deleteLater();
    reply_ = nullptr;
    emit downloadFinished(success);
}
