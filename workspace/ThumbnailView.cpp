/*
 * A thumbnail list with one highlighted entry and operations on the selected ones. The current
 * index and the selection both live in the selection model; setCurrentThumbnail moves them
 * together, while removal clears them separately. Hiding affects this view alone, whereas removal
 * changes the model.
 */
#include "ThumbnailView.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "Thumbnail.h"

namespace {
// The data role that would hold an entry's file path; thumbnail entries have none.
constexpr int kFilePathRole = Qt::UserRole;
}  // namespace

ThumbnailView::ThumbnailView(QWidget *parent) : WithPrompt<ThumbnailListView>(parent)
{
    // One item size for all: a document of 100,000 pages is laid out without shaping 100,000 captions on the
    // window's thread. The panel fits every page's picture into that item.
    setUniformItemSizes(true);
    thumbnailDelegate()->setUniformItems(true);
    // With this policy Qt emits customContextMenuRequested instead of calling contextMenuEvent.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &ThumbnailView::showContextMenu);
}

ThumbnailView::~ThumbnailView() = default;

int ThumbnailView::currentHighlightIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString ThumbnailView::item(int &&row, int &&role) const
{
    // Named rvalue references are lvalues, so this reaches the const reference overload and does
    // not call itself.
    return item(static_cast<const int &>(row), static_cast<const int &>(role));
}

QString ThumbnailView::item(const int &row, const int &role) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return QString();
    return model()->data(current.sibling(row, role), role).toString();
}

void ThumbnailView::removeThumbnails()
{
    // The selected indexes are copied into a list before the model changes.
    model()->removeIndexes(selectionModel()->selectedIndexes());
    selectionModel()->clearSelection();
    // clearSelection leaves the current index alone, so an emptied list has it cleared here.
    if (model()->rowCount() == 0)
        selectionModel()->clearCurrentIndex();
}

void ThumbnailView::hideThumbnails()
{
    // The rows stay in the model, so count() and the row numbers do not change.
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        setRowHidden(index.row(), true);
}

void ThumbnailView::showFilesInExplorer()
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const QString path = selected.first().data(kFilePathRole).toString();
    if (path.isEmpty())
        return;
    // Opens the folder that holds the first selected entry's file, not the file itself.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void ThumbnailView::showContextMenu(const QPoint &) {}

void ThumbnailView::showProperties() {}

void ThumbnailView::setCurrentThumbnail(const int &row)
{
    if (row < 0 || row >= count())
        return;
    const QModelIndex index = model()->index(row, 0);
    // An entry can be current without being selected, for instance after clearSelection, so both
    // are tested. When both hold, the selection is left untouched and the list only scrolls.
    if (currentIndex() != index || !selectionModel()->isSelected(index))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}
