// The web engine module: the one place that links the web engine. The program loads it on first use
// through WebPageView::create.
#include <QFile>
#include <QPointer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "WebPageView.h"

namespace {

// Puts a QWebEngineView behind the WebPageView interface. The widget also belongs to its Qt
// parent, which may delete it first; the QPointer then turns null, the methods do nothing or
// return an empty value, and the destructor deletes nothing.
class WebEnginePageView : public WebPageView {
public:
    explicit WebEnginePageView(QWidget *parent) : m_view(new QWebEngineView(parent)) {}
    ~WebEnginePageView() override { delete m_view.data(); }

    QWidget *widget() const override { return m_view.data(); }
    void load(const QUrl &url) override
    {
        if (m_view)
            m_view->load(url);
    }
    QUrl url() const override { return m_view ? m_view->url() : QUrl(); }
    void toPlainText(const std::function<void(const QString &)> &done) override
    {
        // With the widget gone, `done` is never called.
        if (m_view)
            m_view->page()->toPlainText(done);
    }
    void runJavaScript(const QString &script, const std::function<void(const QVariant &)> &done) override
    {
        if (!m_view)
            return;
        // World 0 is the one the page's own scripts run in, so what a script defines on window is
        // visible to them.
        if (done)
            m_view->page()->runJavaScript(script, 0, done);
        else
            m_view->page()->runJavaScript(script, 0);
    }
    bool publishObject(const QString &name, QObject *object) override
    {
        if (!m_view)
            return false;
        // The page does not own its channel through setWebChannel, so the earlier one is deleted
        // here before it is replaced.
        unpublishObjects();
        auto *channel = new QWebChannel(m_view->page());
        channel->registerObject(name, object);
        m_view->page()->setWebChannel(channel, 0);
        // The client script that ships with Qt WebChannel.
        QFile script(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (!script.open(QIODevice::ReadOnly))
            return false;
        m_view->page()->runJavaScript(QString::fromUtf8(script.readAll()), 0);
        return true;
    }
    void unpublishObjects() override
    {
        if (!m_view || !m_view->page()->webChannel())
            return;
        QWebChannel *channel = m_view->page()->webChannel();
        // Detached before it is deleted, so that the page never holds a pointer to a dead channel.
        m_view->page()->setWebChannel(nullptr);
        delete channel;
    }

private:
    QPointer<QWebEngineView> m_view;
};

}  // namespace

// C linkage keeps the name unmangled, so the program can find it by the text in
// kCreateWebPageViewSymbol; the two must stay equal. The caller owns the result.
extern "C" Q_DECL_EXPORT WebPageView *marvane_create_web_page_view(QWidget *parent)
{
    return new WebEnginePageView(parent);
}
