/*
 * Builds the application's main window and turns user actions into tab operations. A path to open
 * is made absolute, checked against the tab registry and given a new workbench page, which then
 * loads it; a new document first reserves its file name on disk and then gets its page the same
 * way. The registry is shared state that lives longer than the window: the constructor hands it
 * the title bar before the first tab is added, and the destructor detaches it. Title changes,
 * update answers and finished avatar downloads arrive later, through signals or queued calls.
 */
#include "MainWindow.h"

#include <unistd.h>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>

#include "App.h"
#include "BusinessParam.h"
#include "CustomTab.h"
#include "FileDownloader.h"
#include "InstalledHook.h"
#include "MsgBox.h"
#include "ProfileService.h"
#include "Startup.h"
#include "StartupTrace.h"
#include "TabBus.h"
#include "TitleBar.h"
#include "Toolbar.h"
#include "UpdDlg.h"
#include "UserManager.h"
#include "WebLoginDlg.h"
#include "Workbench.h"

namespace {

constexpr int kStartWidth = 1260;
constexpr int kStartHeight = 780;
// Used for a stored picture and a freshly downloaded one alike, so both look the same in the title
// bar.
constexpr int kAvatarRadius = 13;
// The most numbered names tried for one new document before giving up.
constexpr int kMaxNewDocumentNumber = 100000;

using InstalledFileDialog = InstalledHook<struct FileDialogTag, MainWindow::FileDialog>;

}  // namespace

void MainWindow::setFileDialog(FileDialog dialog)
{
    // runFileDialog asks for the installed function on each call and falls back to Qt's dialog
    // while it is empty.
    InstalledFileDialog::install(std::move(dialog));
}

// The order of the steps matters: the title bar and the stack must exist before the registry gets
// its first tab, and the signals are connected only after the home tab is in.
MainWindow::MainWindow(QWidget *parent) : UiCtrl::FramelessMainWindow(parent), m_fullScreenWin(nullptr)
{
    setWindowIcon(QIcon(QStringLiteral(":/Skin/logo")));
    setWindowTitle(QStringLiteral("Marvane OFD"));
    setAcceptDrops(true);

    m_titleBar = new TitleBar(this);
    setTitleBarWidget(m_titleBar);
    startup::mark("title bar built");

    m_startup = new Startup(this);
    m_startup->setMainWnd(this);
    startup::mark("start page built");

    m_stackedWidget = new QStackedWidget(this);
    addWidgetToContent(m_stackedWidget);
    m_titleBar->setStackedWidget(m_stackedWidget);

    TabBus *tabs = TabBus::getInstance();
    // Must come before addHomeTab: setTabCont drops all earlier records, and without a bar
    // insertTab refuses the tab with -1.
    tabs->setTabCont(m_titleBar);
    tabs->addHomeTab(m_startup);

    // A queued connection copies its arguments through Qt's meta-type system, so the type has to
    // be registered under the name the signal uses.
    qRegisterMetaType<Response>("Response");
    // The home tab announced itself before this connection: the title stays "Marvane OFD".
    connect(tabs, &TabBus::titleChanged, this, &MainWindow::onTitleChanged);
    // Queued, so that the modal dialogs of onCheckResponse open from the event loop and not inside
    // the manager's emit.
    connect(business::update::UpdateManager::getInstance(), &business::update::UpdateManager::onCheckResponse, this,
            &MainWindow::onCheckResponse, Qt::QueuedConnection);

    // The window context makes F11 work whichever child widget has the focus.
    m_fullScreenShortcut = new QShortcut(QKeySequence(Qt::Key_F11), this, this, &MainWindow::toggleFullScreen,
                                         Qt::WindowShortcut);
    m_fullScreenWin.setDelegate(this);

    // Comes last because the login callback ends in UpdateUserInfo, which needs m_titleBar.
    doUserAutoLogin();
}

MainWindow::~MainWindow()
{
    // The registry's records and pages go with this window; a later window starts with a fresh registry.
    TabBus::getInstance()->setTabCont(nullptr);
}

