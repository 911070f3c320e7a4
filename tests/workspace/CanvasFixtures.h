#pragma once
// Pointer helpers for the canvas's tests: where a character of a page is on the viewport, and drags.

#include <mutex>

#include <gtest/gtest.h>

#include <QTest>

#include "Canvas.h"
#include "Engineer.h"
#include "IPage.h"

namespace marvane::test {

// Shows the canvas at the given viewport size without scroll bars, laid out at 72 dpi (one point to a
// pixel), and binds the document, waiting for its page sizes unless told not to.
inline void showCanvas(Canvas &canvas, Engineer *document, QSize view = {1000, 700}, bool waitForSizes = true)
{
    canvas.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas.setScreenDpi(72);
    canvas.resize(view);
    canvas.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    // Pages are laid out with the sizes read so far, the others read in the background: unless told not
    // to, this waits until every size is read and the pages are laid out again with them.
    const auto allKept = [document] {
        for (int page = 0; document && page < document->pageCount(); ++page)
            if (!document->keptPageSize(page))
                return false;
        return true;
    };
    const bool keptBefore = allKept();
    bool sized = false;
    QObject context;
    if (document)
        QObject::connect(document, &Engineer::pageSizesRead, &context, [&sized] { sized = true; },
                         Qt::QueuedConnection);
    canvas.setDocument(document);
    if (!waitForSizes || keptBefore || !document || !document->isOpened())
        return;
    EXPECT_TRUE(QTest::qWaitFor([&sized] { return sized; }, 30000));
    QCoreApplication::processEvents();  // the canvas's own answer to the sizes, queued after this one
}

// The viewport point showing a point of a laid-out page, in the page's own units (mapped by the page's
// engine, so it holds for fake and real documents); (-1, -1) when the page is missing.
inline QPoint pagePoint(Canvas &canvas, int page, QPointF units)
{
    Engineer *document = canvas.document();
    const QRect rect = canvas.getPageGeometries(page);
    if (!document || rect.isNull())
        return QPoint(-1, -1);
    std::lock_guard<EngineLock> lock(document->engineLock());
    ofd::IPage *engine = document->getPageByNo(page);
    if (!engine)
        return QPoint(-1, -1);
    return engine->pageToDevice(rect.x(), rect.y(), rect.width(), rect.height(), canvas.convert2Rotation(),
                                units.x(), units.y()) -
           canvas.viewportRect().topLeft();
}

// The page's character box, in the page's units; a null box when there is none.
inline QRectF charBox(Canvas &canvas, int page, int index)
{
    Engineer *document = canvas.document();
    if (!document)
        return QRectF();
    std::lock_guard<EngineLock> lock(document->engineLock());
    ofd::IPage *engine = document->getPageByNo(page);
    std::shared_ptr<ofd::ITextContainer> text = engine ? engine->getTextPage() : nullptr;
    if (!text || index < 0 || index >= text->countChars())
        return QRectF();
    return text->getCharBox(index);
}

// The viewport point over the centre of a character of a laid-out page; (-1, -1) when it is missing.
inline QPoint charPoint(Canvas &canvas, int page, int index)
{
    const QRectF box = charBox(canvas, page, index);
    return box.isNull() ? QPoint(-1, -1) : pagePoint(canvas, page, box.center());
}

// Paints, then waits until every page in view has its image and its text (read by a worker once shown) and
// no render holds the engine any more: pointer lookups skip while a render holds it, and a PDF page has text
// only after its first render.
inline bool settleRenders(Canvas &canvas)
{
    canvas.grab();
    return QTest::qWaitFor(
        [&canvas] {
            for (int page = 0; page < canvas.document()->pageCount(); ++page) {
                const QRect rect = canvas.getPageGeometries(page);
                if (rect.intersects(canvas.viewportRect()) &&
                    (!canvas.hasCachedImage(page) || !canvas.document()->pageTextIsRead(page)))
                    return false;
            }
            std::unique_lock<EngineLock> lock(canvas.document()->engineLock(), std::try_to_lock);
            return lock.owns_lock();
        },
        30000);
}

// A left-button drag on the canvas through the given viewport points: press at the first, move through the
// rest; the release is left to the caller (state between moves can then be looked at).
inline void dragThrough(Canvas &canvas, std::initializer_list<QPoint> points)
{
    QWidget *view = canvas.viewport();
    auto it = points.begin();
    QTest::mousePress(view, Qt::LeftButton, {}, *it);
    for (++it; it != points.end(); ++it)
        QTest::mouseMove(view, *it);
}

inline void release(Canvas &canvas, QPoint at)
{
    QTest::mouseRelease(canvas.viewport(), Qt::LeftButton, {}, at);
}

}  // namespace marvane::test
