#include "Workbench.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "Canvas.h"
#include "MainWindow.h"
#include "Toolbar.h"

namespace {

Engineer::HandlerFactory &handlerFactory()
{
    static Engineer::HandlerFactory factory;
    return factory;
}

Workbench::ErrorReport &errorReport()
{
    static Workbench::ErrorReport report;
    return report;
}

QVBoxLayout *tightLayout(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

HolderWidget::HolderWidget(MainWindow *mainWindow, QWidget *parent)
    : QWidget(parent)
    , _layout(tightLayout(this))
    , _mainWindow(mainWindow)
    , _workbench(qobject_cast<Workbench *>(parent))
{
}

DocumentHolderWidget::DocumentHolderWidget(MainWindow *mainWindow, QWidget *parent)
    : HolderWidget(mainWindow, parent)
{
    _canvas = new Canvas(this);
    _layout->addWidget(_canvas);
}

void Workbench::setHandlerFactory(Engineer::HandlerFactory factory)
{
    handlerFactory() = std::move(factory);
}

void Workbench::setErrorReport(ErrorReport report)
{
    errorReport() = std::move(report);
}

Workbench::Workbench(QWidget *parent) : QWidget(parent), _mainWindow(dynamic_cast<MainWindow *>(parent))
{
    _layout = tightLayout(this);
    _holderStack = new QStackedWidget(this);
    _docHolder = new DocumentHolderWidget(_mainWindow, this);
    _toolbar = new Toolbar(this);
    _holderStack->addWidget(_docHolder);
    _holderStack->setCurrentIndex(0);
    _layout->addWidget(_toolbar);
    _layout->addWidget(_holderStack, 1);
}

Workbench::~Workbench()
{
    releaseDocument();
}

void Workbench::releaseDocument()
{
    // The canvas's renderer lets go first: a render still running keeps its own share of the document and
    // ends before close() can take the engine, and its answer is dropped.
    if (Canvas *canvas = _docHolder->canvas())
        canvas->setDocument(nullptr);
    if (_engineer) {
        disconnect(_engineer.get(), nullptr, this, nullptr);
        _engineer->close();
        _engineer.reset();
    }
}

bool Workbench::openDocument(const QString &path)
{
    return open(path, [&path](Engineer &document) { return document.load(path); });
}

bool Workbench::generateDocument(const QString &path)
{
    return open(path, [&path](Engineer &document) { return document.generateDocument(path); });
}

bool Workbench::generateImageDocument(const QString &path, const QString &imagePath)
{
    return open(path,
                [&path, &imagePath](Engineer &document) { return document.generateImageDocument(path, imagePath); });
}

bool Workbench::open(const QString &path, const Operation &operation)
{
    _openCancelled = false;
    if (path.isEmpty())
        return false;
    releaseDocument();
    _engineer = Engineer::makeEngineer();
    Engineer *document = _engineer.get();
    if (handlerFactory())
        document->setHandlerFactory(handlerFactory());
    // The load reports its status while it runs, so an error box shows before the call returns.
    connect(document, &Engineer::statusChanged, this,
            [this, document](Engineer::Status status) { onDocumentOpenStatus(document, status); });
    if (operation(*document) == ErrorHandler::NoError) {
        _docHolder->canvas()->setDocument(document);
        return true;
    }
    _openCancelled = document->passwordCancelled();
    releaseDocument();
    return false;
}

void Workbench::onDocumentOpenStatus(Engineer *document, Engineer::Status status)
{
    // A cancelled password prompt is the user's own choice: nothing to report.
    if (status != Engineer::Error || document->passwordCancelled())
        return;
    if (errorReport())
        errorReport()(document->error());
    else
        ErrorHandler::showErrorDialog(document->error(), nullptr);
}
