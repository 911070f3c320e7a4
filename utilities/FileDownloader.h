#pragma once
// Fetching one URL into a local file over Qt networking, on a thread of its own.

#include <functional>

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Starts the download of url into savePath and returns at once. The callback runs once, on the download
// thread (not the caller's), when the request has finished: true when the whole body was written.
// The file at savePath is replaced only by a complete body; after any failure it is as it was.
// The thread object is released through the calling thread's event loop.
void downloadFileAsync(const QUrl &url, const QString &savePath, std::function<void(bool)> callback);

// One HTTP GET whose body goes to a file. Lives on the download thread.
class FileDownloader : public QObject {
    Q_OBJECT
public:
    FileDownloader(const QUrl &url, const QString &savePath, QObject *parent = nullptr);

public slots:
    // Sends the request.
    void start();

signals:
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadFinished(bool success);

private slots:
    void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void onDownloadFinished();

private:
    QUrl url_;
    QString savePath_;
    QNetworkAccessManager *manager_ = nullptr;
    QNetworkReply *reply_ = nullptr;
};
