/*
 * Shows the result of an update check and, after a click, follows the update that UpdateManager
 * runs in the background. The click swaps the button for a status line and progress bar, starts a
 * stall timer and asks the manager for the update. Progress reports restart the timer, completion
 * stops it for good, and silence until it fires brings the button back for another try. The
 * completed_ flag makes completion final, whatever arrives later.
 */
#include "UpdDlg.h"

#include "DialogTitleRow.h"
#include "MsgBox.h"
#include "SvgButton.h"
#include "SvgLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace {

const char *const kProgressStyle =
    "QProgressBar {    background-color: #EEEEEE;    border: none;    height: 10px;\t font-family:Microsoft "
    "YaHei;\t font-size: 8px;    color: #FFFFFF;}QProgressBar::chunk {    background-color: #2371F3;}";

}  // namespace

UpdDlg::UpdDlg(const Response &response, QWidget *parent)
    : UiCtrl::DraggableWindow<QDialog>(10, parent, true), response_(response)
{
    setFixedSize(450, 280);
    m_rootWidget->setStyleSheet("#rootWidget { background-color: #FFFFFF}");
    m_titleBar->setStyleSheet("#titleBar { background-color: #FFFFFF; }");
    m_titleBar->setFixedHeight(30);
    m_clientWidget->setStyleSheet("#clientWidget { background-color: #FFFFFF; }");
    initTitleBar();
    // Reads response_ and creates the widgets that the slots below use without null checks, so it
    // has to run before any signal can be delivered.
    setupContent();

    auto *manager = business::update::UpdateManager::getInstance();
    // The manager emits these signals from the library's callbacks, on the library's threads. The
    // queued connection moves the slots to the dialog's thread, where widgets may be touched; the
    // return value of onUpdateProgress is dropped on the way.
    connect(manager, &business::update::UpdateManager::onUpdateProgress, this, &UpdDlg::onUpdateProgress,
            Qt::QueuedConnection);
    connect(manager, &business::update::UpdateManager::onUpdateCompleted, this, &UpdDlg::onUpdateCompleted,
            Qt::QueuedConnection);

    // The update library says nothing when a download fails or its second decision says no: the dialog
    // gives up after a while without any sign, so the user is not left waiting.
    stallTimer_.setSingleShot(true);
    connect(&stallTimer_, &QTimer::timeout, this, &UpdDlg::onStalled);
}

