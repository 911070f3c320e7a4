#include "ThumbnailBar.h"

#include <algorithm>

#include <QEvent>

#include "Canvas.h"
#include "Engineer.h"
#include "PageNavigation.h"
#include "ThumbnailRequest.h"
#include "ThumbnailSizing.h"
#include "ThumbnailView.h"

ThumbnailBar::ThumbnailBar(QWidget *parent) : PanelFrame(QStringLiteral("缩略图"), 60, parent)
{
    _view = new ThumbnailView(this);
    _view->setStyleSheet(QStringLiteral("background: #F4F6F7;border: none;"));
    setEmptyPrompt(_view, QStringLiteral(":/Skin/themes/siderbar/empty/icon_no_thumbs.svg"),
                   QStringLiteral("暂未缩略图"));
    _view->updateThumbViewItemSize(kThumbnailBox);
    addContentView(_view);
    _view->installEventFilter(this);
    connect(_view, &QAbstractItemView::clicked, this, &ThumbnailBar::onListViewClick);
}

void ThumbnailBar::setCanvas(Canvas *canvas)
{
    if (Canvas *previous = m_canvas.data())
        disconnect(previous, nullptr, this, nullptr);
    ContBar::setCanvas(canvas);
    if (canvas) {
        connect(canvas, &Canvas::documentChanged, this, &ThumbnailBar::documentChanged);
        connect(canvas, &Canvas::updatePageThumb, this, &ThumbnailBar::setThumb);
        connect(canvas, &Canvas::pageSizesArrived, this, &ThumbnailBar::pageSizesArrived);
        // The highlight follows the page being read, however it was reached (scrolling, keys, links).
        connect(canvas->pageNavigation(), &PageNavigation::currentPageChanged, this, &ThumbnailBar::showCurrentPage);
    }
    documentChanged();
}

void ThumbnailBar::documentChanged()
{
    // Entries and pictures of the earlier document never show beside the new one.
    _failedPages.clear();
    _view->model()->clear();
}

void ThumbnailBar::pageSizesArrived()
{
    replan();
}

void ThumbnailBar::replan()
{
    const QSize first = plan(0).size;
    const QSize item = first.isEmpty() ? kThumbnailBox : first;
    _view->updateThumbViewItemSize(item);
    _view->model()->resizeThumbnails([this](int page) { return plan(page).size; });
}

bool ThumbnailBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _view && event->type() == QEvent::Resize)
        replan();
    return PanelFrame::eventFilter(watched, event);
}

ThumbnailPlan ThumbnailBar::plan(int page) const
{
    if (!m_canvas)
        return {};
    const QSize area = _view->geometry().size();
    const double ratio = _view->devicePixelRatioF();
    ThumbnailPlan fitted = planThumbnail(*m_canvas, page, area, kThumbnailBox, ratio);
    // A page higher in shape than the first is fitted to the items' height.
    const int height = _view->thumbnailDelegate()->itemSize().height();
    if (page > 0 && height > 0 && fitted.size.height() > height)
        fitted = planThumbnail(*m_canvas, page, QSize(area.width(), height), kThumbnailBox, ratio);
    return fitted;
}

void ThumbnailBar::load()
{
    Engineer *document = m_canvas ? m_canvas->document() : nullptr;
    const int pages = document ? document->pageCount() : 0;
    QList<Thumbnail> &entries = _view->getAllThumbnails();
    if (entries.size() == pages) {
        _view->doItemsLayout();
        return;
    }
    // A list of another length belongs to another document (or to an earlier load of this one): replace it.
    _failedPages.clear();
    _view->model()->clear();
    QList<Thumbnail> fresh;
    fresh.reserve(pages);
    for (int page = 0; page < pages; ++page)
        fresh.append(Thumbnail(page));
    _view->model()->addThumbnails(fresh);
    replan();
    showCurrentPage(m_canvas ? std::max(0, m_canvas->pageNavigation()->currentPage()) : 0);
}

void ThumbnailBar::showCurrentPage(int page)
{
    // Entries are in page order: the row of a page is its number.
    if (page >= 0 && page < _view->count() && _view->model()->getThumbnail(page).pageIndex() == page)
        _view->setCurrentThumbnail(page);
}

void ThumbnailBar::getThumbnailData(Thumbnail &thumbnail)
{
    const int page = thumbnail.pageIndex();
    if (!m_canvas || _failedPages.contains(page))
        return;
    ThumbnailPlan planned = plan(page);
    if (planned.size.isEmpty())
        return;
    thumbnail.setThumbnailSize(planned.size);
    planned.options.isPageThumb = true;
    m_canvas->requestPage(page, planned.imageSize, planned.options);
}

QSize ThumbnailBar::calculateThumbnailSize(const QSize &area, const QSize &page, const QSize &maximum) const
{
    return ::calculateThumbnailSize(area, page, maximum);
}

void ThumbnailBar::setThumb(int pageIndex, const QImage &image)
{
    if (image.isNull()) {
        // A failed render leaves the entry's frame empty; asking again at every paint would only fail again.
        _failedPages.insert(pageIndex);
        return;
    }
    _view->showPicture(pageIndex, image);
}

void ThumbnailBar::onListViewClick(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= _view->count() || !m_canvas)
        return;
    const int page = _view->model()->getThumbnail(index.row()).pageIndex();
    if (page != -1)
        m_canvas->gotoPage(page);
}
