#include "Workbench.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Canvas.h"
#include "Sidebar.h"
#include "SidebarCont.h"
#include "StatusBar.h"
#include "MainWindow.h"
#include "Toolbar.h"

namespace {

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
    _sidebarCont = new SidebarCont(this);
    _sidebar = new Sidebar(_sidebarCont, this);
    _canvas = new Canvas(this);
    _sidebar->setCanvas(_canvas);
    _sidebarCont->setSidebarNav(_sidebar);
    connect(_canvas, &Canvas::documentInitialization, _sidebar, [this](Engineer *document) {
        if (document)
            _sidebar->updateAll();
    });
    _statusbar = new StatusBar(this, true);

    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(_sidebar);
    columns->addWidget(_sidebarCont);
    auto *view = new QVBoxLayout;
    view->setContentsMargins(0, 0, 0, 0);
    view->setSpacing(0);
    view->addWidget(_canvas, 1);
    view->addWidget(_statusbar);
    columns->addLayout(view, 1);
    _layout->addLayout(columns);
}

void Workbench::setHandlerFactory(Engineer::HandlerFactory factory)
{
    Toolbar::setHandlerFactory(std::move(factory));
}

void Workbench::setErrorReport(ErrorReport report)
{
    Toolbar::setErrorReport(std::move(report));
}

Workbench::Workbench(QWidget *parent) : QWidget(parent), _mainWindow(dynamic_cast<MainWindow *>(parent))
{
    _layout = tightLayout(this);
    _holderStack = new QStackedWidget(this);
    _docHolder = new DocumentHolderWidget(_mainWindow, this);
    _toolbar = new Toolbar(_docHolder->canvas(), this);
    _holderStack->addWidget(_docHolder);
    _holderStack->setCurrentIndex(0);
    _layout->addWidget(_toolbar);
    _layout->addWidget(_holderStack, 1);
}

Workbench::~Workbench()
{
    // The document goes before the canvas and its render worker, which are destroyed with the holder.
    _toolbar->closeDocument();
}

bool Workbench::openDocument(const QString &path)
{
    return _toolbar->openDocument(path);
}

bool Workbench::generateDocument(const QString &path)
{
    return _toolbar->generateDocument(path);
}

bool Workbench::generateImageDocument(const QString &path, const QString &imagePath)
{
    return _toolbar->generateImageDocument(path, imagePath);
}

void Workbench::setCurHolderWidget(int holder)
{
    if (holder >= 0 && holder < _holderStack->count())
        _holderStack->setCurrentIndex(holder);
}

int Workbench::curHolderWidget() const
{
    return _holderStack->currentIndex();
}

bool Workbench::openCancelled() const
{
    return _toolbar->openCancelled();
}

Engineer *Workbench::engineer() const
{
    return _toolbar->getEngineer();
}