void UpdDlg::initTitleBar()
{
    const DialogTitleRow row = buildDialogTitleRow(m_titleBar, "发现新版本,请立即更新", ":/Skin/themes/logo_60.svg");
    logoLabel_ = row.logo;
    closeButton_ = row.closeButton;
    // Closing ends only the dialog: nothing here cancels an update the manager has already
    // started.
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void UpdDlg::setupContent()
{
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    m_clientLayout->setSpacing(0);
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;

    appLogoLabel_ = new SvgLabel(":/Skin/themes/logo_60.svg", m_clientWidget);
    appNameLabel_ = new QLabel("Marvane OFD", m_clientWidget);
    appNameLabel_->setStyleSheet("font-family: Microsoft YaHei;font-size: 24px; color: #333333;");

    infoLabel_ = new QLabel(m_clientWidget);
    infoLabel_->setTextFormat(Qt::RichText);
    // With external opening off, a click on the "#" link emits linkActivated instead, and
    // onUpdateLogClicked shows the log.
    infoLabel_->setOpenExternalLinks(false);
    infoLabel_->setStyleSheet("font-family:Microsoft YaHei;font-size: 12px; color: #666666;");
    if (response_.hasUpdate) {
        // The version comes from the update rule: shown as text, never as markup.
        infoLabel_->setText(QString("<p>发现新版本: <span style=\"color: blue;\">%1</span>，请立即更新版本。 "
                                    "<a href=\"#\">更新日志</a></p>")
                                .arg(response_.newVersion.toHtmlEscaped()));
    } else {
        // The same version text stands in UpdateManager.cpp as kCurrentVersion, which feeds the
        // update decision; change both together.
        infoLabel_->setText(QString("<p>当前版本: %1</p>").arg("1.1.7.1952"));
    }
    connect(infoLabel_, &QLabel::linkActivated, this, &UpdDlg::onUpdateLogClicked);

    updateButton_ = new SvgButton(":/Skin/themes/comm/btn_blue_120x36_normal.svg",
                                  ":/Skin/themes/comm/btn_blue_120x36_hover.svg",
                                  ":/Skin/themes/comm/btn_blue_120x36_pressed.svg",
                                  ":/Skin/themes/comm/btn_blue_120x36_disabled.svg", m_clientWidget);
    updateButton_->setFixedSize(120, 36);
    updateButton_->setCursor(Qt::PointingHandCursor);
    updateButton_->setTextAlignment(Qt::AlignCenter);
    updateButton_->setStyleSheet("QPushButton {font-family: Microsoft YaHei;font-size:14px; color:#FFFFFF; } "
                                 "QPushButton:disabled {font-family: Microsoft YaHei;font-size:14px; color: #808080;}");
    updateButton_->setText(response_.hasUpdate ? "立即更新" : "无需更新");
    updateButton_->setEnabled(response_.hasUpdate);
    connect(updateButton_, &QPushButton::clicked, this, &UpdDlg::onUpdateButtonClicked);

    statusLabel_ = new QLabel("正在检查更新....", m_clientWidget);
    statusLabel_->setStyleSheet("font-family: Microsoft YaHei;font-size:12px; color:#666666;");
    // Hidden widgets take no room in the layout, so the status line and bar later appear where the
    // button was.
    statusLabel_->hide();

    progressBar_ = new QProgressBar(m_clientWidget);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setFixedSize(400, 10);
    progressBar_->setStyleSheet(kProgressStyle);
    progressBar_->hide();

    m_clientLayout->addSpacing(20);
    m_clientLayout->addWidget(appLogoLabel_, 0, centred);
    m_clientLayout->addSpacing(9);
    m_clientLayout->addWidget(appNameLabel_, 0, centred);
    m_clientLayout->addSpacing(9);
    m_clientLayout->addWidget(infoLabel_, 0, centred);
    m_clientLayout->addSpacing(20);
    m_clientLayout->addWidget(updateButton_, 0, centred);
    m_clientLayout->addWidget(statusLabel_, 0, centred);
    m_clientLayout->addSpacing(3);
    m_clientLayout->addWidget(progressBar_, 0, centred);
    m_clientLayout->addStretch();
}

void UpdDlg::onUpdateButtonClicked()
{
    // The button is disabled without an update, but this slot is public and can be called
    // directly.
    if (!response_.hasUpdate)
        return;
    updateButton_->setText("正在更新");
    updateButton_->setEnabled(false);
    // A second try after a stalled one starts from the beginning, not from its "retry later".
    statusLabel_->setText("正在检查更新....");
    progressBar_->setValue(0);
    updateButton_->hide();
    statusLabel_->show();
    progressBar_->show();
    // The wait counts from the click, so time the update spends queued behind a running check is
    // part of it.
    stallTimer_.start(stallTimeoutMs_);
    // Returns without waiting for the download. The manager ignores the request if an update job
    // is still running, so a click after a stall then just resumes watching that one. The argument
    // has no effect in runUpdate.
    business::update::UpdateManager::getInstance()->runUpdate(false);
}

void UpdDlg::onUpdateLogClicked(const QString &)
{
    if (response_.updateLog.isEmpty())
        return;
    MsgBox::showInformation(this, "更新日志", response_.updateLog, QMessageBox::Ok);
}

size_t UpdDlg::onUpdateProgress(double pos)
{
    // std::clamp would let NaN through, and converting NaN to int is undefined. Reports still
    // queued when completion came are dropped, so the bar can't fall back from 100.
    if (std::isnan(pos) || completed_)
        return 0;
    // Truncated, not rounded, so 99.7 shows as 99 and the bar doesn't look full before completion;
    // -3 gives 0 and 150 gives 100.
    const int percent = static_cast<int>(std::trunc(std::clamp(pos, 0.0, 100.0)));
    progressBar_->setValue(percent);
    statusLabel_->setText(QString("正在更新,进度:%1%").arg(percent));
    // Each report starts the wait over, so the timeout measures silence, not the whole download:
    // with the default 120000 ms, a ten-minute download reporting every second never stalls. Once
    // the timer has fired it is inactive, and a late report doesn't arm it again.
    if (stallTimer_.isActive())
        stallTimer_.start(stallTimeoutMs_);
    return 0;
}

void UpdDlg::onUpdateCompleted()
{
    // Completion can be signalled twice for one update, by a progress report reaching 100 percent
    // and by the library's finish callback; only the first counts.
    if (completed_)
        return;
    completed_ = true;
    stallTimer_.stop();
    progressBar_->setValue(100);
    statusLabel_->setText("新版本下载更新完成");
    // On the usual path the button is still hidden here. After a stall it is visible again, and
    // disabling it keeps the user from starting a finished update anew.
    updateButton_->setText("下载完成");
    updateButton_->setEnabled(false);
}

// Gives up only on the waiting: the update itself is not stopped, and if it completes later,
// onUpdateCompleted still replaces this message.
void UpdDlg::onStalled()
{
    if (completed_)
        return;
    statusLabel_->setText("更新未完成，请稍后重试");
    progressBar_->hide();
    updateButton_->setText("立即更新");
    updateButton_->setEnabled(true);
    updateButton_->show();
}

QString UpdDlg::statusText() const { return statusLabel_->text(); }
int UpdDlg::progressValue() const { return progressBar_->value(); }
QString UpdDlg::buttonText() const { return updateButton_->text(); }
bool UpdDlg::buttonEnabled() const { return updateButton_->isEnabled(); }
// isHidden tells whether the button itself was hidden; isVisible would also be false while the
// dialog has not been shown.
bool UpdDlg::buttonVisible() const { return !updateButton_->isHidden(); }
// Returns the label's rich text with its markup, not just the version number.
QString UpdDlg::versionText() const { return infoLabel_->text(); }
