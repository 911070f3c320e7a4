// The canvas's links: the hit test under the pointer, tips and what a click does.
#include <mutex>

#include <QDateTime>
#include <QTimer>
#include <QUrl>

#include "Canvas.h"
#include "Comm.h"
#include "Engineer.h"
#include "IPage.h"
#include "InstalledHook.h"
#include "LinkTips.h"
#include "MsgBox.h"
#include "PageNavigation.h"

namespace {

using InstalledQuestion = InstalledHook<struct LinkQuestionTag, Canvas::LinkQuestion>;
using InstalledNotice = InstalledHook<struct LinkNoticeTag, Canvas::LinkNotice>;

// The installed question, or the program's Yes/No box.
bool askToOpen(QWidget *parent, const QString &address)
{
    if (const Canvas::LinkQuestion &question = InstalledQuestion::get())
        return question(parent, address);
    const QString text = Canvas::tr("Open this address?") + QStringLiteral("<br>") + address.toHtmlEscaped();
    return MsgBox::showQuestion(parent, Canvas::tr("Open link"), text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

// The installed notice, or the program's information box.
void noticeRefusal(QWidget *parent, const QString &message)
{
    if (const Canvas::LinkNotice &notice = InstalledNotice::get())
        notice(parent, message);
    else
        MsgBox::showInformation(parent, Canvas::tr("Open link"), message.toHtmlEscaped());
}

bool isOpenableAddress(const QString &url)
{
    const QString scheme = QUrl(url, QUrl::TolerantMode).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

}  // namespace

void Canvas::setLinkDialogs(LinkQuestion question, LinkNotice notice)
{
    if (question)
        InstalledQuestion::install(std::move(question));
    if (notice)
        InstalledNotice::install(std::move(notice));
}

int Canvas::pointIntersectsLink(const QPoint &point, bool click)
{
    _linkLookupSkipped = false;
    if (!_document)
        return -1;
    const PageAtPoint hit = getPagesByPoint(point);
    if (hit.page < 0)
        return -1;
    // Links are looked for on a page the page-size reader has read: reading it here would hold the window. A
    // page it has not reached yet is skipped as under a render, so that a click there is kept until it has.
    if (!_document->keptPageSize(hit.page)) {
        _linkLookupSkipped = true;
        return -1;
    }
    std::optional<ofd::ILinkContainer::LinkTarget_s> target;
    {
        std::unique_lock<EngineLock> lock(_document->engineLock(), std::try_to_lock);
        _linkLookupSkipped = !lock.owns_lock();
        if (!lock.owns_lock())
            return -1;
        ofd::IPage *page = _document->getPageByNo(hit.page);
        if (!page)
            return -1;
        const QRect &r = hit.rect;
        const QPointF pagePoint =
            page->deviceToPage(r.x(), r.y(), r.width(), r.height(), convert2Rotation(), point.x(), point.y());
        ofd::ILinkContainer *link = page->getLinkAtPoint(pagePoint);
        if (!link)
            return -1;
        target = link->getLinkTarget();
    }
    if (!target || target->type == 0)
        return -1;
    viewport()->setCursor(Qt::PointingHandCursor);
    LinkTips::instance().showTip(point, this, target);
    if (click) {
        // The address ends at its first NUL, as the engines write it.
        const QString uri = QString::fromUtf8(target->uri.c_str());
        switch (target->type) {
        case ofd::ILinkContainer::LinkTarget_s::Launch:
            clickntersectsLanchAsLink(uri);
            break;
        case ofd::ILinkContainer::LinkTarget_s::Page:
            clickntersectsGotoPageAsLink(target->pageIndex);
            break;
        case ofd::ILinkContainer::LinkTarget_s::Uri:
            clickntersectsUrlAsLink(uri);
            break;
        default:
            break;
        }
    }
    return 0;
}

void Canvas::resolvePendingLink()
{
    if (!_pendingLink || !_pendingLinkReleased)
        return;
    const QPoint point = *_pendingLink;
    if (pointIntersectsLink(point, true) == 0 || !_linkLookupSkipped ||
        QDateTime::currentMSecsSinceEpoch() > _pendingLinkDeadline) {
        _pendingLink.reset();
        return;
    }
    QTimer::singleShot(15, this, &Canvas::resolvePendingLink);
}

void Canvas::clickntersectsUrlAsLink(const QString &url)
{
    if (!isOpenableAddress(url)) {
        noticeRefusal(this, tr("This link leads to an address that is not opened from documents: %1").arg(url));
    } else if (askToOpen(this, url)) {
        Comm::openBrowserURL(url);
    }
    updateMouseShape();
}

void Canvas::clickntersectsGotoPageAsLink(int page)
{
    gotoPage(page);
}

void Canvas::clickntersectsLanchAsLink(const QString &target)
{
    // A document may not start programs or open other files on a click.
    noticeRefusal(this, tr("This link would start a program or open another file, which is not done: %1").arg(target));
    updateMouseShape();
}
