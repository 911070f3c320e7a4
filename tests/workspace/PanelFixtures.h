#pragma once
// Fixtures of the side-panel tests: a canvas at 96 dpi over a fake or a real document, the rows an item
// view shows, and whether a prompt view shows its prompt.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <QAbstractItemView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "Canvas.h"
#include "Engineer.h"
#include "FakeEngine.h"
#include "TestSupport.h"
#include "Thumbnail.h"
#include "ThumbViewItemStyled.h"

namespace marvane::test {

// A canvas that is never shown (it renders nothing of its own) at the resolution of a common screen.
struct PanelCanvas {
    PanelCanvas() { canvas.setScreenDpi(96); }

    // Opens a fake document of the configured engine and gives it to the canvas.
    Engineer *openFake(const std::shared_ptr<FakeEngine> &engine, const QString &suffix = QStringLiteral("ofd"))
    {
        documents.push_back(openFakeDocument(engine, suffix));
        EXPECT_NE(documents.back(), nullptr);
        canvas.setDocument(documents.back().get());
        return documents.back().get();
    }
    // Opens a real document (a corpus path or any file) and gives it to the canvas.
    Engineer *openFile(const QString &path)
    {
        std::shared_ptr<Engineer> document = Engineer::makeEngineer(path);
        EXPECT_NE(document, nullptr) << path.toStdString();
        documents.push_back(document);
        canvas.setDocument(document.get());
        return document.get();
    }

    Canvas canvas;
    std::vector<std::shared_ptr<Engineer>> documents;
};

// A delegate like a thumbnail list's, counting the item sizes the list asks of it.
struct CountingDelegate : ThumbViewItemStyled {
    explicit CountingDelegate(const ThumbViewItemStyled &like)
    {
        setItemSize(like.itemSize());
        setUniformItems(like.uniformItems());
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++hints;
        return ThumbViewItemStyled::sizeHint(option, index);
    }
    mutable int hints = 0;
};

// Rows of the view's model whose items lie at least partly inside the viewport.
inline QList<int> shownRows(const QAbstractItemView &view)
{
    QList<int> rows;
    const QAbstractItemModel *model = view.model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        if (view.visualRect(model->index(row, 0)).intersects(view.viewport()->rect()))
            rows.append(row);
    }
    return rows;
}

// True once every entry a thumbnail list shows holds its picture (and it shows some).
inline bool shownPicturesArrived(const QAbstractItemView &view, ThumbnailModel &model)
{
    QCoreApplication::processEvents();
    const QList<int> rows = shownRows(view);
    for (int row : rows) {
        if (model.getThumbnail(row).image().isNull())
            return false;
    }
    return !rows.isEmpty();
}

// The rendered pages a spy on Renderer::pageRendered saw.
inline std::set<int> renderedPages(const QSignalSpy &rendered)
{
    std::set<int> pages;
    for (int i = 0; i < rendered.size(); ++i)
        pages.insert(rendered.at(i).at(0).toInt());
    return pages;
}

// The text of the empty-view prompt the view shows now (after a repaint); empty while it shows rows.
inline QString shownPrompt(QAbstractItemView &view)
{
    view.viewport()->repaint();
    view.repaint();
    const QWidget *overlay = view.findChild<QWidget *>(QStringLiteral("promptOverlay"));
    if (!overlay || !overlay->isVisible())
        return QString();
    for (const QLabel *label : overlay->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            return label->text();
    }
    return QString();
}

}  // namespace marvane::test
