#include "WebPageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QtDebug>

// Qt's own functions behind QOpenGLContext::globalShareContext(); exported by Qt GUI.
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

QString &moduleFolder()
{
    static QString folder;
    return folder;
}

void deleteShareContext()
{
    QOpenGLContext *context = qt_gl_global_share_context();
    qt_gl_set_global_share_context(nullptr);
    delete context;
}

// Web views share their OpenGL contexts with the rest of the application through one global context, and the
// web engine cannot run without it. The application makes it at start when asked to; the program does not
// ask (setting OpenGL up then delays the first window by seconds on a busy machine), and Qt has no public way
// to make it later, so it is made here, before the web engine loads and before any other OpenGL context
// exists. Qt's public getter must then answer it: if a Qt update changed that, say so instead of failing
// silently inside the web engine.
void ensureSharedOpenGLContext()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create())
        qWarning("web view: the shared OpenGL context could not be created");
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(deleteShareContext);
    if (QOpenGLContext::globalShareContext() != context)
        qWarning("web view: Qt did not take the shared OpenGL context; web views may fail");
}

CreateWebPageView loadModule()
{
    static CreateWebPageView create = [] {
        ensureSharedOpenGLContext();
        const QString folder = moduleFolder().isEmpty() ? QCoreApplication::applicationDirPath() : moduleFolder();
        QLibrary module(QDir(folder).filePath(QStringLiteral("libmarvane_webengine.so")));
        auto found = reinterpret_cast<CreateWebPageView>(module.resolve(kCreateWebPageViewSymbol));
        if (!found)
            qWarning().noquote() << "web view: the web engine module could not be loaded:" << module.errorString();
        // The module stays loaded for the rest of the run (QLibrary unloads only when asked to).
        return found;
    }();
    return create;
}

}  // namespace

std::unique_ptr<WebPageView> WebPageView::create(QWidget *parent)
{
    const CreateWebPageView create = loadModule();
    return std::unique_ptr<WebPageView>(create ? create(parent) : nullptr);
}

void WebPageView::setModuleFolder(const QString &folder)
{
    moduleFolder() = folder;
}
