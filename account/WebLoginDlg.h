#pragma once
// The login dialog: the web service's login pages in an embedded web view, first "/user/wx", and
// "/user/qq" when the page asks for it through the bridge. After each page load of the service's own
// origin the page text is read as an enciphered login reply; a reply with status 1 logs the user in.
#include <QDialog>
#include <QUrl>

#include <memory>
#include <vector>

#include "DraggableWindow.h"

class LoginObserver;
class SvgButton;
class SvgLabel;
class WebInteractionHandler;
class WebPageView;

class WebLoginDlg : public UiCtrl::DraggableWindow<QDialog> {
    Q_OBJECT
public:
    // observer: told about a successful login (the main window); may be null.
    explicit WebLoginDlg(QWidget *parent = nullptr, LoginObserver *observer = nullptr);
    ~WebLoginDlg() override;

    // Why no login page can be shown now, as a sentence for the user: no web service address is set, or
    // the web engine cannot start in this process (it would end the program). Empty when login can go on.
    // Ask before building the dialog: a dialog built anyway stays empty and never starts the engine.
    static QString unavailableReason();

    // The page view; null when the web engine was not started or could not be loaded (the dialog then stays
    // empty).
    WebPageView *webView() const { return webView_.get(); }

private slots:
    void OnurlChanged(const QUrl &url);
    void titleChanged(const QString &title);
    void loadFinished(bool ok);
    void onJsQQLoginCalled();

private:
    void initTitleBar();
    void setupContent();
    void loadLoginPage(const char *path);
    void parseLoginMessage(const std::vector<char> &bytes);
    void onLoginCallback(std::shared_ptr<void> record);

    SvgLabel *logoLabel_ = nullptr;
    SvgButton *closeButton_ = nullptr;
    std::unique_ptr<WebPageView> webView_;
    WebInteractionHandler *jsHandler_ = nullptr;
    LoginObserver *observer_ = nullptr;
    QUrl serviceOrigin_;
};
