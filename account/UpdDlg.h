#pragma once
// The dialog that offers a new version: the version with a link to its log, one button that starts the
// update, and while the update library works, a status line and a progress bar fed by the update manager.
#include <QDialog>
#include <QTimer>

#include "DraggableWindow.h"
#include "UpdateManager.h"

class QLabel;
class QProgressBar;
class SvgButton;
class SvgLabel;

class UpdDlg : public UiCtrl::DraggableWindow<QDialog> {
    Q_OBJECT
public:
    // How long the dialog waits for a sign of the update after the click before it gives up.
    static constexpr int kDefaultStallTimeoutMs = 120000;

    UpdDlg(const Response &response, QWidget *parent = nullptr);

    void setStallTimeoutForTesting(int milliseconds) { stallTimeoutMs_ = milliseconds; }

    // For tests: the texts and values shown.
    QString statusText() const;
    int progressValue() const;
    QString buttonText() const;
    bool buttonEnabled() const;
    bool buttonVisible() const;
    QString versionText() const;

public slots:
    void onUpdateButtonClicked();
    void onUpdateLogClicked(const QString &link);
    size_t onUpdateProgress(double pos);
    void onUpdateCompleted();

private:
    void initTitleBar();
    void setupContent();
    void onStalled();

    Response response_;
    SvgLabel *logoLabel_ = nullptr;
    SvgLabel *appLogoLabel_ = nullptr;
    QLabel *appNameLabel_ = nullptr;
    QLabel *infoLabel_ = nullptr;
    SvgButton *closeButton_ = nullptr;
    SvgButton *updateButton_ = nullptr;
    QLabel *statusLabel_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QTimer stallTimer_;
    int stallTimeoutMs_ = kDefaultStallTimeoutMs;
    bool completed_ = false;
};
