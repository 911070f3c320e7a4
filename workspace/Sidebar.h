#pragma once
// The narrow button column left of a document's side panels: one checkable button per panel that has one
// (bookmarks, thumbnails, search, attachments). A click shows that panel in the panel column; a panel's close
// button hides the column and unchecks every button until the next click.
#include <QFrame>
#include <QPointer>

class Canvas;
class QButtonGroup;
class QImage;
class QVBoxLayout;
class SidebarCont;
class SvgRadioButton;

class Sidebar : public QFrame
{
    Q_OBJECT
public:
    // Panel ids; the id is also the panel's page in the panel column's stack.
    enum eSidebarNav : int {
        None = -1,
        Bookmark = 0,
        Thumbnail = 1,
        Comment = 2,
        Search = 3,
        Attachment = 4,
    };

    // `panels` may be null: such a column shows nothing and searches nothing.
    explicit Sidebar(SidebarCont *panels, QWidget *parent = nullptr);

    // Shows a panel by id (the caller checks a button if it wants one checked).
    void diplayCont(const eSidebarNav &nav);
    // Shows the search panel with "查找" checked and searches for the text; an empty text does nothing.
    void searchContext(const QString &text);
    // Unchecks every button (the group stops being exclusive until the next panel is shown).
    void updateNavUnchecked();
    // Loads the thumbnail, bookmark and attachment panels from the document, in that order.
    void updateAll();
    void setCanvas(Canvas *canvas);
    Canvas *getCanvas() const;
    // Hands a rendered page thumbnail to the thumbnail panel.
    void setThumb(int page, const QImage &image);

    SvgRadioButton *bookmarkButton() const { return m_btnBookmark; }
    SvgRadioButton *thumbButton() const { return m_btnThumb; }
    SvgRadioButton *searchButton() const { return m_btnSearch; }
    SvgRadioButton *attachmentButton() const { return m_btnAttachment; }
    QButtonGroup *buttonGroup() const { return m_group; }

public slots:
    void onBtnBookmarkClick();
    void onBtnThumbClick();
    void onBtnAnnotClick();
    void onBtnSearchClick();
    void onBtnAttachmentClick();

private:
    SvgRadioButton *makeButton(const QString &normal, const QString &hover, const QString &pressed,
                               const QString &disabled, const QString &tip);

    SvgRadioButton *m_btnBookmark = nullptr;
    SvgRadioButton *m_btnThumb = nullptr;
    SvgRadioButton *m_btnSearch = nullptr;
    SvgRadioButton *m_btnAttachment = nullptr;
    QButtonGroup *m_group = nullptr;
    QPointer<Canvas> m_canvas;
    QVBoxLayout *m_layout = nullptr;
    QPointer<SidebarCont> m_panels;
};
