/*
 * Builds the button column and turns clicks into a shown panel of the SidebarCont beside it. The
 * click handlers and searchContext meet in diplayCont, which makes the button group exclusive
 * again, switches the stack and unhides the column. Closing a panel runs the other way:
 * SidebarCont hides itself and calls updateNavUnchecked, which leaves the group non-exclusive
 * until the next diplayCont. Canvas, load requests and thumbnails are passed on to the panels;
 * without panels, only the canvas is remembered.
 */
#include "Sidebar.h"

#include <QButtonGroup>
#include <QVBoxLayout>

#include "Canvas.h"
#include "Engineer.h"
#include "AttachmentBar.h"
#include "BookmarkBar.h"
#include "ContBar.h"
#include "SearchBar.h"
#include "ThumbnailBar.h"
#include "SidebarCont.h"
#include "SkinStates.h"
#include "SvgButton.h"

// The group has to exist before the diplayCont call at the end, which uses it. The buttons are
// children of this widget, the panels are not: m_panels is a guarded pointer that turns null if
// the panel column is destroyed first.
Sidebar::Sidebar(SidebarCont *panels, QWidget *parent) : QFrame(parent), m_panels(panels)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFixedWidth(36);
    setObjectName(QStringLiteral("Sidebar"));
    setStyleSheet(QStringLiteral("#Sidebar{background-color: #F4F6F7;border-right: 1px solid #DDDDDD;"
                                 "border-left: 0px;border-top: 0px;border-bottom: 0px;}"));

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    const SkinStates bookmark = skinStates(QStringLiteral(":/Skin/themes/reader/btn_sidebar_bookmark"));
    const SkinStates thumb = skinStates(QStringLiteral(":/Skin/themes/reader/btn_sidebar_thumb"));
    const SkinStates search = skinStates(QStringLiteral(":/Skin/themes/reader/btn_sidebar_search"));
    const SkinStates attachment = skinStates(QStringLiteral(":/Skin/themes/reader/btn_sidebar_attchment"));
    m_btnBookmark = makeButton(bookmark.normal, bookmark.hover, bookmark.pressed, bookmark.disabled,
                               QStringLiteral("书签"));
    m_btnThumb = makeButton(thumb.normal, thumb.hover, thumb.pressed, thumb.disabled, QStringLiteral("缩略图"));
    m_btnSearch = makeButton(search.normal, search.hover, search.pressed, search.disabled, QStringLiteral("查找"));
    m_btnAttachment = makeButton(attachment.normal, attachment.hover, attachment.pressed, attachment.disabled,
                                 QStringLiteral("附件"));
    for (SvgRadioButton *button : {m_btnBookmark, m_btnThumb, m_btnSearch, m_btnAttachment}) {
        m_layout->addSpacing(20);
        m_layout->addWidget(button, 0, Qt::AlignHCenter);
    }
    m_layout->addStretch();

    // setChecked emits no clicked signal, so this does not show the panel; the constructor does
    // that itself at the end.
    m_btnBookmark->setChecked(true);
    m_group = new QButtonGroup(this);
    for (SvgRadioButton *button : {m_btnBookmark, m_btnThumb, m_btnSearch, m_btnAttachment})
        m_group->addButton(button);
    m_group->setExclusive(true);

    connect(m_btnBookmark, &SvgRadioButton::clicked, this, &Sidebar::onBtnBookmarkClick);
    connect(m_btnThumb, &SvgRadioButton::clicked, this, &Sidebar::onBtnThumbClick);
    connect(m_btnSearch, &SvgRadioButton::clicked, this, &Sidebar::onBtnSearchClick);
    connect(m_btnAttachment, &SvgRadioButton::clicked, this, &Sidebar::onBtnAttachmentClick);

    if (m_panels)
        diplayCont(Bookmark);
}

SvgRadioButton *Sidebar::makeButton(const QString &normal, const QString &hover, const QString &pressed,
                                    const QString &disabled, const QString &tip)
{
    auto *button = new SvgRadioButton(normal, hover, pressed, disabled, this);
    button->setCheckable(true);
    button->setFixedSize(24, 24);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    return button;
}

void Sidebar::onBtnBookmarkClick()
{
    diplayCont(Bookmark);
}

void Sidebar::onBtnThumbClick()
{
    diplayCont(Thumbnail);
}

void Sidebar::onBtnAnnotClick()
{
    diplayCont(Comment);
}

void Sidebar::onBtnSearchClick()
{
    diplayCont(Search);
}

void Sidebar::onBtnAttachmentClick()
{
    diplayCont(Attachment);
}

void Sidebar::diplayCont(const eSidebarNav &nav)
{
    if (!m_panels)
        return;
    // After a close the group is non-exclusive with nothing checked. The click has already checked
    // its button by now, and from here on checking another one unchecks it again.
    m_group->setExclusive(true);
    m_panels->setBar(nav);
    // isHidden asks about the column's own state: it is false when just an ancestor, such as a
    // background tab, is not visible.
    if (m_panels->isHidden())
        m_panels->show();
}

void Sidebar::searchContext(const QString &text)
{
    if (text.isEmpty() || !m_panels)
        return;
    diplayCont(Search);
    // The group is exclusive again by now, so this unchecks the former button. No clicked signal
    // follows, so the panel is not shown a second time.
    m_btnSearch->setChecked(true);
    m_panels->getSearchBar()->searchContext(text);
}

void Sidebar::updateNavUnchecked()
{
    // An exclusive group refuses to uncheck its last checked button.
    m_group->setExclusive(false);
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(false);
}

void Sidebar::updateAll()
{
    if (!m_panels)
        return;
    m_panels->getThumbnailBar()->load();
    m_panels->getBookmarkBar()->load();
    m_panels->getAttachmentBar()->load();
}

void Sidebar::setCanvas(Canvas *canvas)
{
    // Kept even without panels, so getCanvas still answers; it answers null once the canvas is
    // destroyed.
    m_canvas = canvas;
    if (!m_panels)
        return;
    // The comment panel reads nothing from the canvas.
    for (ContBar *bar : std::initializer_list<ContBar *>{m_panels->getThumbnailBar(), m_panels->getBookmarkBar(),
                                                         m_panels->getAttachmentBar(), m_panels->getSearchBar()})
        bar->setCanvas(canvas);
}

Canvas *Sidebar::getCanvas() const
{
    return m_canvas.data();
}

void Sidebar::setThumb(int page, const QImage &image)
{
    if (m_panels)
        m_panels->getThumbnailBar()->setThumb(page, image);
}
