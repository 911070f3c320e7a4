// The JavaScript bridge's connect-once guard, over a page view that records what the bridge does to its page
// (the real web engine's bridge runs in the web login test).
#include <gtest/gtest.h>

#include <QMetaObject>
#include <QSignalSpy>
#include <QWidget>

#include "WebInteractionHandler.h"
#include "WebPageView.h"

namespace {

// A page view without a web engine. A call from its page goes through every bridge script that was run in
// it, the way each injection would define the page functions and reach the published handler again.
class RecordingPageView : public WebPageView {
public:
    QWidget *widget() const override { return const_cast<QWidget *>(&widget_); }
    void load(const QUrl &url) override { url_ = url; }
    QUrl url() const override { return url_; }
    void toPlainText(const std::function<void(const QString &)> &done) override { done(QString()); }
    void runJavaScript(const QString &script, const std::function<void(const QVariant &)> &) override
    {
        scripts << script;
    }
    bool publishObject(const QString &name, QObject *object) override
    {
        ++publications;
        published = name == QLatin1String("qtHandler") ? object : nullptr;
        return true;
    }
    void unpublishObjects() override { published = nullptr; }

    // The page calls JsQQLogin once.
    void pageCallsQQLogin()
    {
        for (const QString &script : scripts)
            if (published && script.contains(QLatin1String("window.JsQQLogin = function")))
                QMetaObject::invokeMethod(published, "onJsQQLogin");
    }

    QStringList scripts;
    int publications = 0;
    QObject *published = nullptr;

private:
    QWidget widget_;
    QUrl url_;
};

TEST(JavaScriptBridge, ASecondPageLoadDoesNotConnectTheBridgeAgain)
{
    RecordingPageView view;
    const QUrl page(QStringLiteral("https://service.example/user/wx"));
    WebInteractionHandler handler(&view);
    handler.setTrustedOrigin(page);
    QSignalSpy called(&handler, &WebInteractionHandler::jsQQLoginCalled);

    // The login dialog connects the bridge at the end of every page load.
    for (const char *path : {"/user/wx", "/user/qq"}) {
        view.load(page.resolved(QUrl(QString::fromLatin1(path))));
        handler.connectJavaScriptBridge();
    }
    EXPECT_EQ(view.publications, 1);
    EXPECT_EQ(view.scripts.size(), 1) << "one bridge script";

    view.pageCallsQQLogin();
    EXPECT_EQ(called.size(), 1) << "one call from the page reaches the handler once";
}

}  // namespace
