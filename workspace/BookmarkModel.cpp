/*
 * Answers a view's questions about the outline tree straight from the shared outline, with no node
 * objects of its own. An index carries only a number: an entry's position in the outline or,
 * shifted up by the outline's size, the level whose more row it is. entryOf and levelOfMoreRow
 * decode that number, and the other index methods go through them. The per-entry counts of shown
 * children decide how many rows a level has, and showMore raises them.
 */
#include "BookmarkModel.h"

#include <algorithm>

BookmarkModel::BookmarkModel(QObject *parent) : QAbstractItemModel(parent) {}

void BookmarkModel::setOutline(std::shared_ptr<const OutlineEntries> outline)
{
    if (!outline)
        return;
    beginResetModel();
    _outline = std::move(outline);
    // One count per entry, so that an entry number indexes both this vector and the outline; a
    // level of 12000 children starts at 5000, one of 30 at 30.
    _shownEntries.resize(size_t(_outline->size()));
    for (int entry = 0; entry < _outline->size(); ++entry)
        _shownEntries[size_t(entry)] = std::min(_outline->at(entry).childCount, kEntriesPerBatch);
    endResetModel();
}

void BookmarkModel::clear()
{
    beginResetModel();
    _outline.reset();
    _shownEntries.clear();
    endResetModel();
}

void BookmarkModel::setStructureMode(StructureMode mode)
{
    if (mode == _structureMode)
        return;
    _structureMode = mode;
    emit structureModeChanged(mode);
}

int BookmarkModel::entryOf(const QModelIndex &index) const
{
    if (!_outline || index.column() > 0)
        return -1;
    if (!index.isValid())
        return OutlineEntries::kRoot;
    // An index handed out before a reset may name an entry of the outline shown then.
    if (index.model() != this)
        return -1;
    const quintptr entry = index.internalId();
    // Zero is refused because the root is named only by the invalid index; ids from the outline's
    // size up belong to more rows, which therefore have no children.
    return entry > 0 && entry < quintptr(_outline->size()) ? int(entry) : -1;
}

int BookmarkModel::levelOfMoreRow(const QModelIndex &index) const
{
    if (!_outline || !index.isValid() || index.model() != this || index.column() > 0)
        return -1;
    const quintptr id = index.internalId();
    const auto size = quintptr(_outline->size());
    // With 10 entries, id 13 is the more row of entry 3. Once that level is whole, the same id
    // gives -1.
    return id >= size && id < 2 * size && hasMoreRow(int(id - size)) ? int(id - size) : -1;
}

bool BookmarkModel::hasMoreRow(int entry) const
{
    return entry != _levelEnding && _shownEntries[size_t(entry)] < _outline->at(entry).childCount;
}

bool BookmarkModel::isMoreRow(const QModelIndex &index) const
{
    return levelOfMoreRow(index) >= 0;
}

bool BookmarkModel::showMore(const QModelIndex &moreRow)
{
    const int entry = levelOfMoreRow(moreRow);
    if (entry < 0)
        return false;
    // Taken before any row goes: once the more row is being removed, its index no longer decodes
    // and parent() would answer the root.
    const QModelIndex level = moreRow.parent();
    const int shown = _shownEntries[size_t(entry)];
    const int more = std::min(_outline->at(entry).childCount - shown, kEntriesPerBatch);
    // For 12000 children, the first call inserts rows 5000 to 9999 and the more row moves down to
    // 10000; the second removes row 10000, then inserts 10000 to 11999.
    const bool whole = shown + more == _outline->at(entry).childCount;
    // The more row goes before the last batch comes; the others come before it.
    if (whole) {
        beginRemoveRows(level, shown, shown);
        // Makes rowCount drop by one while the count of shown entries still stands, as a removal
        // must report.
        _levelEnding = entry;
        endRemoveRows();
    }
    beginInsertRows(level, shown, shown + more - 1);
    _shownEntries[size_t(entry)] = shown + more;
    _levelEnding = -1;
    endInsertRows();
    return true;
}

int BookmarkModel::columnCount(const QModelIndex &) const
{
    return 1;
}

int BookmarkModel::rowCount(const QModelIndex &parent) const
{
    const int entry = entryOf(parent);
    if (entry < 0)
        return 0;
    return _shownEntries[size_t(entry)] + (hasMoreRow(entry) ? 1 : 0);
}

bool BookmarkModel::hasChildren(const QModelIndex &parent) const
{
    const int entry = entryOf(parent);
    return entry >= 0 && _outline->at(entry).childCount > 0;
}

QModelIndex BookmarkModel::index(int row, int column, const QModelIndex &parent) const
{
    const int entry = entryOf(parent);
    if (entry < 0 || column != 0 || row < 0 || row >= rowCount(parent))
        return QModelIndex();
    // The range check above lets this row through only when the level has a more row.
    if (row == _shownEntries[size_t(entry)])
        return createIndex(row, column, quintptr(_outline->size()) + quintptr(entry));
    return createIndex(row, column, quintptr(_outline->child(entry, row)));
}

QModelIndex BookmarkModel::parent(const QModelIndex &index) const
{
    // Asked first, since entryOf gives -1 for a more row and it would pass for a top-level one.
    int parentEntry = levelOfMoreRow(index);
    if (parentEntry < 0) {
        const int entry = entryOf(index);
        if (entry <= OutlineEntries::kRoot)
            return QModelIndex();
        parentEntry = _outline->at(entry).parent;
    }
    if (parentEntry <= OutlineEntries::kRoot)
        return QModelIndex();
    return createIndex(_outline->at(parentEntry).row, 0, quintptr(parentEntry));
}

QVariant BookmarkModel::data(const QModelIndex &index, int role) const
{
    if (const int level = levelOfMoreRow(index); level >= 0) {
        switch (role) {
        case Qt::DisplayRole:
            return tr("显示更多…");
        case LevelRole:
            return _outline->at(level).level + 1;
        case PageRole:
            return -1;
        default:
            return {};
        }
    }
    const int entry = entryOf(index);
    if (entry <= OutlineEntries::kRoot)
        return {};
    const OutlineEntries::Entry &shown = _outline->at(entry);
    switch (role) {
    case Qt::DisplayRole:
        return shown.title;
    case LevelRole:
        return shown.level;
    case PageRole:
        return shown.page;
    default:
        return {};
    }
}

QHash<int, QByteArray> BookmarkModel::roleNames() const
{
    return {{Qt::DisplayRole, "title"}, {LevelRole, "level"}, {PageRole, "pageNumber"}};
}
