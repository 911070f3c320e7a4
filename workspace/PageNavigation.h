#pragma once
// The page cursor of one canvas: the current page (0-based, -1 for none) and the page count of the canvas's
// document, with change signals for everyone who shows a page number or a previous/next button.

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class Engineer;

class PageNavigation : public QObject {
    Q_OBJECT
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pageCountChanged)
    Q_PROPERTY(bool canGoToPreviousPage READ canGoToPreviousPage NOTIFY canGoToPreviousPageChanged)
    Q_PROPERTY(bool canGoToNextPage READ canGoToNextPage NOTIFY canGoToNextPageChanged)
public:
    explicit PageNavigation(QObject *parent = nullptr);

    Engineer *document() const { return _document.data(); }
    void setDocument(Engineer *document);

    int currentPage() const { return _currentPage; }
    // Moves to a page of the document; a page outside it, or the current one, changes nothing.
    void setCurrentPage(int page);

    int pageCount() const { return _pageCount; }
    bool canGoToPreviousPage() const { return _canGoToPreviousPage; }
    bool canGoToNextPage() const { return _canGoToNextPage; }

public slots:
    void goToFristPage();
    void goToLastPage();
    void goToPreviousPage();
    void goToNextPage();
    // Re-reads the page count of the document; the current page is announced again but kept as it is.
    void update();
    void documentStatusChanged();

signals:
    void documentChanged(Engineer *document);
    void currentPageChanged(int currentPage);
    void pageCountChanged(int pageCount);
    void canGoToPreviousPageChanged(bool canGo);
    void canGoToNextPageChanged(bool canGo);

private:
    void moveTo(int page);
    void refreshFlags();

    QPointer<Engineer> _document;
    int _currentPage = -1;
    int _pageCount = 0;
    bool _canGoToPreviousPage = false;
    bool _canGoToNextPage = false;
    QMetaObject::Connection _statusConnection;
};
