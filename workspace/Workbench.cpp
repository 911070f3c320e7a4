#include "Workbench.h"

#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Canvas.h"
#include "CanvasMenuAct.h"
#include "ConvFloatingToolBar.h"
#include "FloatingBarPlacement.h"
#include "Sidebar.h"
#include "SidebarCont.h"
#include "StampTipsFactory.h"
#include "StatusBar.h"
#include "PageThumbGridHolderWidget.h"
#include "Toolbar.h"
#include "WidgetAncestor.h"

namespace {

QVBoxLayout *tightLayout(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

HolderWidget::HolderWidget(WorkbenchHost *host, QWidget *parent)
    : QWidget(parent)
    , _layout(tightLayout(this))
    , _host(host)
    , _workbench(selfOrAncestor<Workbench>(parent))
{
}

DocumentHolderWidget::DocumentHolderWidget(WorkbenchHost *host, QWidget *parent)
    : HolderWidget(host, parent)
{
    _sidebarCont = new SidebarCont(this);
    _sidebar = new Sidebar(_sidebarCont, this);
    _canvas = new Canvas(this);
    _sidebar->setCanvas(_canvas);
    _sidebarCont->setSidebarNav(_sidebar);
    _stampTips = createStampTips(this);
    if (!_stampTips) {
        _stampTips = new QWidget(this);
        _stampTips->setObjectName(QStringLiteral("StampTipsPlaceholder"));
    }
    _stampTips->hide();

    // Seal bar above the canvas; side columns left of both; the status bar under the whole width.
    auto *view = new QVBoxLayout;
    view->setContentsMargins(0, 0, 0, 0);
    view->setSpacing(0);
    view->addWidget(_stampTips);
    view->addWidget(_canvas, 1);
    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(_sidebar);
    columns->addWidget(_sidebarCont);
    columns->addLayout(view, 1);
    _layout->addLayout(columns, 1);
    _statusbar = new StatusBar(this, true);
    _layout->addWidget(_statusbar);

    connect(_canvas, &Canvas::documentInitialization, this, &DocumentHolderWidget::onDocumentInitialization,
            Qt::DirectConnection);
    connect(_canvas, &Canvas::updateFloatThirdpartyToolPosition, this,
            &DocumentHolderWidget::onUpdateFloatThirdpartyToolPosition, Qt::DirectConnection);

    // The conversion button floats over the canvas's top right; the canvas places it at each resize.
    _floatingBar = new ConvFloatingToolBar(_canvas);
    // A right click on a canvas with an opened document brings the canvas menu; without one, nothing.
    connect(_canvas, &Canvas::updateContextMenu, this,
            [this](const QPoint &globalPos) { CanvasMenuAct::popupAt(_canvas, this, globalPos); });
}

DocumentHolderWidget *DocumentHolderWidget::of(const Toolbar *toolbar)
{
    Workbench *workbench = toolbar ? toolbar->getWorkbench() : nullptr;
    return workbench ? workbench->docHolder() : nullptr;
}

void DocumentHolderWidget::onDocumentInitialization(Engineer *document)
{
    // The canvas also reports letting go of a document (null); the panels empty themselves then.
    if (document)
        _sidebar->updateAll();
}

void DocumentHolderWidget::onUpdatePageThumb(int pageNo, const QImage &image)
{
    _sidebar->setThumb(pageNo, image);
}

void DocumentHolderWidget::onUpdateFloatThirdpartyToolPosition()
{
    floatingbar::place(_floatingBar, _canvas, ConvFloatingToolBar::_isCurrentlyClosed);
}

void Workbench::setHandlerFactory(Engineer::HandlerFactory factory)
{
    Toolbar::setHandlerFactory(std::move(factory));
}

void Workbench::setErrorReport(ErrorReport report)
{
    Toolbar::setErrorReport(std::move(report));
}

Workbench::Workbench(QWidget *parent, WorkbenchHost *host) : QWidget(parent), _host(host)
{
    _layout = tightLayout(this);
    // The holders are made inside the stack: moving their styled widgets there afterwards would restyle each
    // of them once more, a good part of a new tab's cost.
    _holderStack = new QStackedWidget(this);
    _docHolder = new DocumentHolderWidget(_host, _holderStack);
    _toolbar = new Toolbar(_docHolder->canvas(), this);
    _toolbar->setCanvas(_docHolder->canvas());
    // The grid takes the canvas from the tool bar, so it comes after it.
    _gridHolder = new PageThumbGridHolderWidget(_host, _holderStack);
    _holderStack->addWidget(_docHolder);
    _holderStack->addWidget(_gridHolder);
    _holderStack->setCurrentIndex(DocumentView);
    _layout->addWidget(_toolbar);
    _layout->addWidget(_holderStack, 1);
    _docHolder->canvas()->viewport()->installEventFilter(this);
    // Each document bound to the canvas gets its own first-paint line.
    connect(_docHolder->canvas(), &Canvas::documentInitialization, this, [this] { _firstPaintSeen = false; });
}

Workbench::~Workbench()
{
    // The holders own every worker of the document: the canvas's render thread, the side panels' search
    // thread and the thumbnail requests of the panel and the grid. They stop and go first; then the tool bar,
    // deleted with the other children, closes the document, which nothing uses any more. Qt alone would
    // delete the children in the order they were made, which puts nothing in order here.
    // The canvas lets go of the document before that: a render in progress is aborted, and the requests
    // queued behind it are answered without rendering instead of keeping the render thread from stopping.
    if (Canvas *canvas = _docHolder->canvas())
        canvas->setDocument(nullptr);
    QStackedWidget *stack = _holderStack;
    _holderStack = nullptr;
    _docHolder = nullptr;
    _gridHolder = nullptr;
    delete stack;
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

void Workbench::setCurHolderWidget(const Workbench::HolderWidget &kind)
{
    if (kind < 0 || kind >= _holderStack->count())
        return;
    _holderStack->setCurrentIndex(kind);
    if (kind == PageGrid)
        _gridHolder->updateGrid();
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

bool Workbench::eventFilter(QObject *watched, QEvent *event)
{
    // A paint with an image in the cache draws that image.
    Engineer *document = engineer();
    if (!_firstPaintSeen && event->type() == QEvent::Paint && document && _docHolder &&
        !_docHolder->canvas()->cachedPages().isEmpty()) {
        _firstPaintSeen = true;
        qInfo().noquote() << "first page painted at" << QDateTime::currentMSecsSinceEpoch() << "ms:"
                          << document->getCurOpenFile();
        _toolbar->makeHiddenRowsSoon();
    }
    return QWidget::eventFilter(watched, event);
}