Startup *MainWindow::startup() const
{
    // Null once the start page has been destroyed, because the member is a QPointer.
    return m_startup.data();
}

// Creates the tab first and loads second. The result is false for a blank path, a path that
// already has a tab and a cancelled password prompt; a file that fails to load for another reason
// still gives true, since its tab stays.
bool MainWindow::commandOpenFile(const QString &path, bool activate)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return false;
    // The absolute path: a relative one would otherwise mean another file once the current folder changes.
    const QString absolute = QDir::cleanPath(QFileInfo(trimmed).absoluteFilePath());
    if (TabBus::getInstance()->getTabInfoByPath(absolute))
        return false;
    Workbench *page = openDocument(absolute);
    // A file that does not load keeps its tab and the workbench reports why. A cancelled password prompt is
    // the user's no: that tab goes again, without a message.
    if (!page->openDocument(absolute) && page->openCancelled()) {
        // The strip needs the index while the record still exists, as removeTab frees both the
        // record and the page. removeTab looks the pointer up before it reads through it, so a
        // record already removed by then does no harm.
        TabInfo *info = page->docHolder()->getTabInfo();
        m_titleBar->tabCtrl()->closeTab(info->index);
        TabBus::getInstance()->removeTab(info);
        return false;
    }
    if (activate)
        setActivateWindow();
    return true;
}

Workbench *MainWindow::openDocument(const QString &path)
{
    const QString title = path.isEmpty() ? QStringLiteral("新建") : QFileInfo(path).fileName();
    auto *page = new Workbench(this, this);
    // The 0 is only a placeholder: insertTab writes the real strip position. From addTab on the
    // registry owns the record, and the page's document holder merely refers to it.
    auto *info = new TabInfo{title, path, 0, false};
    TabBus::getInstance()->addTab(info, page);
    page->docHolder()->setTabInfo(info);
    return page;
}

bool MainWindow::openFile(const QString &path)
{
    return commandOpenFile(path, false);
}

bool MainWindow::onOpenDocument(QString filePath)
{
    return commandOpenFile(filePath, true);
}

QString MainWindow::runFileDialog()
{
    // An empty stored folder makes Qt's dialog start in the current working folder.
    const QString dir =
        ProfileService::getInstance()->getValue(profiles::kGroupAppParam, profiles::kFileDialogDir).toString();
    const QString caption = tr("Documnet files");
    const QString filter = tr("document file (*.ofd *.pdf)");
    if (const FileDialog &dialog = InstalledFileDialog::get())
        return dialog(this, caption, dir, filter);
    return QFileDialog::getOpenFileName(this, caption, dir, filter);
}

void MainWindow::openFileDialog()
{
    const QString path = runFileDialog();
    if (!path.isEmpty())
        commandOpenFile(path, false);
}

// Loads into the given workbench instead of a new tab. The record is changed only after a
// successful load, so a cancelled dialog, a file open in another tab or a failed load leaves the
// tab's path and title as they were.
void MainWindow::openCurWorkbenchFileDialog(Workbench *workbench)
{
    if (!workbench)
        return;
    const QString path = runFileDialog();
    if (path.isEmpty() || TabBus::getInstance()->getTabInfoByPath(path) ||
        !workbench->openDocument(path))
        return;
    if (TabInfo *info = workbench->docHolder()->getTabInfo()) {
        info->path = path;
        info->title = QFileInfo(path).fileName();
        // Also emits titleChanged, through which the window's own title follows the new name.
        TabBus::getInstance()->updateTab(info, workbench);
    }
}

void MainWindow::closeWindow()
{
    close();
}

void MainWindow::showHomeTab()
{
    TabBus::getInstance()->selectedHomeTab();
}

QString MainWindow::newDocumentFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/Marvane/new-documents");
    // mkpath succeeds for a folder that already exists too, so the link and owner checks below are
    // still needed after it.
    if (!QDir().mkpath(folder))
        return QString();
    const QFileInfo info(folder);
    // Ours alone: not a link, owned by us, closed to everyone else.
    if (info.isSymLink() || info.ownerId() != ::geteuid())
        return QString();
    // Set on every call, because mkpath leaves the permissions of an existing folder unchanged.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

