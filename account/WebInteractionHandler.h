#pragma once
// Lets the page of an embedded web view call into the program: the handler is published on a web channel
// as "qtHandler", and a small script defines the page functions JsQQLogin and JsOnlineService (also on
// window.external). Only pages of the trusted origin reach the handler's slots.
#include <QObject>
#include <QUrl>

class WebPageView;

class WebInteractionHandler : public QObject {
    Q_OBJECT
public:
    WebInteractionHandler(WebPageView *view, QObject *parent = nullptr);

    // Pages of this origin (scheme, host and port) may call the slots; calls from any other page are logged
    // and ignored. Without a trusted origin no page may.
    void setTrustedOrigin(const QUrl &origin) { m_trustedOrigin = origin; }

    // Sets the bridge up once, when the view has a page.
    void connectJavaScriptBridge();
    void setupWebChannel();
    void injectJavaScriptBridge();

    static bool sameOrigin(const QUrl &a, const QUrl &b);

signals:
    void jsQQLoginCalled();
    void jsOnlineServiceCalled();

public slots:
    void onJsQQLogin();
    void onJsOnlineService();

private:
    bool callerTrusted(const char *function) const;

    WebPageView *m_view = nullptr;
    bool m_bridgeConnected = false;
    QUrl m_trustedOrigin;
};
