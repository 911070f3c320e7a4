// The web login and its JavaScript bridge in a real web engine, against the web service stand-in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMutex>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "AccountSettings.h"
#include "AccountTestEnv.h"
#include "GuiTestSupport.h"
#include "KitFonts.h"
#include "LoginObserver.h"
#include "MarvaneResources.h"
#include "PhpCurrencyEncrypt.h"
#include "ProfileString.h"
#include "UserManager.h"
#include "WebInteractionHandler.h"
#include "WebLoginDlg.h"
#include "WebPageView.h"
#include "WebServiceStandIn.h"

using namespace marvane::test;

namespace {

struct RecordingObserver : LoginObserver {
    int logins = 0;
    int loginType = 0;
    UserInfo user;
    void UpdateUserInfo(int type, const UserInfo &info) override
    {
        ++logins;
        loginType = type;
        user = info;
    }
    void updateLoginStatus(bool) override {}
};

std::string replyPage(const std::string &json)
{
    return business::PhpCurrencyEncrypt::PhpEncode(json);
}

ServerReply textReply(const std::string &text)
{
    ServerReply reply;
    reply.body = text;
    reply.headers.push_back({"Content-Type", "text/plain; charset=utf-8"});
    return reply;
}

bool evaluate(WebPageView *view, const QString &script)
{
    bool done = false, result = false;
    view->runJavaScript(script, [&](const QVariant &value) {
        result = value.toBool();
        done = true;
    });
    for (int i = 0; i < 200 && !done; ++i)
        QTest::qWait(50);
    return done && result;
}

// Waits until the page's bridge reaches the handler.
bool bridgeReady(WebPageView *view)
{
    for (int i = 0; i < 200; ++i) {
        if (evaluate(view, "!!window.qtHandler"))
            return true;
        QTest::qWait(50);
    }
    return false;
}

// Messages may come from the web engine's threads too.
QMutex messagesMutex;
QStringList messages;
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    QMutexLocker lock(&messagesMutex);
    messages.push_back(text);
}

class WebLoginTest : public testing::Test {
protected:
    WebLoginTest()
    {
        business::AccountSettings settings = business::AccountSettings::defaults();
        settings.webServiceUrl = service_.baseUrl();
        business::AccountSettings::set(settings);
        UserManager::GetInstance()->Init();
        if (UserManager::GetInstance()->GetLoginStatus() == 1)
            UserManager::GetInstance()->LoginOut();
    }
    ~WebLoginTest() override { business::AccountSettings::reset(); }

    QString iniValue(const wchar_t *key) const
    {
        wchar_t out[64] = L"";
        GetPrivateProfileString(L"UserInfo", key, L"", out, 64, UserManager::GetInstance()->userIniPath());
        return QString::fromWCharArray(out);
    }

    TemporaryHome home_;
    WebServiceStandIn service_;
    const std::string validReply_ =
        R"({"status":"ok","login_type":"qq","user_id":"4242","onlyid":"u42","nick":"Li+Lei","figure_url":""})";
};