// Counts up from 1 until a create succeeds. With newofd1.ofd and newofd2.ofd present, n = 3
// creates newofd3.ofd and returns its path. The file is closed when it goes out of scope but stays
// on disk, empty, and so keeps the name taken until the document is written.
QString MainWindow::reserveNewDocumentPath(const QString &folder, const QString &nameTemplate)
{
    if (folder.isEmpty())
        return QString();
    for (int n = 1; n <= kMaxNewDocumentNumber; ++n) {
        const QString candidate = QDir(folder).filePath(nameTemplate.arg(n));
        QFile file(candidate);
        // An exclusive create: a name that exists in any form (a link included) is passed over.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
    }
    return QString();
}

bool MainWindow::generate(const QString &nameTemplate, const std::function<bool(Workbench *, const QString &)> &make)
{
    const QString path = reserveNewDocumentPath(newDocumentFolder(), nameTemplate);
    // A tab can still hold a path whose file was deleted on disk. The name is then free to reserve
    // again, but a second tab for the same path is refused.
    if (path.isEmpty() || TabBus::getInstance()->getTabInfoByPath(path))
        return false;
    make(openDocument(path), path);
    return true;
}

bool MainWindow::generateEmptyFile(const Engineer::DocumentFormat &format)
{
    // Every format other than Ofd gets the PDF name.
    const QString name = format == Engineer::Ofd ? QStringLiteral("newofd%1.ofd") : QStringLiteral("newpdf%1.pdf");
    return generate(name, [](Workbench *page, const QString &path) { return page->generateDocument(path); });
}

bool MainWindow::generateImageDocument(const Engineer::DocumentFormat &format, const QString &imagePath)
{
    const QString name = format == Engineer::Ofd ? QStringLiteral("ofd%1.ofd") : QStringLiteral("pdf%1.pdf");
    // Capturing imagePath by reference is sound because generate calls the function before it
    // returns and does not keep it.
    return generate(name, [&imagePath](Workbench *page, const QString &path) {
        return page->generateImageDocument(path, imagePath);
    });
}

void MainWindow::onNewDocumentClicked()
{
    openDocument(QString());
}

void MainWindow::processFileQueueAsync()
{
    // A reference to the application's own list, not a copy. Each path is taken out before it is
    // opened, so a nested event loop, such as a password prompt, cannot open it twice, and paths
    // added meanwhile are handled by the same loop.
    QStringList &queue = App::getInstance()->getCommOpenFilePath();
    while (!queue.isEmpty())
        commandOpenFile(queue.takeFirst(), true);
    startup::mark("files of the command line opened");
}

void MainWindow::adjustWindowSizeForDPI()
{
    // The constants serve for both size and position: an available area of 1920 by 1040 puts the
    // window at x = (1920 - 1260) / 2 = 330 and y = (1040 - 780) / 2 = 130. Without a primary
    // screen only the size is set.
    resize(kStartWidth, kStartHeight);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move((available.width() - kStartWidth) / 2, (available.height() - kStartHeight) / 2);
    }
}

void MainWindow::jobHandle()
{
    // Marks the start-up check as automatic, so that onCheckResponse stays silent unless there is
    // an update.
    m_manualUpdateCheck = false;
    business::update::UpdateManager::getInstance()->runCheckUpdate();
    // Done before show, so the window does not first appear elsewhere and then jump. The queued
    // files wait for a timer and therefore open only when the event loop runs, after show has
    // returned.
    adjustWindowSizeForDPI();
    show();
    if (!App::getInstance()->getCommOpenFilePath().isEmpty())
        QTimer::singleShot(1, this, &MainWindow::processFileQueueAsync);
}

void MainWindow::executeUpdateChecked(bool manual)
{
    // Set before the check starts, because onCheckResponse reads it to decide whether a missing
    // update is worth a message.
    m_manualUpdateCheck = manual;
    business::update::UpdateManager::getInstance()->runCheckUpdate();
}

