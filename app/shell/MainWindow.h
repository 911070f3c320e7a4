#pragma once
// The program's one top-level window: the title bar with the tab strip on top, a stack with one page per
// tab below (the start page first, then one workbench per document). Every way an existing file reaches a
// tab (command line, second process, start page, file dialog, drag and drop) ends in commandOpenFile.
#include "LoginObserver.h"
#include <functional>

#include <QPointer>
#include <QString>

#include "Engineer.h"
#include "FramelessMainWindow.h"
#include "FullScreenWin.h"
#include "StartupHost.h"
#include "UpdateManager.h"
#include "WorkbenchHost.h"

class QShortcut;
class QStackedWidget;
class Startup;
class TitleBar;
class Workbench;
struct TabInfo;
struct UserInfo;

class MainWindow : public UiCtrl::FramelessMainWindow,
                   public FullScreenWin::Delegate,
                   public LoginObserver,
                   public StartupHost,
                   public WorkbenchHost
{
    Q_OBJECT
public:
    // Runs the open-file dialog: (parent, caption, start folder, filter) -> the chosen path or empty. Tests
    // install their own.
    using FileDialog = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    static void setFileDialog(FileDialog dialog);

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens a file in a new tab; false for an empty path and for a file that already has a tab (which is
    // then left as it is). `activate` brings the window forward.
    bool commandOpenFile(const QString &path, bool activate);
    // A new tab for the path (may be empty: "新建"), nothing loaded.
    Workbench *openDocument(const QString &path);
    bool openFile(const QString &path) override;
    void openFileDialog() override;
    void openCurWorkbenchFileDialog(Workbench *workbench) override;
    void closeWindow() override;
    void showHomeTab() override;
    bool generateEmptyFile(const Engineer::DocumentFormat &format) override;
    bool generateImageDocument(const Engineer::DocumentFormat &format, const QString &imagePath) override;
    // Opens the paths the application object queued from the command line.
    void processFileQueueAsync();
    // Update check, size and place, show, then the queued files.
    void jobHandle();
    // Invokable by name: the about dialog, a level below the shell, asks for a manual check this way.
    Q_INVOKABLE void executeUpdateChecked(bool manual);
    // Shows the logged-in user's avatar (the number is not used).
    void UpdateUserInfo(int, UserInfo *info);
    // The web login's report of a new login.
    void UpdateUserInfo(int loginType, const UserInfo &info) override;
    void updateLoginStatus(bool loggedIn) override;
    void doUserAutoLogin();
    void setWindTitle(const QString &title);
    void startSlide() override;
    Canvas *getCavas() const override;
    void setActivateWindow();
    void adjustWindowSizeForDPI();
    void initControllStyle() {}

    // Where new documents are written: an owner-only folder of the program in the user's cache.
    static QString newDocumentFolder();
    // Reserves the first free name of a template ("newofd%1.ofd") in the folder by creating it exclusively;
    // empty when the folder is unusable.
    static QString reserveNewDocumentPath(const QString &folder, const QString &nameTemplate);

    TitleBar *titleBar() const { return m_titleBar; }
    QStackedWidget *stackedWidget() const { return m_stackedWidget; }
    Startup *startup() const;
    FullScreenWin &fullScreenWin() { return m_fullScreenWin; }
    bool manualUpdateCheck() const { return m_manualUpdateCheck; }
    QString avatarPath() const { return m_avatarPath; }

signals:
    void windowStateChanged();

public slots:
    void onCurrentTabChanged(int index);
    void onNewDocumentClicked();
    void onLoginedClicked();
    void onOnlineClicked();
    bool onOpenDocument(QString filePath);
    void onTabClose(int index);
    void toggleFullScreen() override;
    void onTitleChanged(const TabInfo *tab);
    void onCheckResponse(Response rp);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The title of the tab at a strip position: its document's, or the program's name alone for the start page;
    // nothing for a position without a registered tab.
    void showTitleOfTab(int index);
    bool generate(const QString &nameTemplate, const std::function<bool(Workbench *, const QString &)> &make);
    QString runFileDialog();

    QStackedWidget *m_stackedWidget;
    TitleBar *m_titleBar;
    QPointer<Startup> m_startup;
    QShortcut *m_fullScreenShortcut;
    FullScreenWin m_fullScreenWin;
    QString m_avatarPath;
    bool m_manualUpdateCheck = false;
};
