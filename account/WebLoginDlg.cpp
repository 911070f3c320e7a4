/*
 * Takes a login from the first page to the logged-in user. The constructor checks that a page can
 * be shown, builds the view and its script bridge, and loads the first login page. When a load
 * finishes on the service's own origin, the page text is decoded and parsed, and a good reply ends
 * in onLoginCallback, which closes the dialog and hands the user to UserManager and the observer.
 * The login type kept in UserManager goes with the page: 3 for "/user/wx", 2 for "/user/qq".
 */
#include "WebLoginDlg.h"

#include "AccountSettings.h"
#include "BusinessParam.h"
#include "DialogTitleRow.h"
#include "LoginObserver.h"
#include "PhpCurrencyEncrypt.h"
#include "SvgButton.h"
#include "SvgLabel.h"
#include "UserBodyParse.h"
#include "UserManager.h"
#include "WebEngineReadiness.h"
#include "WebInteractionHandler.h"
#include "WebPageView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkProxyFactory>
#include <QtDebug>

namespace {

// Addresses are logged without query, fragment and user info: the query carries signed parameters and
// third-party login pages carry authorisation codes there.
QString loggable(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

}  // namespace

WebLoginDlg::WebLoginDlg(QWidget *parent, LoginObserver *observer)
    : UiCtrl::DraggableWindow<QDialog>(10, parent, true), observer_(observer)
{
    resize(750, 630);
    setModal(true);
    m_rootWidget->setStyleSheet("#rootWidget { background-color: #FFFFFF}");
    m_titleBar->setStyleSheet("#titleBar { background-color: #FFFFFF; }");
    m_titleBar->setFixedHeight(30);
    m_clientWidget->setStyleSheet("#clientWidget { background-color: #FFFFFF; }");
    // Must be set before setupContent, which hands it to the bridge as the trusted origin;
    // loadFinished compares each page with it too.
    serviceOrigin_ = QUrl(QString::fromStdString(business::AccountSettings::current().webServiceUrl));
    initTitleBar();
    setupContent();
}

WebLoginDlg::~WebLoginDlg()
{
    // The page must forget its channel before the channel goes: it would reach it again while it closes.
    if (webView_)
        webView_->unpublishObjects();
    // Deleted by hand, although it is a child of the dialog: Qt would delete it only after the
    // members, and it holds a plain pointer to the view that goes next.
    delete jsHandler_;
    jsHandler_ = nullptr;
    webView_.reset();
}

void WebLoginDlg::initTitleBar()
{
    const DialogTitleRow row = buildDialogTitleRow(m_titleBar, "登录", ":/Skin/themes/logo_60.svg");
    logoLabel_ = row.logo;
    closeButton_ = row.closeButton;
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

QString WebLoginDlg::unavailableReason()
{
    // Tested first, so without an address the engine's conditions are not examined.
    if (business::AccountSettings::current().webServiceUrl.empty())
        return QStringLiteral("登录尚未配置：没有设置网络服务地址。");
    return WebEngineReadiness::problem();
}

void WebLoginDlg::setupContent()
{
    m_clientLayout->setContentsMargins(1, 1, 1, 1);
    m_clientLayout->setSpacing(0);
    const QString reason = unavailableReason();
    // Returns before WebPageView::create, which would load the engine. The view and the handler
    // stay null, and no slot that uses them has been connected.
    if (!reason.isEmpty()) {
        qWarning().noquote() << "login:" << reason;
        UserManager::GetInstance()->SetCurrentLogintType(3);
        return;
    }
    webView_ = WebPageView::create(this);
    if (!webView_) {
        UserManager::GetInstance()->SetCurrentLogintType(3);
        return;
    }
    QWidget *view = webView_->widget();
    m_clientLayout->addWidget(view);
    // This setting holds for the whole application, not for this view alone.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    // Connected by name because the view is known here only as a QWidget; the class that declares
    // these signals lives in the module. A misspelt name would show only at run time.
    connect(view, SIGNAL(titleChanged(QString)), this, SLOT(titleChanged(QString)));
    connect(view, SIGNAL(urlChanged(QUrl)), this, SLOT(OnurlChanged(QUrl)));
    connect(view, SIGNAL(loadFinished(bool)), this, SLOT(loadFinished(bool)));

    delete jsHandler_;
    jsHandler_ = new WebInteractionHandler(webView_.get(), this);
    jsHandler_->setTrustedOrigin(serviceOrigin_);
    connect(jsHandler_, &WebInteractionHandler::jsQQLoginCalled, this, &WebLoginDlg::onJsQQLoginCalled);

    UserManager::GetInstance()->SetCurrentLogintType(3);
    // Loaded last, when the signals are connected and the handler exists, so the first
    // loadFinished is not missed and finds both.
    loadLoginPage("/user/wx");
    view->show();
}

void WebLoginDlg::loadLoginPage(const char *path)
{
    const std::string base = business::AccountSettings::current().webServiceUrl;
    if (base.empty()) {
        qWarning("login: no web service address is configured");
        return;
    }
    // The path is appended as it stands, so it has to bring its own leading slash.
    const std::string address = business_v2::GenerateParamPairs::generateUrlWithParams(base + path, {});
    if (webView_)
        webView_->load(QUrl(QString::fromStdString(address)));
}

void WebLoginDlg::OnurlChanged(const QUrl &url)
{
    qDebug() << "URL =" << loggable(url);
}

void WebLoginDlg::titleChanged(const QString &title)
{
    // A page without a title is titled with its address, query included: log what comes before it.
    qDebug() << "title =" << title.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
}

void WebLoginDlg::onJsQQLoginCalled()
{
    UserManager::GetInstance()->SetCurrentLogintType(2);
    loadLoginPage("/user/qq");
}

void WebLoginDlg::loadFinished(bool)
{
    // No null checks are needed: setupContent connects this slot only when there is a view, and
    // starts the first load after making the handler.
    jsHandler_->connectJavaScriptBridge();
    const QUrl pageUrl = webView_->url();
    // Only the service's own pages can carry a login reply: any other page's text is never read.
    if (!WebInteractionHandler::sameOrigin(pageUrl, serviceOrigin_)) {
        qDebug() << "login: page of another origin not read:" << loggable(pageUrl);
        return;
    }
    webView_->toPlainText([this, pageUrl](const QString &text) {
        qDebug() << "login data:" << text.size() << "characters";
        // The text arrives later, when the view may already show another page. Comparing the
        // address with the one noted at load time drops text that was asked for on a page since
        // left.
        if (text.isEmpty() || webView_->url() != pageUrl)
            return;
        const QByteArray bytes = text.toUtf8();
        parseLoginMessage(std::vector<char>(bytes.begin(), bytes.end()));
    });
}

void WebLoginDlg::parseLoginMessage(const std::vector<char> &bytes)
{
    if (bytes.empty())
        return;
    try {
        const std::string reply = business::PhpCurrencyEncrypt::PhpDecode(std::string(bytes.begin(), bytes.end()));
        if (reply.empty())
            return;
        UserBodyParse *parser = UserManager::GetInstance()->Parse();
        // Stands in when UserManager holds no parser, which is so until Init has set one up.
        UserBodyParse fallback(UserManager::GetInstance());
        (parser ? parser : &fallback)
            ->ParseLoginData(reply, [this](std::shared_ptr<void> record) { onLoginCallback(std::move(record)); });
    } catch (const std::exception &) {
        // Not a reply: the next page may bring one.
    }
}

void WebLoginDlg::onLoginCallback(std::shared_ptr<void> record)
{
    // The cast checks nothing, so the parser must pass a LoginStatus here. A null record stays
    // null and is turned away by the next test.
    auto status = std::static_pointer_cast<LoginStatus>(record);
    if (!status || status->status != 1)
        return;
    hide();
    // An exec() that is waiting returns only when control is back in its event loop, so by then
    // the user has been adopted and the observer told. `status` keeps the user's data alive
    // through both calls.
    done(QDialog::Accepted);
    UserManager::GetInstance()->OnLoginSucess(&status->info);
    if (observer_)
        observer_->UpdateUserInfo(status->loginType, status->info);
}