// An available update is shown for automatic and manual checks alike; failures and "up to date"
// are reported only to a user who asked. Each path leaves m_manualUpdateCheck false, so one
// request gets at most one such message.
void MainWindow::onCheckResponse(Response rp)
{
    if (rp.hasUpdate) {
        // Cleared before exec, whose nested event loop may deliver another answer; that one must
        // not count as the reply to the request already served.
        m_manualUpdateCheck = false;
        UpdDlg dialog(rp, nullptr);
        dialog.exec();
        return;
    }
    if (!m_manualUpdateCheck)
        return;
    m_manualUpdateCheck = false;
    // A check that could not be made is no answer that the program is up to date.
    switch (rp.failure) {
    case CheckFailure::NoServerConfigured:
        MsgBox::showWarning(this, QStringLiteral("提示"),
                            QStringLiteral("无法检查更新：没有设置更新服务器的地址（设置项 UpdateServerUrl）。"));
        return;
    case CheckFailure::NoAnswer:
        MsgBox::showWarning(this, QStringLiteral("提示"), QStringLiteral("无法检查更新：更新服务器没有应答，请稍后重试。"));
        return;
    case CheckFailure::None:
        break;
    }
    MsgBox::showInformation(this, QStringLiteral("提示"), QStringLiteral("已经是最新版本,无需更新"), QMessageBox::Ok);
}

