/*
 * Keeps a current page and page count in step with a document and signals changes. Each accepted
 * move goes through moveTo(), while status changes come in through update(); both end in
 * refreshFlags(), which signals a flag only when its value flips.
 */
#include "PageNavigation.h"

#include "Engineer.h"

PageNavigation::PageNavigation(QObject *parent) : QObject(parent) {}

void PageNavigation::setDocument(Engineer *document)
{
    if (document == _document.data())
        return;
    // Without this, status changes of the earlier document would still run update() here.
    disconnect(_statusConnection);
    _document = document;
    // Sent before update(), so a listener still reads the earlier page count here.
    emit documentChanged(document);
    if (document)
        _statusConnection = connect(document, &Engineer::statusChanged, this, &PageNavigation::update);
    update();
}

void PageNavigation::update()
{
    // A document that is not Ready counts as having no pages.
    const int count = (_document && _document->status() == Engineer::Ready) ? _document->pageCount() : 0;
    if (count != _pageCount) {
        _pageCount = count;
        emit pageCountChanged(count);
    }
    if (_currentPage != -1)
        emit currentPageChanged(_currentPage);
    refreshFlags();
}

void PageNavigation::documentStatusChanged()
{
    update();
}

void PageNavigation::setCurrentPage(int page)
{
    if (page < 0 || page >= _pageCount || page == _currentPage)
        return;
    moveTo(page);
}

void PageNavigation::goToFristPage()
{
    if (_currentPage >= 1 && _pageCount >= 1)
        moveTo(0);
}

void PageNavigation::goToLastPage()
{
    if (_pageCount >= 1 && _currentPage != _pageCount - 1)
        moveTo(_pageCount - 1);
}

void PageNavigation::goToPreviousPage()
{
    if (_currentPage >= 1 && _currentPage <= _pageCount)
        moveTo(_currentPage - 1);
}

void PageNavigation::goToNextPage()
{
    // With no current page (-1) and at least one page, this moves to page 0.
    if (_currentPage >= -1 && _currentPage < _pageCount - 1)
        moveTo(_currentPage + 1);
}

void PageNavigation::moveTo(int page)
{
    _currentPage = page;
    // The flags still describe the earlier page while this signal is handled.
    emit currentPageChanged(page);
    refreshFlags();
}

void PageNavigation::refreshFlags()
{
    const bool previous = _currentPage > 0;
    // Page -1 of 0 pages gives -1 < -1, so an empty document has no next page.
    const bool next = _currentPage < _pageCount - 1;
    if (previous != _canGoToPreviousPage) {
        _canGoToPreviousPage = previous;
        emit canGoToPreviousPageChanged(previous);
    }
    if (next != _canGoToNextPage) {
        _canGoToNextPage = next;
        emit canGoToNextPageChanged(next);
    }
}