TEST_F(WebLoginTest, BridgeEmitsOncePerCallAndConnectsOnce)
{
    const std::unique_ptr<WebPageView> view = WebPageView::create(nullptr);
    ASSERT_NE(view, nullptr) << "the web engine module loads";
    // The web engine needs the application's shared OpenGL context, made when the module loaded.
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
    WebInteractionHandler handler(view.get());
    handler.setTrustedOrigin(QUrl(QString::fromStdString(service_.baseUrl())));
    QSignalSpy called(&handler, &WebInteractionHandler::jsQQLoginCalled);
    QSignalSpy loaded(view->widget(), SIGNAL(loadFinished(bool)));
    view->load(QUrl(QString::fromStdString(service_.url("/customerService/service"))));
    ASSERT_TRUE(loaded.wait(30000));
    handler.connectJavaScriptBridge();
    handler.connectJavaScriptBridge();  // a second connect changes nothing
    ASSERT_TRUE(bridgeReady(view.get()));
    evaluate(view.get(), "window.external.JsQQLogin(); JsQQLogin(); true");
    ASSERT_TRUE(QTest::qWaitFor([&] { return called.size() == 2; }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(called.size(), 2) << "each call reaches the handler once";

    WebInteractionHandler noView(nullptr);
    messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    noView.connectJavaScriptBridge();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(messages.contains("WebView or WebPage is not connectJavaScriptBridge"));
}

TEST_F(WebLoginTest, QqPageReplyLogsTheUserIn)
{
    service_.setRoute("/user/qq", [&](const ServerRequest &) { return textReply(replyPage(validReply_)); });
    RecordingObserver observer;
    WebLoginDlg dialog(nullptr, &observer);
    dialog.show();
    EXPECT_EQ(UserManager::GetInstance()->GetCurrentLoginType(), 3);
    ASSERT_NE(dialog.webView(), nullptr);
    ASSERT_TRUE(bridgeReady(dialog.webView()));

    messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    evaluate(dialog.webView(), "window.external.JsQQLogin(); true");  // the page asks for the QQ login
    ASSERT_TRUE(QTest::qWaitFor([&] { return observer.logins == 1; }, 30000));
    qInstallMessageHandler(previous);

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(UserManager::GetInstance()->GetLoginStatus(), 1);
    EXPECT_EQ(UserManager::GetInstance()->GetCurrentLoginType(), 2);
    EXPECT_EQ(observer.loginType, 2);
    EXPECT_EQ(observer.user.userId, 4242);
    EXPECT_EQ(observer.user.nickname, L"Li Lei");
    EXPECT_EQ(iniValue(L"UserID"), "4242");
    // Neither the reply nor a signed query reaches the log.
    const std::string page = replyPage(validReply_);
    for (const QString &line : messages) {
        EXPECT_FALSE(line.contains(QString::fromStdString(page.substr(0, 16)))) << line.toStdString();
        EXPECT_FALSE(line.contains("data=")) << line.toStdString();
        EXPECT_FALSE(line.contains("sign=")) << line.toStdString();
    }
    UserManager::GetInstance()->LoginOut();
}

TEST_F(WebLoginTest, ARefusedReplyKeepsTheDialogOpenUntilAValidOne)
{
    service_.setRoute("/user/wx", [&](const ServerRequest &) {
        return textReply(replyPage(R"({"status":"fail","msg":"no"})"));
    });
    service_.setRoute("/again", [&](const ServerRequest &) { return textReply(replyPage(validReply_)); });
    RecordingObserver observer;
    WebLoginDlg dialog(nullptr, &observer);
    dialog.show();
    ASSERT_NE(dialog.webView(), nullptr);
    QSignalSpy loaded(dialog.webView()->widget(), SIGNAL(loadFinished(bool)));
    ASSERT_TRUE(loaded.wait(30000));
    QTest::qWait(300);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(UserManager::GetInstance()->GetLoginStatus(), 0);

    dialog.webView()->load(QUrl(QString::fromStdString(service_.url("/again"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return observer.logins == 1; }, 30000));
    EXPECT_EQ(UserManager::GetInstance()->GetLoginStatus(), 1);
    UserManager::GetInstance()->LoginOut();
}

TEST_F(WebLoginTest, PagesOfAnotherOriginAreNeverRead)
{
    WebServiceStandIn other;
    other.setRoute("/evil", [&](const ServerRequest &) { return textReply(replyPage(validReply_)); });
    service_.setRoute("/user/wx", [&](const ServerRequest &) {
        ServerReply reply;
        reply.status = 302;
        reply.headers.push_back({"Location", other.url("/evil")});
        return reply;
    });
    RecordingObserver observer;
    WebLoginDlg dialog(nullptr, &observer);
    dialog.show();
    ASSERT_NE(dialog.webView(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.webView()->url().port() == other.server().port(); }, 30000));
    ASSERT_TRUE(bridgeReady(dialog.webView()));
    evaluate(dialog.webView(), "window.external.JsQQLogin(); true");
    QTest::qWait(1000);
    EXPECT_EQ(observer.logins, 0);
    EXPECT_EQ(UserManager::GetInstance()->GetLoginStatus(), 0);
    EXPECT_EQ(UserManager::GetInstance()->GetCurrentLoginType(), 3);  // the untrusted call changed nothing
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(WebLoginTest, ClosingFirstLeavesTheUserLoggedOut)
{
    {
        WebLoginDlg dialog(nullptr, nullptr);
        dialog.show();
        dialog.reject();
    }
    EXPECT_EQ(UserManager::GetInstance()->GetLoginStatus(), 0);
    EXPECT_EQ(UserManager::GetInstance()->GetCurrentLoginType(), 3);
}

// The login frame around the page: its title row shows whole. The same test runs at a device-pixel ratio of 2.
TEST_F(WebLoginTest, NoTextIsCutOffInTheFrame)
{
    WebLoginDlg dialog(nullptr, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    EXPECT_EQ(clippedTexts(dialog).join(" | ").toStdString(), "") << "device-pixel ratio " << dialog.devicePixelRatioF();
    dialog.reject();
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's defaults for this executable only (ASAN_OPTIONS and LSAN_OPTIONS still add to them): the
// web engine's own faults, which no test of ours can mend. Qt WebEngine's browser side frees one of its own
// objects through a pointer of another size (a sized delete in WebContentsAdapter's destructor); that check
// cannot be suppressed by function, so it is off here. Its engine threads keep their objects (with the udev
// monitor and fontconfig state they opened) at exit, reached only from inside the engine, whose frames end the
// fast unwinder's stacks: those leaks are matched by library. Every other check stays on in this executable,
// and every other test executable keeps all of them.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\nleak:libudev.so\nleak:libfontconfig.so\n";
}
#endif

int main(int argc, char **argv)
{
    // As in the program: no shared OpenGL contexts asked for at start; loading the web engine module sets
    // them up.
    QApplication app(argc, argv);
    WebPageView::setModuleFolder(QStringLiteral(MARVANE_WEBENGINE_DIR));
    initMarvaneResources();
    installKitFontSubstitutions();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
