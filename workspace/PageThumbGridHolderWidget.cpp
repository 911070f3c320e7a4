#include "PageThumbGridHolderWidget.h"

#include <algorithm>

#include <QVBoxLayout>

#include "Canvas.h"
#include "Engineer.h"
#include "PageThumbGridListView.h"
#include "Renderer.h"
#include "StatusBar.h"
#include "ThumbnailRequest.h"
#include "ThumbnailSizing.h"
#include "Toolbar.h"

PageThumbGridHolderWidget::PageThumbGridHolderWidget(WorkbenchHost *host, QWidget *parent)
    : HolderWidget(host, parent)
{
    setStyleSheet(QStringLiteral("border: 0px;background-color: #F4F6F7;"));
    _listView = new PageThumbGridListView(this);
    _statusbar = new StatusBar(this, false);
    _layout->addWidget(_listView, 1);
    _layout->addWidget(_statusbar);

    if (Workbench *workbench = getWorkbench(); workbench && workbench->toolbar())
        _canvas = workbench->toolbar()->getCanvas();
    if (_canvas) {
        connect(_canvas, &Canvas::updateGridThumb, this, &PageThumbGridHolderWidget::onUpdateGridThumb);
        connect(_canvas, &Canvas::documentChanged, this, &PageThumbGridHolderWidget::documentChanged);
        connect(_canvas, &Canvas::pageSizesArrived, this, &PageThumbGridHolderWidget::pageSizesArrived);
    }
    connect(_listView, &QAbstractItemView::clicked, this, &PageThumbGridHolderWidget::onListViewClick);
    // Pictures nobody will see soon should not keep the render thread from the canvas's own pages.
    connect(_listView, &PageThumbGridListView::visibilityChanged, this, [this](bool visible) {
        if (!visible)
            stopRequests();
    });
}

PageThumbGridHolderWidget::~PageThumbGridHolderWidget()
{
    // The view outlives this part of the holder (QWidget deletes it later): it must no longer reach here.
    disconnect(_listView, nullptr, this, nullptr);
    _listView->model()->setThumbnailHost(nullptr);
    if (_canvas)
        disconnect(_canvas, nullptr, this, nullptr);
    stopRequests();
}

Canvas *PageThumbGridHolderWidget::canvas()
{
    return _canvas.data();
}

void PageThumbGridHolderWidget::updateGrid()
{
    Engineer *document = _canvas ? _canvas->document() : nullptr;
    if (!getWorkbench() || !document)
        return;
    const int pages = document->pageCount();
    if (document == _filledFor && _listView->count() == pages) {
        _listView->doItemsLayout();
        return;
    }
    // Entries of another document, or of another page count, never stay beside the new ones.
    clearGrid();
    _filledFor = document;
    QList<Thumbnail> entries;
    entries.reserve(pages);
    for (int page = 0; page < pages; ++page)
        entries.append(Thumbnail(page));
    _listView->addThumbnails(entries);
    replan();
    _listView->doItemsLayout();
}

void PageThumbGridHolderWidget::getThumbnailData(Thumbnail &thumbnail)
{
    const int page = thumbnail.pageIndex();
    if (page < 0 || !getWorkbench() || !_canvas || _failedPages.contains(page))
        return;
    ThumbnailPlan planned = plan(page);
    if (planned.size.isEmpty())
        return;
    thumbnail.setThumbnailSize(planned.size);
    planned.options.isGridThumb = true;
    if (const quint64 id = _canvas->requestPage(page, planned.imageSize, planned.options))
        _pending.insert(id, page);
}

ThumbnailPlan PageThumbGridHolderWidget::plan(int page) const
{
    const QSize area = _listView->geometry().size();
    const double ratio = _listView->devicePixelRatioF();
    ThumbnailPlan fitted = planThumbnail(*_canvas, page, area, PageThumbGridListView::kItemBox, ratio);
    const QSize item = _listView->thumbnailDelegate()->itemSize();
    if (page > 0 && !item.isEmpty() && (fitted.size.width() > item.width() || fitted.size.height() > item.height()))
        fitted = planThumbnail(*_canvas, page, area.boundedTo(item), PageThumbGridListView::kItemBox, ratio);
    return fitted;
}

QList<int> PageThumbGridHolderWidget::replan()
{
    const QSize first = plan(0).size;
    _listView->updateThumbViewItemSize(first.isEmpty() ? PageThumbGridListView::kItemBox : first);
    return _listView->model()->resizeThumbnails([this](int page) { return plan(page).size; });
}

QSize PageThumbGridHolderWidget::calculateThumbnailSize(const QSize &area, const QSize &page, const QSize &maximum)
{
    return ::calculateThumbnailSize(area, page, maximum);
}

void PageThumbGridHolderWidget::stopRequests()
{
    if (_pending.isEmpty())
        return;
    if (_canvas)
        _canvas->renderer()->cancelRequests(_pending.keys());
    _pending.clear();
}

void PageThumbGridHolderWidget::onUpdateGridThumb(int pageNo, const QImage &image)
{
    // A picture nobody here asked for (another grid's, or one withdrawn) is not ours to keep.
    if (std::find(_pending.cbegin(), _pending.cend(), pageNo) == _pending.cend())
        return;
    const auto answered = [this, pageNo] { _pending.removeIf([pageNo](auto entry) { return entry.value() == pageNo; }); };
    if (image.isNull()) {
        // A failed render leaves the entry's frame empty; asking again at every paint would only fail again.
        answered();
        _failedPages.insert(pageNo);
        return;
    }
    // A picture of the entry's size before its page's size arrived is not shown; the request at the new size,
    // made when the entry was painted again, is still to come and stays wanted.
    if (!_listView->showPicture(pageNo, image))
        return;
    answered();
    _picturedPages.removeOne(pageNo);
    _picturedPages.append(pageNo);
    dropOldPictures();
}

void PageThumbGridHolderWidget::onListViewClick(const QModelIndex &index)
{
    Q_UNUSED(index)
}

void PageThumbGridHolderWidget::documentChanged()
{
    clearGrid();
    if (_listView->isVisible())
        updateGrid();
}

void PageThumbGridHolderWidget::pageSizesArrived()
{
    if (!_canvas)
        return;
    const QList<int> changed = replan();
    const QSet<int> resized(changed.begin(), changed.end());
    // Their pictures of the old size are not wanted any more; the entries ask at their new size when painted.
    QList<quint64> stale;
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (resized.contains(it.value())) {
            stale.append(it.key());
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    _canvas->renderer()->cancelRequests(stale);
    _picturedPages.removeIf([&resized](int page) { return resized.contains(page); });
}

void PageThumbGridHolderWidget::clearGrid()
{
    stopRequests();
    _failedPages.clear();
    _picturedPages.clear();
    _filledFor = nullptr;
    _listView->model()->clear();
}

void PageThumbGridHolderWidget::dropOldPictures()
{
    ThumbnailModel *model = _listView->model();
    const QRect shown = _listView->viewport()->rect();
    for (int i = 0; i < _picturedPages.size() && _picturedPages.size() > kKeptPictures;) {
        const int page = _picturedPages.at(i);
        if (page >= model->rowCount() || model->getThumbnail(page).pageIndex() != page) {
            _picturedPages.removeAt(i);
            continue;
        }
        if (_listView->visualRect(model->index(page)).intersects(shown)) {
            ++i;
            continue;
        }
        // Not shown: the entry asks for its picture again when it is painted.
        model->getThumbnail(page).setPixmap(QImage());
        _picturedPages.removeAt(i);
    }
}
