#pragma once
// An embedded web page. The web engine is large and slow to start: merely loading it makes the application
// set up OpenGL, which costs a second or more before the first window can show. It therefore lives in a
// module of its own beside the program (libmarvane_webengine.so) with the web channel, loaded the first
// time a page is made, and this interface is all the rest of the program sees of them.
#include <functional>
#include <memory>

#include <QString>
#include <QUrl>
#include <QVariant>

class QObject;
class QWidget;

class WebPageView {
public:
    virtual ~WebPageView() = default;

    // The view widget. It carries the web view's signals loadFinished(bool), urlChanged(QUrl) and
    // titleChanged(QString); connect to them by name.
    virtual QWidget *widget() const = 0;
    virtual void load(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    // The page's text, handed over once it is known (asynchronously).
    virtual void toPlainText(const std::function<void(const QString &)> &done) = 0;
    // Runs the script in the page's own world; `done` (when set) gets its result.
    virtual void runJavaScript(const QString &script, const std::function<void(const QVariant &)> &done = {}) = 0;
    // Publishes `object` to the page's scripts under `name` through a web channel (replacing an earlier
    // channel) and runs the channel's client script in the page; false when that script is missing.
    virtual bool publishObject(const QString &name, QObject *object) = 0;
    // The page forgets its channel and the channel goes; call it before a published object goes, or the
    // page would reach the object while it closes.
    virtual void unpublishObjects() = 0;

    // A page view inside `parent`; the view widget is deleted with this object. Null (with a warning) when
    // the web engine module cannot be loaded.
    static std::unique_ptr<WebPageView> create(QWidget *parent);
    // Where the module is looked for; the program's folder unless a test chose another.
    static void setModuleFolder(const QString &folder);
};

// What the module exports, by this name.
using CreateWebPageView = WebPageView *(*)(QWidget *parent);
inline constexpr const char *kCreateWebPageViewSymbol = "marvane_create_web_page_view";
