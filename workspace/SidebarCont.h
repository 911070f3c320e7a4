#pragma once
// The 200 px panel column of a document tab: a stack of the five side panels in panel-id order (bookmarks,
// thumbnails, comments, search, attachments). Any panel's close signal hides the column and unchecks the
// button column.
#include <QPointer>
#include <QWidget>

#include "Sidebar.h"

class AttachmentBar;
class BookmarkBar;
class CommentBar;
class ContBar;
class ThumbnailBar;
class QStackedWidget;
class SearchBar;
class QVBoxLayout;

class SidebarCont : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarCont(QWidget *parent = nullptr);

    // Shows the stack page of the panel; None changes nothing.
    void setBar(const Sidebar::eSidebarNav &nav);
    void setSidebarNav(const Sidebar *sidebar);
    const Sidebar *sidebarNav() const { return m_sidebar.data(); }

    AttachmentBar *getAttachmentBar() const { return m_attachmentBar; }
    BookmarkBar *getBookmarkBar() const { return m_bookmarkBar; }
    CommentBar *getCommentBar() const { return m_commentBar; }
    ThumbnailBar *getThumbnailBar() const { return m_thumbnailBar; }
    SearchBar *getSearchBar() const { return m_searchBar; }
    // The panel shown now (the stack's current page).
    int currentBar() const;

public slots:
    void onCloseSiderbar();

private:
    AttachmentBar *m_attachmentBar = nullptr;
    BookmarkBar *m_bookmarkBar = nullptr;
    CommentBar *m_commentBar = nullptr;
    ThumbnailBar *m_thumbnailBar = nullptr;
    SearchBar *m_searchBar = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QStackedWidget *m_stack = nullptr;
    QPointer<const Sidebar> m_sidebar;
};