namespace {

// The avatar address comes from the web service's reply: only web addresses are fetched, never a file: or
// other scheme that would copy something local.
bool isWebAddress(const QUrl &url)
{
    // QUrl stores the scheme in lower case, so an address beginning with "HTTPS:" passes as well.
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

}  // namespace

// Prefers the picture already stored at the face path and downloads to that same path only when it
// is absent. With a null info or no usable address the avatar stays as it is, but the login status
// is still updated.
void MainWindow::UpdateUserInfo(int, UserInfo *info)
{
    m_avatarPath = QString::fromStdWString(UserManager::GetInstance()->getFacePath());
    if (!m_avatarPath.isEmpty() && QFileInfo::exists(m_avatarPath)) {
        m_titleBar->setOriginalAvatarPath(m_avatarPath, kAvatarRadius);
    } else if (info && !m_avatarPath.isEmpty() && isWebAddress(QUrl(QString::fromStdWString(info->faceUrl)))) {
        // The window may be closed before the download ends, so the callback holds a QPointer. The
        // path is copied because m_avatarPath may by then belong to another login.
        QPointer<MainWindow> self(this);
        const QString path = m_avatarPath;
        // The download reports on its own thread; the title bar is updated on the GUI thread.
        downloadFileAsync(QUrl(QString::fromStdWString(info->faceUrl)), path, [self, path](bool ok) {
            // The application object is the context, since the window may be gone; self is tested
            // inside the queued call, on the thread where the window is destroyed.
            QMetaObject::invokeMethod(
                qApp,
                [self, path, ok] {
                    if (self && ok && QFileInfo::exists(path))
                        self->m_titleBar->setOriginalAvatarPath(path, kAvatarRadius);
                },
                Qt::QueuedConnection);
        });
    }
    // Does not wait for the download, so a slow or failed picture does not hold back the logged-in
    // state.
    m_titleBar->updateLoginStatus(true);
}

void MainWindow::UpdateUserInfo(int loginType, const UserInfo &info)
{
    // The other overload takes a non-const pointer. The copy may end with this call, because the
    // download keeps only its own URL and path.
    UserInfo copy = info;
    UpdateUserInfo(loginType, &copy);
}

void MainWindow::updateLoginStatus(bool loggedIn)
{
    m_titleBar->updateLoginStatus(loggedIn);
}

void MainWindow::doUserAutoLogin()
{
    UserManager::GetInstance()->DoAutoLogin([this](UserInfo &user) { UpdateUserInfo(0, &user); });
}

void MainWindow::setWindTitle(const QString &title)
{
    // The two-argument arg fills both places in one pass, so a title that itself contains "%1"
    // stays intact. The title a.ofd gives "Marvane OFD-a.ofd".
    setWindowTitle(QStringLiteral("%1-%2").arg(QStringLiteral("Marvane OFD"), title));
}

void MainWindow::onTitleChanged(const TabInfo *tab)
{
    if (tab)
        setWindTitle(tab->title);
}

void MainWindow::onCurrentTabChanged(int index)
{
    qDebug() << "tab onCurrentTabChanged >>>>> " << index;
    // The title names the document shown.
    showTitleOfTab(index);
}

void MainWindow::showTitleOfTab(int index)
{
    const TabInfo *tab = TabBus::getInstance()->getTabInfo(index);
    if (!tab)
        return;  // a tab still being added: its own title comes with it
    if (tab->isHome)
        setWindowTitle(QStringLiteral("Marvane OFD"));
    else
        setWindTitle(tab->title);
}

// Removal comes before the title update because it shifts the records: with the start page at 0, a
// at 1 and b at 2, closing 1 moves b to 1, and the title is then looked up with the new positions.
// An index of -1 means no tab.
void MainWindow::onTabClose(int index)
{
    if (index == -1)
        return;
    TabBus::getInstance()->removeTab(index);
    // The tab shown next may keep the closed one's position, which the strip does not report as a change.
    showTitleOfTab(m_titleBar->getCurSel());
}

void MainWindow::onLoginedClicked()
{
    if (UserManager::GetInstance()->GetLoginStatus() == 1)
        return;
    // The web engine ends the whole process when it cannot start: say why instead, and keep the tabs.
    const QString reason = WebLoginDlg::unavailableReason();
    if (!reason.isEmpty()) {
        MsgBox::showInformation(this, QStringLiteral("登录"), reason, QMessageBox::Ok);
        return;
    }
    // An empty reason does not yet mean that the page component was created, so webView is tested
    // before the dialog runs.
    WebLoginDlg dialog(this, this);
    if (!dialog.webView()) {
        MsgBox::showInformation(this, QStringLiteral("登录"), QStringLiteral("网页组件无法加载，登录页面无法打开。"),
                                QMessageBox::Ok);
        return;
    }
    dialog.exec();
}

void MainWindow::onOnlineClicked()
{
    business_v2::BusinessCommAPI::openCustomer();
}

void MainWindow::toggleFullScreen()
{
    m_fullScreenWin.toggleFullScreen();
}

void MainWindow::startSlide()
{
    m_fullScreenWin.slideOpen(true);
}

Canvas *MainWindow::getCavas() const
{
    // The cast gives null for the start page and for an empty stack, so callers must expect a null
    // canvas whenever no document page is in front.
    auto *page = qobject_cast<Workbench *>(m_stackedWidget->currentWidget());
    return page && page->docHolder() ? page->docHolder()->canvas() : nullptr;
}

void MainWindow::setActivateWindow()
{
    // Raising and activating do not restore a minimized window, so that has to happen first.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    QApplication::setActiveWindow(this);
}

void MainWindow::changeEvent(QEvent *event)
{
    // The base class handles the event first, so receivers of windowStateChanged run after its own
    // handling.
    UiCtrl::FramelessMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        emit windowStateChanged();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Any URL list is accepted here without a look at the file types. Plain text is judged by its
    // ending alone, so of several lines only the last one counts.
    const QMimeData *data = event->mimeData();
    const QString text = data->hasText() ? data->text() : QString();
    // The OFD test trims the text and the PDF test does not, as users' file managers have always been
    // answered.
    const bool accepted = data->hasUrls() || text.trimmed().endsWith(QLatin1String(".ofd"), Qt::CaseInsensitive) ||
                          text.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    QStringList paths;
    if (data->hasText()) {
        const QStringList lines = data->text().trimmed().split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString entry = line.trimmed();
            if (entry.isEmpty())
                continue;
            const QUrl url(entry, QUrl::TolerantMode);
            if (url.scheme() == QLatin1String("file"))
                paths << url.toLocalFile();
        }
    } else if (data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile())
                paths << url.toLocalFile();
        }
    }
    // A path listed twice opens once, as the second call finds the tab of the first.
    for (const QString &path : paths)
        commandOpenFile(path, true);
    event->acceptProposedAction();
}
