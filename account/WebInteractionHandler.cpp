/*
 * Carries calls from a page's script to the program's signals. connectJavaScriptBridge publishes
 * this object on the web channel and then runs a script that defines the page functions. A call to
 * one of these comes back through the channel into a slot, which emits its signal only if the
 * view's address then has the trusted origin.
 */
#include "WebInteractionHandler.h"

#include <QtDebug>

#include "WebPageView.h"

namespace {

// The channel's callback runs only after the program has answered, so the page functions look up
// window.qtHandler at each call; a call that comes earlier logs an error and does nothing else.
const char *const kBridgeScript = R"JS(
(function () {
    new QWebChannel(qt.webChannelTransport, function (channel) {
        window.qtHandler = channel.objects.qtHandler;
        if (!window.qtHandler) {
            console.error("qtHandler object not registered");
            return;
        }
        console.log("WebChannel initialized, qtHandler:", window.qtHandler);
    });
    window.JsQQLogin = function () {
        if (window.qtHandler) { window.qtHandler.onJsQQLogin(); return; }
        console.error("JsQQLogin: qtHandler not available");
    };
    window.JsOnlineService = function () {
        if (window.qtHandler) { window.qtHandler.onJsOnlineService(); return; }
        console.error("JsOnlineService: qtHandler not available");
    };
    if (!window.external) { window.external = {}; }
    window.external.JsQQLogin = window.JsQQLogin;
    window.external.JsOnlineService = window.JsOnlineService;
    console.log("WebInteractionHandler: All JS functions initialized");
})();
)JS";

}  // namespace

WebInteractionHandler::WebInteractionHandler(WebPageView *view, QObject *parent) : QObject(parent), m_view(view) {}

// A missing port counts as the scheme's default, so an https address without a port equals the
// same one with port 443. An invalid address equals nothing, not even another invalid one, which
// is why an unset trusted origin admits no page.
bool WebInteractionHandler::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.isValid() && b.isValid() && a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(a.scheme() == "https" ? 443 : 80) == b.port(b.scheme() == "https" ? 443 : 80);
}

void WebInteractionHandler::connectJavaScriptBridge()
{
    if (m_bridgeConnected)
        return;
    // Leaves the flag unset, so a later call can try again.
    if (!m_view || !m_view->widget()) {
        qWarning("WebView or WebPage is not connectJavaScriptBridge");
        return;
    }
    m_bridgeConnected = true;
    // Comes first because publishing also runs the client script that defines QWebChannel, which
    // the bridge script uses.
    setupWebChannel();
    injectJavaScriptBridge();
}

void WebInteractionHandler::setupWebChannel()
{
    if (!m_view->publishObject(QStringLiteral("qtHandler"), this))
        qWarning("Failed to load qwebchannel.js");
}

void WebInteractionHandler::injectJavaScriptBridge()
{
    m_view->runJavaScript(QString::fromUtf8(kBridgeScript));
}

bool WebInteractionHandler::callerTrusted(const char *function) const
{
    // Without a view the address is empty, hence invalid, and the call is refused.
    const QUrl page = m_view ? m_view->url() : QUrl();
    if (sameOrigin(page, m_trustedOrigin))
        return true;
    qWarning("WebInteractionHandler: %s from an untrusted page ignored: %s", function,
             qPrintable(page.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo |
                                      QUrl::RemovePath)
                            .toString()));
    return false;
}

void WebInteractionHandler::onJsQQLogin()
{
    if (!callerTrusted("JsQQLogin"))
        return;
    qDebug("WebInteractionHandler: JsQQLogin called");
    emit jsQQLoginCalled();
}

void WebInteractionHandler::onJsOnlineService()
{
    if (!callerTrusted("JsOnlineService"))
        return;
    qDebug("WebInteractionHandler: JsOnlineService called");
    emit jsOnlineServiceCalled();
}
